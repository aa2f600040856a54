/*
 * Runs the "OutCop" ships, which patrol while the alarm is off and go after player 0 while it is
 * on. Update reads the alarm on its timer and passes it to Tick, where each ship compares it with
 * lastAlarm_ and lastPlayer_, so that orders go out mainly on a change. A hit by the player raises
 * the alarm in CopDamage, and a later Update sends the ships out. NearestCopFor and IsChasedByCop
 * work on the same group for other callers.
 */
#include "game/logic/Ships/ExtPoliceLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/world/AlarmStatus.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/logic/Ships/TauntLogic.h"
#include "game/logic/Ships/TrafficLogic.h"
#include "game/world/SpeechText.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstring>

GVarCallback gvPoliceWaveEliminated("PoliceWaveEliminated", 0, "", "Called if no police active in game.");
GVarInt gvDoResetOutPolice("DoResetOutPolice", 0, 0, "if true, the police will be reset.");

namespace {

bool IsPoliceModel(Car* ship) { return std::strstr(ship->GetModelName(), "Poli") != nullptr; }

// The option byte of a calm patrol: repositioning allowed unless the ship
// carries a mission data pack.
bool PatrolRepos(Car* ship) { return !ship->CarrierFlag; }

void Activate(Entity* e) {
  if (!e->IsActive()) e->SetActive(true);
}

// Sends the police ship after player 0: a fight against his ship, a chase
// when he walks.
void AttackPlayer(Car* ship, cAIVehicle* ai, Entity* player) {
  Activate(ship);
  if (AsShip(player)) OrderFighting(ai, player);
  else OrderFollow(ai, player);
}

} // namespace

cExtPoliceLogic::cExtPoliceLogic() : cShipGroupLogic("OutCop") {
  // Both variables are globals that outlive this object, so a new one puts them back to their
  // starting values.
  gvDoResetOutPolice.value = 0;
  gvPoliceWaveEliminated.value.SetFunc("");
}

void cExtPoliceLogic::Bind(World& world) {
  NamedEntityList* list = BindList(world);
  if (!list) return;
  list->OnDamage.SetNative(OnDamage);
  list->OnDeath.SetNative(OnDeath);
}

void cExtPoliceLogic::OnDamage(cAbstractFile* params) { CopDamage(params, false); }
void cExtPoliceLogic::OnDeath(cAbstractFile* params) { CopDamage(params, true); }

void cExtPoliceLogic::CopDamage(cAbstractFile* params, bool death) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "CopDamage", names)) return;
  Car* cop = ShipByName(names.first);
  if (!cop) {
    LogWarning("WARNING : CopDamage() '%s' invalid\n", names.first);
    return;
  }
  cAIVehicle* ai = VehicleAI(cop);
  if (!ai) {
    LogWarning("WARNING : CopDamage() '%s' AI invalid\n", names.first);
    return;
  }
  // The second name is the one that did the damage; when it is empty or no longer found, the hit
  // has no effect here.
  Entity* other = names.second[0] ? g_World->FindEntity(names.second) : nullptr;
  if (!other) return;
  cAlarmStatus& alarm = g_World->Alarm();
  Entity* player = g_World->GetPlayer(0);
  if (other == player) {
    // No order is given here: the next pass sees the alarm change and sends the whole group.
    alarm.SetLevel(1);
    if (death && IsPoliceModel(cop)) SaveVarInc("Stats.OutPolice", 1);
  } else if (alarm.IsOn()) {
    // During an alarm a cop leaves the player only for a "Friends" ship that hits it while it is
    // fighting him.
    if (IsInGroupNamed(other, "Friends") && ai->GetState() == FIGHTING && ObjectiveOf(ai) == player)
      OrderFighting(ai, other);
  } else if (ai->GetState() == FREEZE) {
    // With the alarm off only a frozen cop answers a hit; one on patrol carries on.
    Activate(cop);
    OrderFighting(ai, other);
  }
}

void cExtPoliceLogic::Update(float dt) {
  if (gvIsMapOutDoor.value == 0 || !tick_.Advance(dt) || !g_World) return;
  cAlarmStatus& alarm = g_World->Alarm();
  bool on = alarm.IsOn();
  alarmDemand = -1;
  // The police wait for a speech to end before they switch; the alarm is
  // held full meanwhile.
  if (on && !lastAlarm_ && IsSpeechTextShown()) {
    alarm.SetLevel(1);
    // Tick then stores false in lastAlarm_, so this test repeats on each pass and the switch comes
    // on the first one after the speech.
    on = false;
    alarmDemand = 1;
  }
  Entity* player = g_World->GetPlayer(0);
  if (player) Tick(on, player);
}

void cExtPoliceLogic::Tick(bool alarm, Entity* player) {
  retargetTimer_ -= kTickPeriod;
  ForEachShip([&](Car* ship, cAIVehicle* ai) { UpdateShip(ship, ai, alarm, player); });
  // Stored after the loop, so that each ship in the pass sees the same change of alarm or player.
  lastAlarm_ = alarm;
  lastPlayer_.Set(player);
  if (LiveCount() == 0) {
    // Unbound before the call: the script binds it again for the next wave.
    gvPoliceWaveEliminated.value.Execute(true);
    // With false stored, a new wave arriving during an alarm meets it as a change and is sent to
    // attack at once.
    lastAlarm_ = false;
    lastPlayer_.Set(nullptr);
    gvDoResetOutPolice.value = 0;
  }
  // Refilled only after the loop, so the timer stays at or below 0 for a whole pass and each ship
  // gets its check.
  if (retargetTimer_ <= 0) retargetTimer_ = kRetargetPeriod;
}

void cExtPoliceLogic::UpdateShip(Car* ship, cAIVehicle* ai, bool alarm, Entity* player) {
  const int state = ai->GetState();
  // Set when an alarm ends, this removes leftover police out of sight: with gvMaxDistReposAI at
  // 1000, an unseen ship more than 750 from the camera is deleted. The return matters, as the ship
  // must not be used afterwards.
  if (gvDoResetOutPolice.value != 0 && !alarm) {
    const float reach = 0.75f * gvMaxDistReposAI.value;
    if (g_World->MinCamDistSq(ship->GetPosition()) > reach * reach && !ShipModelVisible(ship)) {
      ship->Delete();
      return;
    }
  }
  // Tops the alarm up on each pass while a ship with IsDirect() set has the player as its
  // objective.
  if (alarm && ai->IsDirect() && ObjectiveOf(ai) == player) {
    g_World->Alarm().SetLevel(1);
    alarmDemand = 1;
  }
  if (IsPoliceModel(ship)) SetSiren(ship, alarm || state == FIGHTING);
  // An alarm change is handled before a player change, since its orders already use the current
  // player.
  if (alarm != lastAlarm_) {
    if (alarm) {
      // NearestCopFor gives a cop CombatBehaviour for its fight, so a ship still fighting gets its
      // behaviour restored before it turns on the player.
      if (state == FIGHTING) RestoreBehaviour(ai);
      SetTeam(ship, 0);
      AttackPlayer(ship, ai, player);
    } else {
      SetTeam(ship, 3);
      OrderInRoute(ai, PatrolRepos(ship));
      gvDoResetOutPolice.value = 1;
      LaunchTaunt("", gvPoliceTauntRace.Str(), 10 + Random15() % 3);
    }
  } else if (player != lastPlayer_.Get()) {
    // The player's entity changes when he leaves or enters a ship, and the old order would still
    // point at the former one.
    if (alarm) AttackPlayer(ship, ai, player);
    else OrderInRoute(ai, PatrolRepos(ship));
  } else if (!alarm) {
    if (state == FREEZE) {
      RestoreBehaviour(ai);
      OrderInRoute(ai, PatrolRepos(ship));
    }
  } else if (retargetTimer_ <= 0) {
    const bool onPlayer = (state == FIGHTING || state == CHASE) && ObjectiveOf(ai) == player;
    if (!onPlayer) AttackPlayer(ship, ai, player);
  }
}

void SetSiren(Car* ship, bool on) {
  EntitySound* siren = ship->GetSndInterface().GetSound(cExtPoliceLogic::kSirenSlot);
  if (!siren) return;
  // Switching off zeroes the volume and pitch in use but leaves vols[0] and pitches[0], from which
  // switching on restores them.
  siren->SetVolume(ship, on ? siren->vols[0] : 0.0f);
  siren->pitch = on ? siren->pitches[0] : 0.0f;
}

Car* NearestCopFor(Entity* entity) {
  NamedEntityList* cops = g_World && entity ? g_World->GetEntityList("OutCop") : nullptr;
  if (!cops) return nullptr;
  const Vector3& at = entity->GetPosition();
  // The distance test comes first, so the costlier line test runs only for cops that would be the
  // nearest so far. A cop's present orders are not looked at, so a busy one can be taken.
  float best = gvTrafficFightingMaxDist.value * gvTrafficFightingMaxDist.value;
  Car* nearest = nullptr;
  for (Entity* member = cops->GetFirst(); member; member = member->GetNextInList()) {
    Car* cop = AsShip(member);
    if (!cop || !VehicleAI(cop)) continue;
    const float d = DistanceSq(cop->GetPosition(), at);
    if (!(d < best)) continue;
    // A cop is chosen only when the map stands between it and the entity.
    Vector3 hit;
    WorldLineTestTri tri;
    if (!WorldLineTest(&cop->GetPosition(), &at, &hit, &tri)) continue;
    best = d;
    nearest = cop;
  }
  if (!nearest) return nullptr;
  cAIVehicle* ai = VehicleAI(nearest);
  Activate(nearest);
  CombatBehaviour(ai);
  OrderFighting(ai, entity);
  return nearest;
}

bool IsChasedByCop(Entity* entity) {
  NamedEntityList* cops = g_World && entity ? g_World->GetEntityList("OutCop") : nullptr;
  for (Entity* member = cops ? cops->GetFirst() : nullptr; member; member = member->GetNextInList()) {
    cAIVehicle* ai = AsShip(member) ? VehicleAI(member) : nullptr;
    // Only the objective counts, whatever state the cop is in.
    if (ai && ObjectiveOf(ai) == entity) return true;
  }
  return false;
}
