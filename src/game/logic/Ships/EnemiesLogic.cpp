/*
 * Keeps the "Enemies" ships supplied with targets once the player has been seen in a ship. Update
 * waits for that first sight, and from then on each timer pass runs Engage, which leaves
 * well-occupied ships alone and hands out the player and the "Friends" ships to the rest. Bind
 * puts the group back to sleep for a new world.
 */
#include "game/logic/Ships/EnemiesLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <cstring>

namespace {

cLogic* CreateEnemyShipLogic(Entity* e) {
  if (!e || !e->IsType("Car")) {
    LogError("ERROR: an \"Enemies\" member must be a ship: '%s'\n", e ? e->GetName() : "");
    return nullptr;
  }
  return new cEnemyShipLogic(e);
}

// A ship's team as the arrow indicator keeps it; -1 for another entity.
int TeamOf(Entity* e) {
  Car* ship = AsShip(e);
  return ship ? ship->GetTeam() : -1;
}

void FightRandomFriend(cAIVehicle* ai, NamedEntityList* friends) {
  if (Car* target = RandomListMember(friends)) OrderFighting(ai, target);
}

} // namespace

cEnemiesLogic::cEnemiesLogic() : cShipGroupLogic("Enemies") {}

void cEnemiesLogic::IgnoreEvent(cAbstractFile*) {}

void cEnemiesLogic::Bind(World& world) {
  engaged_ = false;
  NamedEntityList* list = BindList(world);
  if (!list) return;
  list->OnDamage.SetNative(IgnoreEvent);
  list->OnDeath.SetNative(IgnoreEvent);
  list->SetLocalLogicCreator(CreateEnemyShipLogic);
}

void cEnemiesLogic::Update(float dt) {
  // The action set is tested first, so the timer stands still while it is SET_INACTIVE.
  if (GetCurrentActionSet() == SET_INACTIVE || !tick_.Advance(dt)) return;
  if (Count() == 0 || !g_World) return;
  Entity* player = g_World->GetPlayer(0);
  if (engaged_) {
    Engage(player);
  } else if (AsShip(player)) {
    Engage(player);
    engaged_ = true;
  }
}

void cEnemiesLogic::Engage(Entity* player) {
  NamedEntityList* friends = g_World->GetEntityList("Friends");
  const bool haveFriends = friends && friends->Count() > 0;
  // Shared by the whole pass. With the player in a ship, friends present and three frozen enemies,
  // the first takes the player and sets it, and the other two get random friends. A ship kept on
  // its target does not set it.
  bool toFriends = false;
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    SetTeam(ship, 0);
    const int state = ai->GetState();
    Entity* objective = ObjectiveOf(ai);
    const bool busy = state != FREEZE && objective;
    // With ignoreFriends_ on nothing is kept, so ships fighting friends are pulled back to the
    // player.
    const bool keep = !ignoreFriends_ && busy && AreTeamsHostile(0, TeamOf(objective));
    if (!keep) {
      if (!player) {
        if (haveFriends) FightRandomFriend(ai, friends);
      } else if (toFriends && haveFriends) {
        if (!ignoreFriends_) FightRandomFriend(ai, friends);
      } else if (AsShip(player)) {
        // A ship already after the player is not ordered again, which would restart its fight.
        if (!(state != FREEZE && objective == player)) OrderFighting(ai, player);
        toFriends = !ignoreFriends_;
      } else if (state == FREEZE) {
        if (haveFriends) FightRandomFriend(ai, friends);
        else OrderFollow(ai, player);
        toFriends = !ignoreFriends_;
      }
    }
    ApplyWalkingPlayerRule(ai);
  });
}

bool cEnemyShipLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "IgnoreFriends") != 0 || !g_World) return false;
  cEnemiesLogic& logic = g_World->Logic().Enemies();
  // The flag lives in the group, so setting it through one ship changes it for all.
  if (set) logic.SetIgnoreFriends(*value > 0);
  else *value = logic.IgnoresFriends() ? 1 : 0;
  return true;
}
