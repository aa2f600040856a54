/*
 * Decides what one bot of a domination side does next, using the zone table that both sides share.
 * Step first looks at the zone the bot holds, then at the baton, then at zones open to its side,
 * and last at its escort. A zone goes from open to claimed in ClaimOpenZone, and back to open in
 * ReleaseZone when the bot dies. The table's state and assignedZones_ must agree: when a script
 * changes the state of a held zone, CheckAssignedZone drops the bot's entry at its next step.
 */
#include "game/logic/Ships/DominationLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"

GVarFloat gvMinDominDistChase("MinDominDistChase", 4, 1500.0f, "Min distance to zone objective in Domination mode.\n");
GVarFloat gvMaxDominDistChase("MaxDominDistChase", 4, 5000.0f, "Max distance to zone objective in Domination mode.\n");
GVarFloat gvDominMaxRangeDist("DominMaxRangeDist", 0, 100000.0f, "Domination max range dist");
GVarFloat gvDominMinRangeDist("DominMinRangeDist", 0, 10000.0f, "Domination min range dist");
GVarFloat gvDominWithinRangeDist("DominWithinRangeDist", 0, 20000.0f, "Domination within range dist");
GVarInt gvDominFightingFreezeCadenceShoot("DominFightingFreezeCadenceShoot", 0, 2, "Domin fighting freeze cadence shoot");
GVarInt gvDominFightingFreezeControlAim("DominFightingFreezeControlAim", 0, 6, "Domin fighting freeze control aim");
GVarString gvLeaderName("LeaderName", 0, "", "Leader name");

namespace {

float DominDistSq(const Vector3& a, const Vector3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

bool ZoneChase(cAIVehicle* ai, Entity* zone) {
  return OrderChase(ai, zone, gvMinDominDistChase.value, gvMaxDominDistChase.value);
}

} // namespace

// The table belongs to both sides, so making or destroying either one clears the zones of the
// other too. Zones have to be registered after both sides exist.
cDominationLogic::cDominationLogic(const char* groupName) : cShipGroupLogic(groupName) { ResetDominationZones(); }

cDominationLogic::~cDominationLogic() { ResetDominationZones(); }

Car* cDominationLogic::GetLeader() { return ShipByName(gvLeaderName.Str()); }

int cDominationLogic::AssignedZone(const char* shipName) const {
  auto it = assignedZones_.find(std::string_view(shipName));
  return it == assignedZones_.end() ? -1 : it->second;
}

Entity* cDominationLogic::CheckAssignedZone(cAIVehicle* ai) {
  auto it = assignedZones_.find(std::string_view(ai->GetShip()->GetName()));
  if (it == assignedZones_.end()) return nullptr;
  // A zone deleted meanwhile is no longer held either.
  Entity* zone = DominationZoneEntity(it->second);
  if (zone && DominationZoneState(it->second) == ClaimedState()) return zone;
  assignedZones_.erase(it);
  OrderFreeze(ai);
  return nullptr;
}

Entity* cDominationLogic::NearestOpponent(const Vector3& position, Entity* extra, float distance) const {
  Entity* best = nullptr;
  // Starting from the squared range lets one comparison test both the limit and the nearest so
  // far. On equal distances the earlier list member stays, and extra wins only when strictly
  // nearer.
  float bestSq = distance * distance;
  for (Entity* e = opposing_ && opposing_->GetList() ? opposing_->GetList()->GetFirst() : nullptr; e;
       e = e->GetNextInList()) {
    if (!AsShip(e)) continue;
    const float d = DominDistSq(e->GetPosition(), position);
    if (d < bestSq) {
      best = e;
      bestSq = d;
    }
  }
  if (extra && DominDistSq(extra->GetPosition(), position) < bestSq) best = extra;
  return best;
}

Entity* cDominationLogic::ReleaseZone(const char* shipName) {
  auto it = assignedZones_.find(std::string_view(shipName));
  if (it == assignedZones_.end()) return nullptr;
  // The index is copied out because erase invalidates the iterator.
  const int index = it->second;
  assignedZones_.erase(it);
  // Only a zone still in the claimed state is reopened: for the friends 3 becomes 1, but a zone
  // the scripts have meanwhile set to 2 stays 2.
  if (DominationZoneState(index) == ClaimedState()) MarkDominationZone(index, OpenState());
  return DominationZoneEntity(index);
}

void cDominationLogic::Step(Car* ship, cAIVehicle* ai, Entity* escort, Entity* extra) {
  // Read before CheckAssignedZone, which may freeze the bot, so the rest of this step still judges
  // by the earlier state.
  const int state = ai->GetState();
  if (Entity* zone = CheckAssignedZone(ai)) {
    StepAtZone(ship, ai, state, zone, extra);
    return;
  }
  // Baton state 2 comes before open zones: an enemy bot without a zone fights extra instead of
  // claiming one.
  if (Side() == kEnemies && extra && DominationBatonState() == 2) {
    if (state != FIGHTING) OrderFighting(ai, extra);
    return;
  }
  if (DominationZoneCount() > 0) {
    bool escorting = false;
    if (state == CHASE) {
      // A chase whose objective is the escort counts as following, and may be broken off for a
      // zone or a nearby opponent.
      if (ObjectiveOf(ai) != escort) return; // busy with its own chase
      escorting = true;
    }
    if (ClaimOpenZone(ship, ai)) return;
    if (escorting) {
      // Null is passed for extra, so an escorting bot leaves its escort only for ships of the
      // opposing group.
      if (Entity* opponent = NearestOpponent(ship->GetPosition(), nullptr, gvDominWithinRangeDist.value))
        OrderFighting(ai, opponent);
      return;
    }
  }
  if (state == CHASE || state == FIGHTING) return;
  if (escort) OrderFollow(ai, escort);
  else OrderInRoute(ai, false);
}

// A bot away from its zone goes back; at its zone it fights an opponent
// close to the zone, shoots from where it is at one farther off in sight,
// and otherwise stays by the zone.
void cDominationLogic::StepAtZone(Car* ship, cAIVehicle* ai, int state, Entity* zone, Entity* extra) {
  const Vector3& position = ship->GetPosition();
  const float minRange = gvDominMinRangeDist.value, maxRange = gvDominMaxRangeDist.value;
  auto backToZone = [&] {
    if (state != CHASE) ZoneChase(ai, zone);
  };
  if (DominDistSq(position, zone->GetPosition()) > minRange * minRange) {
    backToZone();
    return;
  }
  // A chasing or frozen bot looks for a new opponent around itself; in other states it keeps the
  // ship it already has as objective, which avoids switching targets at each step.
  Entity* opponent = state == CHASE || state == FREEZE ? NearestOpponent(position, extra, maxRange)
                                                       : static_cast<Entity*>(AsShip(ObjectiveOf(ai)));
  if (!opponent) {
    backToZone();
    return;
  }
  // Measured from the zone, not from the bot. With the default ranges of 10000 and 100000, an
  // opponent 5000 from the zone is fought, one at 50000 is shot at from the spot if no map line
  // blocks it, and one at 120000 sends the bot back.
  const float q = DominDistSq(opponent->GetPosition(), zone->GetPosition());
  if (q > maxRange * maxRange) {
    backToZone();
  } else if (q > minRange * minRange) {
    Vector3 hit;
    if (GraphMap::Current().LineHit(position, opponent->GetPosition(), hit)) backToZone();
    else if (state != FIGHTING_FREEZE) OrderFightingFreeze(ai, opponent);
  } else if (state != FIGHTING) {
    OrderFighting(ai, opponent);
  }
  // A bot that was frozen leaves the step chasing its zone.
  if (state == FREEZE) ZoneChase(ai, zone);
}

bool cDominationLogic::ClaimOpenZone(Car* ship, cAIVehicle* ai) {
  // The lowest open index wins, not the nearest zone. Marking it claimed at once makes the next
  // bot in the same pass take another.
  for (int i = 0; i < DominationZoneCount(); ++i) {
    Entity* zone = DominationZoneEntity(i);
    if (!zone || DominationZoneState(i) != OpenState()) continue;
    if (Side() == kEnemies) {
      ai->GetControlBehaviour()->CONTROL_AIM = gvDominFightingFreezeControlAim.value;
      ai->GetShootBehaviour()->CADENCE_SHOOT = gvDominFightingFreezeCadenceShoot.value;
      ai->ApplyControlBehaviour();
    }
    ZoneChase(ai, zone);
    MarkDominationZone(i, ClaimedState());
    // Step comes here only when CheckAssignedZone left no entry under this name; emplace would
    // keep an older entry rather than replace it.
    if (!assignedZones_.emplace(ship->GetName(), i).second)
      LogError("ERROR: '%s' already holds a domination zone\n", ship->GetName());
    return true;
  }
  return false;
}

void cDominationLogic::OnBotDeath(cAbstractFile* params, cPy_Function& callback, const char* handler) {
  ShipGroupNames names;
  if (!ReadShipGroupNames(params, handler, names)) return;
  // The zone is released before the script runs, so the callback already finds it open, and it is
  // released even when no callback is set.
  ReleaseZone(names.first);
  if (!callback.IsSet()) return;
  callback.AddParamString(names.first);
  callback.AddParamString(names.second);
  callback.Execute(false);
}
