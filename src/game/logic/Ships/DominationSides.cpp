/*
 * Feeds the two domination sides into the shared Step, each with its own escort and extra
 * opponent. On each timer pass Update looks up the player's ship and the enemy leader once, then
 * makes a decision per ship. The enemy leader is the exception: SteerLeader moves it by the
 * baton's state, and targetZone_ remembers its goal between passes. Deaths arrive through static
 * handlers that find their side through g_World.
 */
#include "game/logic/Ships/DominationSides.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <cfloat>

GVarCallback gvOnDominEnemyDeath("OnDominEnemyDeath", 0, "", "Called when an enemy dies");
GVarCallback gvOnDominFriendDeath("OnDominFriendDeath", 0, "", "Called when a friend dies");

cDominationEnemiesLogic::cDominationEnemiesLogic() : cDominationLogic("DominationEnemies") {}

void cDominationEnemiesLogic::Bind(World& world) {
  if (NamedEntityList* list = BindList(world)) list->OnDeath.SetNative(OnDeath);
}

void cDominationEnemiesLogic::OnDeath(cAbstractFile* params) {
  if (g_World) g_World->Logic().DominationEnemies().OnBotDeath(params, gvOnDominEnemyDeath.value, "DominationEnemies death");
}

void cDominationEnemiesLogic::Update(float dt) {
  if (!tick_.Advance(dt) || Count() == 0) return;
  Car* player = PlayerShip();
  Car* leader = GetLeader();
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    // The leader never goes through Step, so it claims no zone itself. Without a leader the
    // comparison holds for each ship, and bots without a zone patrol instead of escorting.
    if (ship != leader) Step(ship, ai, leader, player);
    else if (DominationZoneCount() > 0) SteerLeader(leader, ai, player);
  });
}

// Baton 0: to the baton; 1: to the nearest zone not yet the enemies',
// re-sent only when idle or when its zone became theirs; 2: at the player.
void cDominationEnemiesLogic::SteerLeader(Car* leader, cAIVehicle* ai, Car* player) {
  const int state = ai->GetState();
  switch (DominationBatonState()) {
  case 0:
    if (state != GO_TO) OrderGoTo(ai, DominationBatonPosition(), kBatonRadius, false);
    break;
  case 2:
    if (player && state != FIGHTING) OrderFighting(ai, player);
    break;
  case 1: {
    // A leader on its way is redirected only when the remembered zone has turned 2 or 4. While
    // targetZone_ is -1, as on a first trip to the baton, it keeps going until it is idle.
    const bool goalTaken = state == GO_TO && targetZone_ >= 0 &&
                           (DominationZoneState(targetZone_) == 2 || DominationZoneState(targetZone_) == 4);
    if (state != FREEZE && state != IN_ROUTE && !goalTaken) break;
    targetZone_ = NearestOpenZone(leader->GetPosition());
    if (targetZone_ != -1) OrderGoTo(ai, DominationZoneEntity(targetZone_)->GetPosition(), kZoneRadius, false);
    break;
  }
  default: break;
  }
}

int cDominationEnemiesLogic::NearestOpenZone(const Vector3& position) {
  // Two searches run side by side, one for zones in state 0 and one for the remaining candidates,
  // which are in state 1 or 3.
  int zero = -1, other = -1;
  float zeroSq = FLT_MAX, otherSq = FLT_MAX;
  for (int i = 0; i < DominationZoneCount(); ++i) {
    Entity* zone = DominationZoneEntity(i);
    const int state = DominationZoneState(i);
    if (!zone || state == 2 || state == 4) continue;
    const Vector3& p = zone->GetPosition();
    const float d = (p.x - position.x) * (p.x - position.x) + (p.y - position.y) * (p.y - position.y) +
                    (p.z - position.z) * (p.z - position.z);
    int& best = state == 0 ? zero : other;
    float& bestSq = state == 0 ? zeroSq : otherSq;
    if (best == -1 || d < bestSq) {
      best = i;
      bestSq = d;
    }
  }
  // Squared distances of 400 for state 0 and 900 for the other pick the state 0 zone; at 900 each
  // the other zone wins.
  if (zero != -1 && (other == -1 || zeroSq < otherSq)) return zero;
  return other;
}

cDominationFriendsLogic::cDominationFriendsLogic() : cDominationLogic("DominationFriends") {}

void cDominationFriendsLogic::Bind(World& world) {
  if (NamedEntityList* list = BindList(world)) list->OnDeath.SetNative(OnDeath);
}

void cDominationFriendsLogic::OnDeath(cAbstractFile* params) {
  if (g_World) g_World->Logic().DominationFriends().OnBotDeath(params, gvOnDominFriendDeath.value, "DominationFriends death");
}

void cDominationFriendsLogic::Update(float dt) {
  if (!tick_.Advance(dt) || Count() == 0) return;
  Car* player = PlayerShip();
  Car* enemyLeader = GetLeader();
  // Here the player's ship is the escort and the enemy leader the extra opponent. Without a
  // player's ship, idle bots that have no zone are sent on patrol.
  ForEachShip([&](Car* ship, cAIVehicle* ai) { Step(ship, ai, player, enemyLeader); });
}
