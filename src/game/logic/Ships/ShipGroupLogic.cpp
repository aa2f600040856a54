/*
 * Holds what the ship groups have in common: creating the world list, filtering its members,
 * looking up ships and player 0, and switching an AI between hard fighting and its defaults. A
 * group logic calls BindList once per world, then visits its members through ForEachShip, which
 * relies on the small member helpers here. The lookups test g_World and answer null or false
 * without it, so callers can chain them.
 */
#include "game/logic/Ships/ShipGroupLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

cShipGroupLogic::cShipGroupLogic(const char* groupName, float tickPeriod)
    : tick_(tickPeriod), groupName_(groupName) {}

NamedEntityList* cShipGroupLogic::BindList(World& world) {
  // Forgetting the names lets a bad member be logged again after a new binding.
  reported_.clear();
  return list_ = world.CreateEntityList(groupName_);
}

cAIVehicle* cShipGroupLogic::MemberAI(Entity* member) { return ShipMemberAI(member, groupName_, reported_); }

cAIVehicle* ShipMemberAI(Entity* member, const char* groupName, std::set<std::string>& reported) {
  if (!member) return nullptr;
  cAIVehicle* ai = member->IsType("Car") ? VehicleAI(member) : nullptr;
  // insert() reports true only for a name not yet in the set, which limits the log to one line per
  // name although the walk repeats every tick.
  if (!ai && reported.insert(member->GetName()).second)
    LogError("ERROR: '%s' in the ship group '%s' is %s; it is left out\n", member->GetName(), groupName,
             member->IsType("Car") ? "a ship without AI" : "not a ship");
  return ai;
}

int cShipGroupLogic::LiveCount() const {
  int live = 0;
  // Ships queued for deletion are still linked in the list, so they have to be skipped one by one.
  for (Entity* member = list_ ? list_->GetFirst() : nullptr; member; member = member->GetNextInList())
    if (!member->IsQueuedForDeletion()) ++live;
  return live;
}

bool cShipGroupLogic::IsQueued(const Entity* member) { return member->IsQueuedForDeletion(); }

bool cShipGroupLogic::HasMember(const Entity* entity) const { return IsInGroup(entity, list_); }

Entity* cShipGroupLogic::NextMember(Entity* member) { return member->GetNextInList(); }

// The cast holds only after MemberAI has returned an AI, since that proves the member is a "Car".
Car* cShipGroupLogic::AsShipUnchecked(Entity* member) { return static_cast<Car*>(member); }

// Compares the list object itself, whereas IsInGroupNamed compares names.
bool IsInGroup(const Entity* entity, const NamedEntityList* group) {
  return entity && group && entity->listNode.IsLinked() && entity->listNode.Root == group;
}

bool IsInGroupNamed(const Entity* entity, const char* groupName) {
  const char* group = entity ? entity->GetEntityListName() : nullptr;
  return group && std::strcmp(group, groupName) == 0;
}

float DistanceSq(const Vector3& a, const Vector3& b) {
  Vector3 d;
  return d.Sub(a, b).LengthSq();
}

bool ShipModelVisible(Car* ship) { return ship->GetModel()->HasModel() && ship->GetModel()->IsVisible(); }

const char* ShipEngineModelName(Car* ship) {
  return ship->GetModel()->HasModel() ? ship->GetModel()->GetName() : "";
}

Vector3 ShipModelPos(Car* ship) {
  Vector3 at = ship->GetPosition();
  if (ship->GetModel()->HasModel()) ship->GetModel()->GetPos(at);
  return at;
}

void SetTeam(Car* ship, int team) { ship->Arrow().TgType = team; }

Car* AsShip(Entity* entity) { return entity && entity->IsType("Car") ? static_cast<Car*>(entity) : nullptr; }

Car* ShipByName(const char* name) { return name && *name && g_World ? AsShip(g_World->FindEntity(name)) : nullptr; }

Car* PlayerShip() { return g_World ? AsShip(g_World->GetPlayer(0)) : nullptr; }

bool PlayerWalks() {
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  return player && player->IsType("WalkChar");
}

Entity* ObjectiveOf(cAIVehicle* ai) { return ai ? ai->GetObjective() : nullptr; }

Entity* GroupMemberAt(NamedEntityList* group, int steps) {
  Entity* member = group ? group->GetFirst() : nullptr;
  for (int i = 0; i < steps && member; ++i) member = member->GetNextInList();
  return member;
}

// For 4 members a draw of 0.5 gives x = 1.5 and index 2, and a draw of 0.1 gives x = 0.3 and index
// 0. The first and last members each own half as wide a span of draws as those between them.
int RandomListIndex(int count, float draw) {
  const float x = draw * float(count - 1);
  return std::max(int(x), int(x + 0.5f));
}

Car* RandomListMember(NamedEntityList* group) {
  const int count = group ? group->Count() : 0;
  // An empty group must stop here, as RandomListIndex would work with count - 1 = -1.
  if (count == 0) return nullptr;
  const int index = count == 1 ? 0 : RandomListIndex(count, float(Random15()) / float(kRandMax));
  // The pick is not repeated: when it lands on a member that is no ship, the answer is null.
  return AsShip(GroupMemberAt(group, index));
}

// Each call draws anew, so ships differ: the get-away factor falls in 0.4 to 1, the item factor in
// 0.25 to 0.5, the strafe time in 3 to 10 and the strafe speed in 0.5 to 1.
void CombatBehaviour(cAIVehicle* ai) {
  if (!ai) return;
  auto draw = [] { return float(Random15()) / float(kRandMax); };
  VehicleBehaviour& b = *ai->GetVehicleBehaviour();
  VehicleControlBehaviour& c = *ai->GetControlBehaviour();
  VehicleShootBehaviour& s = *ai->GetShootBehaviour();
  b.FACTOR_DAMAGE_GET_AWAY = 0.4f + 0.6f * draw();
  b.FACTOR_DAMAGE_ITEM_LIFE = (1 + draw()) * 0.25f;
  c.MAX_TIME_STRAFE = 3 + Random15() % 8;
  c.MAX_VEL_STRAFE = (1 + draw()) * 0.5f;
  c.CONTROL_AIM = 10;
  s.CADENCE_SHOOT = 0;
  s.ANG_ATTACK = 3.14f;
  // Comes last so that it acts on the values just written.
  ai->ApplyControlBehaviour();
}

// Undoes CombatBehaviour by copying the contents of the three default sets over the AI's current
// ones.
void RestoreBehaviour(cAIVehicle* ai) {
  if (!ai) return;
  *ai->GetVehicleBehaviour() = ai->GetDefaultVehicleBehaviour();
  *ai->GetControlBehaviour() = *ai->GetControl()->GetDefaultCtrBehav();
  *ai->GetShootBehaviour() = *ai->GetShootControl()->GetDefaultShootBehav();
  ai->ApplyControlBehaviour();
}

void ApplyWalkingPlayerRule(cAIVehicle* ai) {
  // A ship already in CHASE is left as it is, so the follow order is not given again on every
  // tick.
  if (!ai || ai->GetState() == CHASE) return;
  Entity* objective = ai->GetObjective();
  if (!objective || objective->GetAI() || !PlayerWalks()) return;
  // g_World needs no test here, because PlayerWalks() is true only when the world and player 0
  // exist.
  OrderFollow(ai, g_World->GetPlayer(0));
}
