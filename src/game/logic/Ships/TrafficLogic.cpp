/*
 * Moves ships between the traffic groups and gives each the order that fits its new group. Bind
 * creates the lists and attaches the handlers; Update then runs the timer on each call and Tick
 * once per period, while damage, death and goal-end callbacks act in between. Tick stages a fight,
 * updates fighters, applies the boss takeover, then handles chasers and hostiles, and finally
 * compares the total with the wanted number. The steps share enemyTimer_, bossFlag_ and
 * lastPlayer_, which is stored last so that they can notice a new player.
 */
#include "game/logic/Ships/TrafficLogic.h"

#include "game/ai/CameraSectors.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ExtPoliceLogic.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/logic/Ships/TauntLogic.h"
#include "game/menu/FlightHud/RadarScorer.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cstring>

GVarInt gvTrafficNumber("iTrafficNumber", 0, 0, "Sets the traffic on the sky");
GVarCallback gvOnNeedMoreTraffic("OnNeedMoreTraffic", 0, "", "Called if the traffic is not enough");
GVarCallback gvOnNeedMoreChasingTraffic("OnNeedMoreChasingTraffic", 0, "", "Called if the chasing traffic is not enough");
// At the default of -1 the count of chasers is never below the limit, so the script is not asked
// for more.
GVarInt gvMaxChasingShips("MaxChasingShips", 0, -1, "Maximun number of chasing ships.");
GVarInt gvTrafficDamageTolerance("TrafficDamageTolerance", 0, 10, "Life Points to be your enemy");
GVarFloat gvTrafficRemovalDist("TrafficRemovalDist", 0, 100000.0f, "Traffic removal dist");
GVarFloat gvTrafficFightingMaxDist("TrafficFightingMaxDist", 0, 50000.0f, "Traffic fighting max dist");
GVarFloat gvProbTrafficFighting("ProbTrafficFighting", 0, 100.0f, "Prob traffic fighting");
GVarFloat gvMaxFightingTrafficSize("MaxFightingTrafficSize", 0, 4.0f, "Max fighting traffic size");
GVarInt gvMaxTrafficEnemy("MaxTrafficEnemy", 0, 5, "Maximun number of attaking traffic.");
GVarFloat gvMaxTrafficEnemyTime("MaxTrafficEnemyTime", 0, 10.0f, "Max Time attacking of traffic");
GVarFloat gvMinTrafficEnemyTime("MinTrafficEnemyTime", 0, 1.0f, "Min Time attacking of traffic");
GVarCallback gvOnPlayerHelpedPolice("OnPlayerHelpedPolice", 0, "", "Called if player helped police");
GVarInt gvPlayerHelpedPoliceReward("PlayerHelpedPoliceReward", 0, 2000, "Player helped police reward");

namespace {

constexpr const char* kTraffic = "Traffic";
constexpr const char* kFighting = "FightingTraffic";
constexpr const char* kHostile = "EnemiesTraffic";
constexpr const char* kChasing = "ChasingTraffic";

float TrafficDraw() { return float(Random15()) / float(kRandMax); }

// True when the world line test finds nothing between the points; the hit point and triangle are
// required by the call and dropped.
bool ClearLine(const Vector3& from, const Vector3& to) {
  Vector3 hit;
  WorldLineTestTri tri;
  return !WorldLineTest(&from, &to, &hit, &tri);
}

} // namespace

// These variables are globals that outlive the object, so a new one clears the script function and
// the wanted number left by an earlier one.
cTrafficLogic::cTrafficLogic() {
  gvOnNeedMoreTraffic.value.SetFunc("");
  gvTrafficNumber.value = 0;
}

cTrafficLogic::~cTrafficLogic() = default;

void cTrafficLogic::Bind(World& world) {
  reported_.clear();
  hostile_ = world.CreateEntityList(kHostile);
  chasing_ = world.CreateEntityList(kChasing);
  fighting_ = world.CreateEntityList(kFighting);
  traffic_ = world.CreateEntityList(kTraffic);
  // All four groups get the same handlers, so a ship keeps its damage and death handling when it
  // changes group.
  for (NamedEntityList* group : {hostile_, chasing_, fighting_, traffic_}) {
    if (!group) continue;
    group->OnDamage.SetNative(OnDamage);
    group->OnDeath.SetNative(OnDeath);
  }
}

cAIVehicle* cTrafficLogic::GroupShipAI(Entity* member, const char* groupName) {
  return ShipMemberAI(member, groupName, reported_);
}

void cTrafficLogic::Update(float dt) {
  // Taken before Advance can change the accumulator, so Tick learns the whole time since the
  // previous tick and not just this frame's.
  const float sinceLastTick = tick_.accumulated + dt;
  // Runs down on every update, but only UpdateHostiles acts on its reaching zero, so a ship calms
  // down on a tick.
  enemyTimer_ = std::max(0.0f, enemyTimer_ - dt);
  if (tick_.Advance(dt) && g_World) Tick(sinceLastTick);
}

// names.first is the damaged ship and names.second the one that did it. Only damage by the current
// player goes past the checks.
void cTrafficLogic::OnDamage(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "TrafficDamage", names)) return;
  Entity* damaged = g_World->FindEntity(names.first);
  if (!damaged) return;
  cTrafficLogic& logic = g_World->Logic().Traffic();
  const char* group = damaged->GetEntityListName();
  cAIVehicle* ai = logic.GroupShipAI(damaged, group ? group : "");
  if (!ai) return;
  Car* ship = static_cast<Car*>(damaged);
  Entity* player = g_World->GetPlayer(0);
  if (!player || !names.second[0] || g_World->FindEntity(names.second) != player) return;
  // With MaxLife 100 and a tolerance of 10, a ship at 91 still puts up with it (101 > 100), while
  // one at 90 turns hostile.
  if (ship->Life + gvTrafficDamageTolerance.value > ship->MaxLife) return;
  // Team 0 marks a ship already turned against the player, so further hits do not repeat its
  // fighting order.
  if (ship->GetTeam() != 0) {
    RestoreBehaviour(ai);
    SetTeam(ship, 0);
    OrderFighting(ai, player);
  }
  // Read before the group changes, so the taunt comes only on entering the group; later hits just
  // refill the timer. A ship without life left says nothing.
  const bool wasHostile = IsInGroupNamed(ship, kHostile);
  ship->SetEntityList(kHostile);
  logic.enemyTimer_ = gvMaxTrafficEnemyTime.value;
  if (!wasHostile && ship->Life > 0) LaunchShipTaunt(ship, 1);
}

void cTrafficLogic::OnDeath(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "TrafficDeath", names)) return;
  Entity* dead = g_World->FindEntity(names.first);
  if (!dead) return;
  if (!dead->IsType("Car")) {
    LogError("ERROR: the traffic ship '%s' that died is not a ship\n", dead->GetName());
    return;
  }
  Entity* player = g_World->GetPlayer(0);
  if (!player || !names.second[0] || g_World->FindEntity(names.second) != player) return;
  // Killing a ship that no police were chasing raises the alarm to level 1; killing one they were
  // chasing counts as help and calls the script.
  if (!IsChasedByCop(dead)) g_World->Alarm().SetLevel(1);
  else gvOnPlayerHelpedPolice.value.Execute();
}

// UpdateHostiles installs this hook too, so hostile ships also arrive here; they fail the group
// test, nothing changes and the answer is false. For a fighter the frozen time is dropped, so a
// later freeze counts from the start.
bool cTrafficLogic::OnFightingTrafficGoalEnd(cAIVehicle* ai) {
  Car* ship = ai->GetShip();
  if (!IsInGroupNamed(ship, kFighting)) return false;
  OrderInRoute(ai, true);
  ship->SetEntityList(kTraffic);
  if (g_World) g_World->Logic().Traffic().frozenFighters_.erase(ship->GetName());
  return true;
}

void cTrafficLogic::BackToTraffic(Car* ship, cAIVehicle* ai) {
  RestoreBehaviour(ai);
  OrderInRoute(ai, true);
  ship->SetEntityList(kTraffic);
}

// Falls from the maximum time towards the minimum as more ships are hostile. With a limit of 5 and
// times of 10 and 1, one ship gives (5*10 + 0*1)/5 = 10, three give (3*10 + 2*1)/5 = 6.4 and five
// give 2.8. Above the limit the minimum applies, and a limit of zero or less takes that way out
// before the division.
float cTrafficLogic::CalmingPeriod(int hostile) {
  const int most = gvMaxTrafficEnemy.value;
  if (hostile > most || most <= 0) return gvMinTrafficEnemyTime.value;
  return (float(most - hostile + 1) * gvMaxTrafficEnemyTime.value + float(hostile - 1) * gvMinTrafficEnemyTime.value) /
         float(most);
}

void cTrafficLogic::Tick(float sinceLastTick) {
  // Tried on each tick until the variable exists, then kept: this object does not notice a later
  // change.
  if (bossFlag_ == -1)
    if (const char* boss = SaveVarGet("RobotsControlledByBoss")) bossFlag_ = std::strcmp(boss, "1") == 0 ? 1 : 0;
  Entity* player = g_World->GetPlayer(0);
  const bool alarm = g_World->Alarm().IsOn();
  StageFight(player, alarm);
  UpdateFighters(player, alarm, sinceLastTick);
  if (BossSet()) TakeOverForBoss(player);
  UpdateChasers(player);
  const int hostile = UpdateHostiles(player, alarm);
  // Chasers are left out of the total. The count comes after UpdateHostiles, so a ship it has just
  // calmed is counted once, in traffic_, and no longer in hostile.
  const int total = CountOf(traffic_) + CountOf(fighting_) + hostile;
  if (total < gvTrafficNumber.value) {
    // The script is told the shortfall: 20 wanted and 17 present passes 3. A surplus, in contrast,
    // loses at most one ship per tick.
    gvOnNeedMoreTraffic.value.AddParamInt(gvTrafficNumber.value - total);
    gvOnNeedMoreTraffic.value.Execute();
  } else if (total > gvTrafficNumber.value) {
    RemoveFarthestTraffic();
  }
  lastPlayer_.Set(player);
}

void cTrafficLogic::StageFight(Entity* player, bool alarm) {
  bool canPair = player && !alarm;
  if (BossSet()) canPair = false;
  const char* buoy = gvCurrentWaypointName.Str();
  if (buoy && *buoy && g_World->FindEntity(buoy)) canPair = false; // a race is running
  const int fighting = CountOf(fighting_);
  if (!canPair || !(float(fighting) < gvMaxFightingTrafficSize.value) || !traffic_) return;
  Car* a = nullptr;
  Car* b = nullptr;
  bool partnerOutside = false;
  int failures = 0;
  Vector3 camera{0, 0, 0};
  PlayerCameraPosition(camera);
  // Looks for a visible ship with a clear line to the camera and stops at the first. Only visible
  // ships cost a line test, and four blocked lines end the search for this tick. Frozen traffic
  // met on the way is sent back on patrol.
  for (Entity* member = traffic_->GetFirst(); member && failures < kMaxBlockedLines;) {
    Entity* next = member->GetNextInList();
    if (cAIVehicle* ai = GroupShipAI(member, kTraffic)) {
      Car* ship = ai->GetShip();
      if (ai->GetState() == FREEZE) OrderInRoute(ai, true);
      if (ShipModelVisible(ship)) {
        if (ClearLine(ship->GetPosition(), camera)) {
          a = ship;
          b = PickTrafficPartner(a);
          partnerOutside = b && !IsInGroupNamed(b, kTraffic);
          break;
        }
        ++failures;
      }
    }
    member = next;
  }
  const int hostile = CountOf(hostile_);
  // More enemies on the radar than hostile traffic means the player has other opponents, so no
  // fight is staged. The size limit now includes hostile ships and is tested before the pair
  // joins: at 4, a sum of 3 still passes. The chance is drawn last, once everything else allows
  // the fight.
  if (!a || !b || gvNumEnemiesInRadar.value > hostile ||
      !(float(hostile + fighting) < gvMaxFightingTrafficSize.value) || !FightChance(a, b))
    return;
  cAIVehicle* aiA = GroupShipAI(a, kTraffic);
  a->SetEntityList(kFighting);
  CombatBehaviour(aiA);
  OrderFighting(aiA, b);
  // A partner from another pool keeps its group and its orders; only the traffic ship attacks.
  if (partnerOutside) return;
  if (cAIVehicle* aiB = VehicleAI(b)) {
    b->SetEntityList(kFighting);
    CombatBehaviour(aiB);
    OrderFighting(aiB, a);
  }
}

void cTrafficLogic::UpdateFighters(Entity* player, bool alarm, float sinceLastTick) {
  if (!fighting_) return;
  Entity* next = fighting_->GetFirst();
  while (Entity* member = next) {
    // Fetched before the update, which may move this member to another group and with it change
    // its link.
    next = member->GetNextInList();
    if (cAIVehicle* ai = GroupShipAI(member, kFighting)) UpdateFighter(ai, player, alarm, sinceLastTick, next);
    // A taunt script may have moved the next fighter away: the walk ends.
    if (next && !IsInGroup(next, fighting_)) next = nullptr;
  }
}

void cTrafficLogic::UpdateFighter(cAIVehicle* ai, Entity* player, bool alarm, float sinceLastTick, Entity*& next) {
  Car* ship = ai->GetShip();
  // Ships enter the group from several places, so the hook is checked on each tick instead of at
  // each entry.
  if (ai->GetGoToHook() != OnFightingTrafficGoalEnd) ai->SetGoToHook(OnFightingTrafficGoalEnd);
  const int state = ai->GetState();
  // An alarm ends every staged fight, whatever state the fighter is in.
  if (alarm) {
    BackToTraffic(ship, ai);
  } else if (state == FREEZE) {
    RestoreBehaviour(ai);
    if (Car* cop = NearestCopFor(ship)) {
      OrderFighting(ai, cop);
      return;
    }
    // A fighter left frozen without police in reach gives up after a while.
    auto [entry, added] = frozenFighters_.try_emplace(ship->GetName(), 0.0f);
    if (added) return;
    // The first frozen tick stores 0 and later ones add the elapsed time. With ticks of 0.5 s the
    // stored values are 0, 0.5, 1.0 and 1.5; the next sum, 2.0, is no longer below the limit and
    // the ship returns to patrol.
    const float frozen = entry->second + sinceLastTick;
    if (frozen < kFrozenFighterTime) {
      entry->second = frozen;
      return;
    }
    frozenFighters_.erase(entry);
    OrderInRoute(ai, true);
    ship->SetEntityList(kTraffic);
  } else if (state == FIGHTING && player) {
    Entity* objective = ObjectiveOf(ai);
    // A fighter whose target has become the player is no longer part of a staged fight and is
    // handled as hostile from here on.
    if (objective == player) {
      RestoreBehaviour(ai);
      ship->SetEntityList(kHostile);
      LaunchShipTaunt(ship, 1);
      return;
    }
    Car* rival = AsShip(objective);
    // The fight goes on while either ship is visible, and is left alone when the target is not a
    // ship.
    if (!rival || ShipModelVisible(rival) || ShipModelVisible(ship)) return;
    const float reach = gvTrafficFightingMaxDist.value * gvTrafficFightingMaxDist.value;
    const Vector3& at = player->GetPosition();
    // Both ships must be beyond the reach; one of them near the player keeps the fight alive.
    if (!(DistanceSq(ship->GetPosition(), at) > reach) || !(DistanceSq(ShipModelPos(rival), at) > reach)) return;
    // The fight ends out of sight, for both.
    BackToTraffic(ship, ai);
    // A rival outside the fighting group was never moved into it, so it keeps its own group and
    // orders.
    if (cAIVehicle* rivalAI = IsInGroupNamed(rival, kFighting) ? VehicleAI(rival) : nullptr) {
      // The walk steps past the rival while its link still belongs to this list; after
      // BackToTraffic it would lead into the traffic group.
      if (rival == next) next = next->GetNextInList();
      BackToTraffic(rival, rivalAI);
    }
  }
}

void cTrafficLogic::TakeOverForBoss(Entity* player) {
  // Takes the first member each time, because moving it to the hostile group removes it from this
  // list and brings up the next.
  while (traffic_ && traffic_->GetFirst()) {
    Entity* first = traffic_->GetFirst();
    cAIVehicle* ai = GroupShipAI(first, kTraffic);
    // A first member without an AI cannot be moved, so going on would meet it again without end.
    // Ships behind it stay in traffic.
    if (!ai) break;
    Car* ship = ai->GetShip();
    ship->SetEntityList(kHostile);
    SetTeam(ship, 0);
    if (player) OrderFighting(ai, player);
  }
}

void cTrafficLogic::UpdateChasers(Entity* player) {
  const int chasing = CountOf(chasing_);
  if (chasing < gvMaxChasingShips.value) {
    gvOnNeedMoreChasingTraffic.value.AddParamInt(gvMaxChasingShips.value - chasing);
    gvOnNeedMoreChasingTraffic.value.Execute();
  }
  if (!chasing_) return;
  // Compared with the player stored at the end of the previous tick.
  const bool newPlayer = player != lastPlayer_.Get();
  for (Entity* member = chasing_->GetFirst(); member; member = member->GetNextInList()) {
    cAIVehicle* ai = GroupShipAI(member, kChasing);
    if (!ai) continue;
    SetTeam(ai->GetShip(), 0);
    // The chase is ordered again only for a new player or a ship that has left the CHASE state, so
    // a running chase is not restarted on each tick.
    if (player && (newPlayer || ai->GetState() != CHASE)) OrderFollow(ai, player);
  }
}

// Returns the number of hostile ships left after at most one has calmed down, which Tick uses for
// its total.
int cTrafficLogic::UpdateHostiles(Entity* player, bool alarm) {
  if (!hostile_) return 0;
  const bool newPlayer = player && player != lastPlayer_.Get();
  Car* last = nullptr;
  cAIVehicle* lastAI = nullptr;
  for (Entity* member = hostile_->GetFirst(); member; member = member->GetNextInList()) {
    cAIVehicle* ai = GroupShipAI(member, kHostile);
    if (!ai) continue;
    if (ai->GetGoToHook() != OnFightingTrafficGoalEnd) ai->SetGoToHook(OnFightingTrafficGoalEnd);
    // The ships were aimed at the previous player, so a new one needs a fresh fighting order.
    if (newPlayer) OrderFighting(ai, player);
    last = ai->GetShip();
    lastAI = ai;
  }
  int hostile = hostile_->Count();
  if (hostile == 0) return 0;
  const float period = CalmingPeriod(hostile);
  // More hostile ships shorten the wait at once: a timer of 10 with three ships drops to 6.4 at
  // the default times. It is never lengthened here.
  enemyTimer_ = std::min(enemyTimer_, period);
  // One ship calms down per expiry, the last in the list that has an AI, and the timer restarts
  // for the rest.
  if (enemyTimer_ <= 0 && last) {
    enemyTimer_ = period;
    OrderInRoute(lastAI, true);
    SetTeam(last, 3);
    last->SetEntityList(kTraffic);
    // Keeps the local count in step with the move just made.
    --hostile;
    if (!alarm || RobotsControlledByBoss()) LaunchShipTaunt(last, 7);
  }
  return hostile;
}

Car* cTrafficLogic::PickTrafficPartner(Car* ship) {
  static constexpr const char* kPools[] = {"Traffic", "HeavyTraffic", "MediumTraffic", "NormalTraffic"};
  NamedEntityList* pool = g_World->GetEntityList(kPools[Random15() % 4]);
  if (!pool) return nullptr;
  Car* examined = nullptr;
  int failures = 0;
  for (Entity* member = pool->GetFirst(); member; member = member->GetNextInList()) {
    Car* candidate = AsShip(member);
    if (!candidate || candidate == ship) continue;
    examined = candidate;
    if (ClearLine(candidate->GetPosition(), ship->GetPosition())) return candidate;
    // The fourth blocked line gives up with no partner. A pool that runs out earlier still yields
    // its last candidate, so three blocked ships return the third and four return null.
    if (++failures == kMaxBlockedLines) return nullptr;
  }
  return examined;
}

bool cTrafficLogic::FightChance(Car* a, Car* b) {
  // At 100 a fight starts for draws below about 0.990, so nearly always; at 0 no draw passes. The
  // same ship twice is refused before drawing.
  return a != b && TrafficDraw() * 100.99f < gvProbTrafficFighting.value;
}

void cTrafficLogic::RemoveFarthestTraffic() {
  if (!traffic_) return;
  Car* farthest = nullptr;
  float farthestSq = 0;
  for (Entity* member = traffic_->GetFirst(); member; member = member->GetNextInList()) {
    Car* ship = AsShip(member);
    // A ship already queued may still be in the list; skipping it lets the next tick choose
    // another.
    if (!ship || ship->IsQueuedForDeletion()) continue;
    const float d = g_World->MinCamDistSq(ship->GetPosition());
    if (d > farthestSq) {
      farthestSq = d;
      farthest = ship;
    }
  }
  if (!farthest) return;
  const float removal = gvTrafficRemovalDist.value * gvTrafficRemovalDist.value;
  // Only the farthest ship is considered: if it is visible and within the removal distance,
  // nothing is deleted this tick, even when a nearer ship is out of sight.
  if (!ShipModelVisible(farthest) || farthestSq >= removal) farthest->Delete();
}
