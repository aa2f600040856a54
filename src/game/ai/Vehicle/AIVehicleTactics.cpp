// A ship agent's own tactics inside its states: the hook fired at the map
// to swing forward, the attack hook, flight from heavy damage, trips to
// life and ammunition items, the end of a flight, hiding, the chase band
// near elevator doors and, in a race, hooks at rivals ahead.
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/entities/Game/Item.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Decides, inside the states, when a ship hooks, flees, fetches items, hides or returns to its
// main task. The periodic methods test distance, sight, life and ammunition, then either change
// the manoeuvre with SetInternalState or the whole state with ForceState. An item trip remembers
// the item's name and the ship's life or ammunition at the choice, and later ticks use them to
// judge whether the trip is over. A hook manoeuvre can come before an errand: StartHookManoeuvre
// stores the purpose and TickFightingHook carries it out when the hook ends. Race hooks and map
// hooks share one countdown and the weapon manager's target point.
constexpr float kNearSq = 2.25e8f;
// The angle is measured from the nose, so the cone reaches 45 degrees to either side.
constexpr float kHookCone = float(M_PI) / 4.0f;
constexpr float kRaceHookLimit = 15.0f;
constexpr float kPurposeHookLimit = 1.0f;
constexpr float kAttackHookLimit = 3.0f;
constexpr float kLifeAfterAmmo = 10000.0f;
constexpr int kHookAim = 10;
// Stands for no ammunition search; the searches themselves use 0 and 1.
constexpr int kIdleRange = 3;
// kAttack also means that no errand waits for the end of the hook.
enum HookPurpose { kAttack = 0, kRunAway = 1, kFetchLife = 2, kFetchAmmo = 3 };

using Shoot = cAIVehicleShootControl;

// The draw runs from 0 to 100, so 100 always passes, but 0 still passes on a draw of 0. Callers
// therefore test for a percentage of zero first.
bool PercentRoll(int p) { return Random15() % 101 <= p; }

// Level 0 never, 10 always, between one in (10 - c) * 2.
bool ChanceLevel(int c) {
  // Level 5 gives one chance in 10, level 9 one in 2 and level 1 one in 18.
  if (c <= 0) return false;
  if (c >= 10) return true;
  return Random15() % ((10 - c) * 2) == 0;
}

float SphereRadiusOf(Entity* e) {
  auto* body = dynamic_cast<WithLife*>(e);
  return body ? body->Sphere().GetRadius() : 0.0f;
}

// An entity without life counts as having 0, which makes ObjectiveWeak true for it while the ship
// has life left.
int LifeOfEntity(Entity* e) {
  auto* body = dynamic_cast<WithLife*>(e);
  return body ? body->Life : 0;
}

bool EntityUnderEMI(Entity* e) {
  auto* body = dynamic_cast<WithLife*>(e);
  return body && body->IsUnderEMI();
}

// An item is available while its respawn time is not running.
bool ItemAvailable(Entity* e) {
  auto* pickUp = dynamic_cast<item*>(e);
  return !pickUp || pickUp->rTime <= 0;
}

float ArrivalRadius(Entity* e) {
  auto* pickUp = dynamic_cast<item*>(e);
  return pickUp ? pickUp->Radius : 1000.0f;
}

// A missing world, a null name and an empty name all give null, so callers need to test just the
// result.
Entity* ItemEntityNamed(const char* name) { return g_World && name && name[0] ? g_World->FindEntity(name) : nullptr; }

// The nearest available item entity, other than `exclude`, of a list of the
// world's items walked with `first` and `next`; `distance` gets its distance
// from `from` (FLT_MAX without one, or without a world) and `name` its name.
template <typename First, typename Next>
Entity* NearestListedItem(const Vector3& from, Entity* exclude, float* distance, std::string* name, First first,
                          Next next) {
  float best = FLT_MAX;
  Entity* found = nullptr;
  cInfItem::Iterator it = nullptr;
  cInfItem* items = g_World ? &g_World->InfoItems() : nullptr;
  for (const InfItemRecord* r = items ? first(*items, &it) : nullptr; r; r = next(*items, &it)) {
    Entity* e = ItemEntityNamed(r->name.Get());
    // Names are looked up afresh, so a record whose entity no longer exists is passed over.
    if (!e || e == exclude || !ItemAvailable(e)) continue;
    Vector3 d;
    const float length = d.Sub(e->GetPosition(), from).Length();
    if (length < best) {
      best = length;
      found = e;
      // Written only when an item is found; a caller that keeps the name between searches has to
      // clear it first.
      if (name) *name = r->name.Get();
    }
  }
  if (distance) *distance = best;
  return found;
}

// The entity must not be null. Boost, gain and step stay at their defaults, since the item
// manoeuvres set their own.
VehicleRequest TripTo(Entity* e) {
  VehicleRequest q;
  q.point = e->GetPosition();
  q.radius = ArrivalRadius(e);
  return q;
}

} // namespace

// ---- Geometry ------------------------------------------------------------

bool cAIVehicle::IsPointNear(const Vector3& point) const {
  Vector3 d;
  // Compares squares to avoid a root; the limit corresponds to a distance of 15000.
  return d.Sub(point, ship->GetPosition()).LengthSq() < kNearSq;
}

// True for a point within hook range, no closer than `minDistance` and inside the cone round
// `forward`. A point 30 degrees off the nose passes, one 50 degrees off does not.
static bool AheadWithin(const Vector3& forward, const Vector3& from, const Vector3& point, float minDistance) {
  Vector3 d;
  const float d2 = d.Sub(point, from).LengthSq();
  const float range = gvHookRange.value;
  if (d2 > range * range || d2 < minDistance * minDistance) return false;
  // A point at the ship's own position would divide by zero, so it counts as straight ahead.
  const float cosine = d2 > 0 ? Vector3::Dot(forward, d) / std::sqrt(d2) : 1.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN and the comparison would fail
  // for a point dead ahead.
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) <= kHookCone;
}

bool cAIVehicle::IsPointAhead(const Vector3& point) const {
  return AheadWithin(control->Forward(), ship->GetPosition(), point, 2.0f * SphereRadius());
}

bool cAIVehicle::IsEntityAhead(Entity* e) const {
  return e && AheadWithin(control->Forward(), ship->GetPosition(), e->GetPosition(),
                          2.0f * (SphereRadius() + SphereRadiusOf(e)));
}

bool cAIVehicle::CanHookEntity(Entity* e) const {
  Vector3 hit;
  // A hit on the line means that the map stands between the two, so the hook could not reach.
  return IsEntityAhead(e) && !GraphMap::Current().LineHit(ship->GetPosition(), e->GetPosition(), hit);
}

bool cAIVehicle::FindHookPoint(Vector3& out) {
  const Vector3 f = control->Forward();
  Vector3 side, n, dir;
  side.Cross(f, Vector3{0, 1, 0});
  // When the ship points straight up or down the cross product vanishes, and a fixed side axis
  // takes its place.
  if (side.LengthSq() == 0) side = Vector3{1, 0, 0};
  else side.Normalize(side);
  n.Cross(f, side);
  if (n.LengthSq() > 0) n.Normalize(n);
  // Twice the nose direction plus one unit sideways gives a line about 27 degrees off the nose,
  // inside the 45 degree cone that IsPointAhead later demands of the hook point.
  dir.Scale(f, 2.0f);
  if (hookDirection == 0) dir.AddTo(n);
  else if (hookDirection == 1) dir.AddTo(side);
  else dir.Sub(dir, side);
  // Moves on even if this line hits nothing, so the next attempt tries another of the three
  // directions.
  hookDirection = (hookDirection + 1) % 3;
  if (dir.LengthSq() > 0) dir.Normalize(dir);
  Vector3 end;
  end.Scale(dir, gvHookRange.value).AddTo(ship->GetPosition());
  return GraphMap::Current().LineHit(ship->GetPosition(), end, out);
}

// ---- Hooks ---------------------------------------------------------------

bool cAIVehicle::HookMapControl(int restoreShoot, int restoreCM) {
  // The result tells whether a hook point on the map is set on return. Without one, this may start
  // a hook; with one, it releases it and restores the given fire modes when the hook has done its
  // work.
  cWeaponManager& weapons = ship->Weapons();
  if (!weapons.GetTargetPoint()) {
    // A new hook needs forward thrust and a lucky roll, so hooks come at irregular times.
    if (ship->Control().Acc <= 0 || !ChanceLevel(behaviour.FACTOR_HOOK_MAP)) return false;
    Vector3 hookPoint;
    if (!IsPointNear(control->GetSteerPoint()) && FindHookPoint(hookPoint)) {
      weapons.SetTargetPoint(&hookPoint);
      shoot->SetShootState(Shoot::SHOOT_NONE, Shoot::WITH_SHOOT_CM_HOOK, false);
    }
  } else if (IsPointNear(control->GetSteerPoint()) || !IsPointAhead(*weapons.GetTargetPoint())) {
    // Reached when the steering point is near, or when the hook point is out of range, too close
    // or outside the cone, as after the ship has swung past it.
    weapons.SetTargetPoint(nullptr);
    shoot->SetShootState(restoreShoot, restoreCM, true);
  }
  return weapons.GetTargetPoint() != nullptr;
}

void cAIVehicle::FrameHookTravel() {
  if (behaviour.FACTOR_HOOK_MAP < 1) return;
  tacticsTick.Step(dt);
  float length;
  while (tacticsTick.Expired(&length)) {
    bool release;
    int restoreShoot = Shoot::SHOOT_NONE, restoreCM = Shoot::WITH_SHOOT_CM;
    // On a trip to an item the hook is let go near the item; in a chase it is let go once IsDirect
    // holds and a weapon suits the range.
    const bool lifeOrAmmo = internalState == FINISHING_LINE_LIFE || internalState == FINISHING_LINE_AMMO;
    switch (state) {
    case GO_TO:
    case IN_ROUTE:
      release = IsPointNear(targetPoint);
      restoreCM = Shoot::CM_NONE;
      break;
    case FIGHTING:
      if (lifeOrAmmo) {
        release = IsPointNear(targetPoint);
      } else if (internalState == CHASE_SHOOTING) {
        release = IsDirect() && shoot->ChooseWeapon(false);
        restoreShoot = Shoot::SHOOT_TARGET;
        restoreCM = Shoot::CM_NONE;
      } else {
        // Skips this expiry and leaves a hook already set as it is.
        continue;
      }
      break;
    case CHASE:
      if (internalState == FINISHING_LINE_LIFE) {
        release = IsPointNear(targetPoint);
      } else if (internalState == CHASE_NOT_SHOOTING) {
        release = IsDirect() && shoot->ChooseWeapon(false);
        restoreCM = Shoot::CM_NONE;
      } else {
        continue;
      }
      break;
    case GET_AWAY: release = IsPointNear(targetPoint); break;
    case GET_AWAY_STOP:
      if (internalState != FINISHING_LINE_LIFE && internalState != FOLLOW_THE_PATH_WITH_SHOOT_CM) continue;
      release = IsPointNear(targetPoint);
      break;
    default: return;
    }
    cWeaponManager& weapons = ship->Weapons();
    if (release) {
      if (!weapons.GetTargetPoint()) continue;
      weapons.SetTargetPoint(nullptr);
      // Gives back the fire modes that the map hook had replaced, as chosen for the state above.
      shoot->SetShootState(restoreShoot, restoreCM, true);
      return;
    }
    if (HookMapControl(restoreShoot, restoreCM)) return;
  }
}

// Rebuilds the race request from the agent's fields. This works because the chase manoeuvre used
// for hooking a rival does not overwrite the target point, radius or boost.
void cAIVehicle::ResumeRacing() {
  VehicleRequest q;
  q.point = targetPoint;
  q.radius = arrivalRadius;
  q.boost = boost;
  q.gain = q.step = 20.0f;
  q.cruise = 1.0f;
  q.stopAtObjective = stopAtObjective;
  SetInternalState(FINISHING_LINE, q);
  hookTimer = 0;
}

void cAIVehicle::FrameRace() {
  hookTimer += dt;
  int shootMode, cmMode;
  bool hookFlag;
  shoot->GetShootState(shootMode, cmMode, hookFlag);
  Entity* rival = objective.Get();
  // The shooter is set to hook a rival that is gone or inactive, so the ship returns to racing.
  // With the flag false the hook belongs to the map and is left to the code below.
  if (cmMode == Shoot::WITH_SHOOT_CM_HOOK && hookFlag && (!rival || !rival->IsActive())) {
    ResumeRacing();
    return;
  }
  tacticsTick.Step(dt);
  float length;
  while (tacticsTick.Expired(&length)) {
    if (rival) {
      if (hookTimer > kRaceHookLimit || IsPointNear(targetPoint) || !CanHookEntity(rival)) {
        // Unlinked first, because SetInternalState looks at the objective when it chooses the
        // countermeasure mode of a racing ship.
        objective.Unlink();
        ResumeRacing();
        return;
      }
      const char* caught = ship->Weapons().GetTargetName();
      // The hook has caught the rival. The ship races on with the rival still linked, which keeps
      // the hook mode on until one of the tests above gives the rival up.
      if (internalState == CHASE_SHOOTING && caught && std::strcmp(caught, rival->GetName()) == 0) {
        ResumeRacing();
        return;
      }
      continue;
    }
    if (behaviour.FACTOR_HOOK_MAP > 0) {
      const bool near = IsPointNear(targetPoint);
      cWeaponManager& weapons = ship->Weapons();
      if (weapons.GetTargetPoint()) {
        if (near) {
          weapons.SetTargetPoint(nullptr);
          shoot->SetShootState(Shoot::SHOOT_NONE, Shoot::CM_NONE, true);
          return;
        }
        // While the map hook holds, no rival is looked for.
        if (HookMapControl(Shoot::SHOOT_NONE, Shoot::CM_NONE)) return;
      } else if (!near && HookMapControl(Shoot::SHOOT_NONE, Shoot::CM_NONE)) {
        return;
      }
    }
    if (ship->Control().Acc <= 0) return;
    if (!ChanceLevel(behaviour.CONTROL_HOOK_RACE)) continue;
    cAIVehicleGroup* group = Group();
    for (int i = 0; group && i < group->GetEnemyCount(); ++i) {
      Entity* other = group->GetEnemy(i);
      // Takes the first enemy in the group's order that can be hooked, which need not be the
      // nearest.
      if (!other || other == ship || !other->IsActive() || !CanHookEntity(other)) continue;
      objective.Set(other);
      // The band starts where the two spheres touch: radii of 300 and 500 give a chase between 800
      // and 1600.
      const float d = SphereRadius() + SphereRadiusOf(other);
      VehicleRequest q;
      q.chaseNear = d;
      q.chaseFar = 2.0f * d;
      SetInternalState(CHASE_SHOOTING, q);
      hookTimer = 0;
      return;
    }
  }
}

// ---- Fighting ------------------------------------------------------------

bool cAIVehicle::StartHookManoeuvre(int purpose) {
  // False tells the caller to carry out the errand itself at once. True means that the ship is now
  // hooking and that TickFightingHook will take up the errand.
  if (!shoot->GetWeaponTable()[Shoot::kLaser].owned || behaviour.USE_PERC_HOOK_GET_AWAY <= 0 ||
      !PercentRoll(behaviour.USE_PERC_HOOK_GET_AWAY))
    return false;
  // Saved before it is overwritten; TickFightingHook puts it back when an errand follows.
  savedAim = GetControlBehaviour()->CONTROL_AIM;
  GetControlBehaviour()->CONTROL_AIM = kHookAim;
  hookPurpose = purpose;
  VehicleRequest q;
  q.objective = objective.Get();
  ForceState(FIGHTING_HOOK, q);
  return true;
}

void cAIVehicle::TickFighting() {
  Entity* target = objective.Get();
  if (!target) return;
  cAIVehicleGroup* group = Group();
  const bool nearDoor = group && group->IsNearDoor(target->GetPosition(), gvMaxDistElevatorAI.value);
  VehicleRequest band;
  // Comparing chaseNear with the setting shows which band is in use, so the chase restarts when
  // the objective enters or leaves the door area and not on every tick. A band with other values
  // is left alone.
  if (chaseNear == gvMinDistChaseAI.value && nearDoor) {
    band.chaseNear = gvMinDistChaseElevatorAI.value;
    band.chaseFar = gvMaxDistChaseElevatorAI.value;
    SetInternalState(CHASE_SHOOTING, band);
  } else if (chaseNear == gvMinDistChaseElevatorAI.value && !nearDoor) {
    band.chaseNear = gvMinDistChaseAI.value;
    band.chaseFar = gvMaxDistChaseAI.value;
    SetInternalState(CHASE_SHOOTING, band);
  }
  // The percentage is tested for at least 1 because PercentRoll can pass even for 0.
  if (shoot->GetWeaponTable()[Shoot::kLaser].owned && behaviour.USE_PERC_HOOK >= 1 && !EntityUnderEMI(target) &&
      IsDirect() && IsEntityAhead(target) && PercentRoll(behaviour.USE_PERC_HOOK)) {
    VehicleRequest q;
    q.objective = target;
    ForceState(FIGHTING_HOOK, q);
  }
}

void cAIVehicle::TickFightingHook() {
  Entity* target = objective.Get();
  if (!target) return;
  const bool goOn = !EntityUnderEMI(target) && IsDirect() && IsEntityAhead(target);
  // With both hook percentages at zero no time limit applies. Otherwise a hook before an errand
  // gets 1 and an attack hook 3.
  float limit = FLT_MAX;
  if (behaviour.USE_PERC_HOOK_GET_AWAY > 0 && hookPurpose != kAttack) limit = kPurposeHookLimit;
  else if (behaviour.USE_PERC_HOOK >= 1) limit = kAttackHookLimit;
  if (goOn && hookTimer <= limit) return;
  VehicleRequest q;
  q.objective = target;
  if (behaviour.USE_PERC_HOOK_GET_AWAY <= 0 || hookPurpose == kAttack) {
    hookPurpose = kAttack;
    if (behaviour.USE_PERC_HOOK >= 1) ForceState(FIGHTING, q);
    return;
  }
  GetControlBehaviour()->CONTROL_AIM = savedAim;
  // Copied and cleared before the state changes, so that the errand is not started a second time.
  const int purpose = hookPurpose;
  hookPurpose = kAttack;
  if (purpose == kRunAway) {
    ForceState(GET_AWAY, q);
  } else if (purpose == kFetchLife) {
    lifeAtChoice = ship->Life;
    // The fighting entry's own item decisions must not start another
    // manoeuvre.
    const int held = behaviour.USE_PERC_HOOK_GET_AWAY;
    behaviour.USE_PERC_HOOK_GET_AWAY = 0;
    // Comes before the trip below, since entering FIGHTING starts a chase that would replace the
    // trip.
    ForceState(FIGHTING, q);
    behaviour.USE_PERC_HOOK_GET_AWAY = held;
    // The item may have vanished during the hook; the ship then stays with the chase that FIGHTING
    // began.
    if (Entity* lifeItem = ItemEntityNamed(lifeItemName.c_str())) SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
  } else {
    ammoAtLastChoice = ammoAtChoice;
    ForceState(FIGHTING, q);
    if (Entity* ammoItem = ItemEntityNamed(ammoItemName.c_str())) SetInternalState(FINISHING_LINE_AMMO, TripTo(ammoItem));
  }
}

// With a MaxLife of 1000 and a factor of 0.4, the ship counts as damaged below 400.
bool cAIVehicle::IsDamaged() const { return ship->Life < float(ship->MaxLife) * behaviour.FACTOR_DAMAGE_ITEM_LIFE; }

bool cAIVehicle::ObjectiveWeak() const {
  // The objective is weak below half of the ship's present life: against a ship with 300, 149 is
  // weak and 150 is not. Without an objective the answer is false.
  Entity* target = const_cast<EntityLink&>(objective).Get();
  return target && LifeOfEntity(target) < ship->Life / 2.0f;
}

// An item counts as taken once its respawn time runs, and as gone when no
// entity has its name any more.
bool cAIVehicle::ItemTaken(const std::string& name) const {
  Entity* e = ItemEntityNamed(name.c_str());
  return !e || !ItemAvailable(e);
}

// In the chase a damaged ship goes for life unless its objective is weak, and flees after losing
// too much since lifeReference: with a MaxLife of 1000 and a flight factor of 0.3, more than 300.
// During an item trip this decides whether to go on, switch or return to the chase.
void cAIVehicle::ItemsFighting() {
  Entity* target = objective.Get();
  VehicleRequest q;
  q.objective = target;
  if (internalState == CHASE_SHOOTING) {
    if (IsDamaged() && !ObjectiveWeak()) {
      // Set before the search because it holds AmmoFighting back while the ship is after life.
      seekingLife = true;
      if (Entity* lifeItem = FindLifeItem(nullptr)) {
        if (!StartHookManoeuvre(kFetchLife)) {
          lifeAtChoice = ship->Life;
          SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
          return;
        }
      } else {
        seekingLife = false;
      }
    }
    // Too much damage since the damage window began: flee.
    if (float(lifeReference - ship->Life) > float(ship->MaxLife) * behaviour.FACTOR_DAMAGE_GET_AWAY)
      if (!StartHookManoeuvre(kRunAway)) ForceState(GET_AWAY, q);
  } else if (internalState == FINISHING_LINE_AMMO) {
    // Life goes before ammunition: a ship that becomes damaged on its way to ammunition turns to a
    // life item if there is one.
    if (!IsDamaged()) return;
    seekingLife = true;
    if (Entity* lifeItem = FindLifeItem(nullptr)) {
      lifeAtChoice = ship->Life;
      SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
    } else {
      seekingLife = false;
    }
  } else if (internalState == FINISHING_LINE_LIFE) {
    // The trip goes on while the item is still there and the ship's life is not full.
    if (ship->Life < ship->MaxLife && !ItemTaken(lifeItemName)) return;
    // The item is gone but life has not risen since the choice, so the ship did not profit from it
    // and tries the next one.
    if (ship->Life < ship->MaxLife && ship->Life <= lifeAtChoice) {
      if (Entity* lifeItem = FindLifeItem(nullptr)) {
        lifeAtChoice = ship->Life;
        SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
        return;
      }
    }
    seekingLife = false;
    ChaseAgain(CHASE_SHOOTING);
  }
}

void cAIVehicle::AmmoFighting() {
  if (seekingLife) return;
  if (internalState == FINISHING_LINE_AMMO) {
    if (!ItemTaken(ammoItemName)) return;
    seekingAmmo = false;
    ammoSearchRange = kIdleRange;
    if (ship->Life < ship->MaxLife) {
      float distance;
      std::string name;
      Entity* lifeItem = NearestLifeItem(&distance, &name, nullptr);
      // Before going back to the chase, a ship short of life takes a life item that lies close by.
      if (lifeItem && distance < kLifeAfterAmmo) {
        lifeItemName = name;
        lifeAtChoice = ship->Life;
        SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
        return;
      }
    }
    ChaseAgain(CHASE_SHOOTING);
  } else if (internalState == CHASE_SHOOTING) {
    if (shoot->HasAmmoFraction(behaviour.FACTOR_ITEM_AMMO)) return;
    seekingAmmo = true;
    // The distance handed to the search selects weapon groups, not items: 0 asks for groups that
    // suit the closest range, FLT_MAX for those that suit the farthest.
    auto reach = [](int range) { return range == 0 ? 0.0f : FLT_MAX; };
    ammoSearchRange = (Random15() & 1) ? 1 : 0;
    Entity* ammoItem = FindAmmoItem(nullptr, reach(ammoSearchRange));
    // A coin toss picks the range to try first; if it yields no item, the other one is tried
    // before giving up.
    if (!ammoItem) {
      ammoSearchRange = ammoSearchRange == 0 ? 1 : 0;
      ammoItem = FindAmmoItem(nullptr, reach(ammoSearchRange));
    }
    if (!ammoItem) {
      seekingAmmo = false;
      return;
    }
    if (!StartHookManoeuvre(kFetchAmmo)) {
      ammoAtLastChoice = ammoAtChoice;
      SetInternalState(FINISHING_LINE_AMMO, TripTo(ammoItem));
    }
  }
}

// ---- Items in the other states --------------------------------------------

bool cAIVehicle::LifeDetour() {
  Entity* lifeItem = FindLifeItem(nullptr);
  if (!lifeItem) return false;
  // The level that life must exceed for the trip to count as a success.
  lifeAtChoice = ship->Life;
  seekingLife = true;
  SetInternalState(FINISHING_LINE_LIFE, TripTo(lifeItem));
  return true;
}

void cAIVehicle::ResumeAfterLife(int resumeState) {
  seekingLife = false;
  VehicleRequest q;
  // Entering a state again needs a full request, so it is rebuilt from the values kept from the
  // previous entry.
  q.objective = objective.Get();
  q.repos = repositionEnabled;
  q.gain = turnGain;
  q.step = turnStep;
  q.stopDistance = stopDistance;
  ForceState(resumeState, q);
}

// A life trip of a travelling or fleeing ship: over once the item is taken
// and the ship got its life, or when no other item is left.
void cAIVehicle::LifeTripOver(int resumeState) {
  if (!ItemTaken(lifeItemName)) return;
  // LifeDetour is more than a test: if life has not risen it starts a trip to another item, and
  // the old state resumes only when none is found.
  if (ship->Life > lifeAtChoice || !LifeDetour()) ResumeAfterLife(resumeState);
}

void cAIVehicle::ItemsChase() {
  if (internalState == CHASE_NOT_SHOOTING) {
    if (IsDamaged() && !ObjectiveWeak()) LifeDetour();
  } else if (internalState == FINISHING_LINE_LIFE) {
    const bool taken = ItemTaken(lifeItemName);
    // Full life ends the trip even if the item has not been taken.
    if (ship->Life >= ship->MaxLife || (taken && ship->Life > lifeAtChoice)) {
      seekingLife = false;
      ChaseAgain(CHASE_NOT_SHOOTING);
    } else if (taken && !LifeDetour()) {
      seekingLife = false;
      ChaseAgain(CHASE_SHOOTING);
    }
  }
}

void cAIVehicle::ItemsInRoute() {
  if (internalState == FOLLOW_THE_PATH) {
    if (IsDamaged()) LifeDetour();
  } else if (internalState == FINISHING_LINE_LIFE) {
    LifeTripOver(IN_ROUTE);
  }
}

void cAIVehicle::ItemsGetAway() {
  if (internalState == FOLLOW_THE_PATH_WITH_SHOOT_CM) {
    if (IsDamaged()) LifeDetour();
  } else if (internalState == FINISHING_LINE_LIFE) {
    // Unlike the other life trips, this one does not return to the state it began in: a fleeing
    // ship that has got its life goes back to fighting.
    LifeTripOver(FIGHTING);
  }
}

void cAIVehicle::ItemsGetAwayStop() {
  if (internalState == FOLLOW_THE_PATH_WITH_SHOOT_CM) {
    if (IsDamaged()) LifeDetour();
  } else if (internalState == FINISHING_LINE_LIFE) {
    LifeTripOver(GET_AWAY_STOP);
  }
}

// ---- Flight --------------------------------------------------------------

bool cAIVehicle::Within(float distance) const {
  // Measures along each axis, so the region is a cube: an offset of 900 on all three axes is
  // within 1000, though the ships are about 1559 apart. Without an objective the answer is false.
  Entity* target = const_cast<EntityLink&>(objective).Get();
  if (!target) return false;
  const Vector3& a = ship->GetPosition();
  const Vector3& b = target->GetPosition();
  return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < distance && std::fabs(a.z - b.z) < distance;
}

void cAIVehicle::TickGetAway() {
  if (internalState != FOLLOW_THE_PATH_WITH_SHOOT_CM || !objective.Get()) return;
  if (!Within(gvDistNotGetAwayAI.value)) {
    // Damage is counted anew from here; with the old reference the ship could flee again as soon
    // as it resumed the fight.
    lifeReference = ship->Life;
    VehicleRequest q;
    q.objective = objective.Get();
    ForceState(FIGHTING, q);
  } else if (behaviour.CONTROL_BOOST_GET_AWAY) {
    // Boost is allowed just while the objective is close enough to press the ship.
    control->SetBoostAllowed(Within(gvDistGetAwayBoostAI.value));
  }
}

void cAIVehicle::TickGetAwayStop() {
  Entity* target = objective.Get();
  if (!target) return;
  Vector3 hit;
  // A hit on the map between the two ships means that the objective cannot see this one.
  auto outOfSight = [&] { return GraphMap::Current().LineHit(ship->GetPosition(), target->GetPosition(), hit); };
  switch (internalState) {
  case STOPPED:
    // The hiding place is no longer hidden, so the flight starts again.
    if (!outOfSight()) {
      VehicleRequest q;
      q.radius = gvRadiusObjectiveInRoute.value;
      q.boost = behaviour.CONTROL_BOOST_GET_AWAY != 0;
      SetInternalState(FOLLOW_THE_PATH_WITH_SHOOT_CM, q, AwayFromObjective(), false);
    }
    break;
  case FINISHING_LINE_LIFE: control->SetBoostAllowed(Within(gvDistGetAwayBoostAI.value)); break;
  case FOLLOW_THE_PATH_WITH_SHOOT_CM:
    if (!Within(stopDistance)) {
      // Stopping takes both distance and cover; a ship far enough away but still in view keeps
      // flying.
      if (outOfSight()) SetInternalState(STOPPED);
    } else {
      control->SetBoostAllowed(behaviour.CONTROL_BOOST_GET_AWAY != 0 && Within(gvDistGetAwayBoostAI.value));
    }
    break;
  default: break;
  }
}

// ---- Item searches -------------------------------------------------------

Entity* cAIVehicle::NearestLifeItem(float* distance, std::string* name, Entity* exclude) {
  return NearestListedItem(
      ship->GetPosition(), exclude, distance, name,
      [](cInfItem& items, cInfItem::Iterator* it) { return items.GetFirstLife(it); },
      [](cInfItem& items, cInfItem::Iterator* it) { return items.GetNextLife(it); });
}

Entity* cAIVehicle::NearestAmmoItem(int type, float* distance, std::string* name, Entity* exclude) {
  return NearestListedItem(
      ship->GetPosition(), exclude, distance, name,
      [type](cInfItem& items, cInfItem::Iterator* it) { return items.GetFirstAmmo(type, it); },
      [type](cInfItem& items, cInfItem::Iterator* it) { return items.GetNextAmmo(type, it); });
}

Entity* cAIVehicle::ChooseAmmoItem(float* distance, std::string* name, Entity* exclude, float rangeDistance) {
  // The comparison below is strict, so at equal distances the type listed earlier wins.
  static const int kOrder[] = {0, 2, 1};
  int chosen = -1;
  Entity* chosenItem = nullptr;
  for (int type : kOrder) {
    const AmmoDesc* desc = g_World ? g_World->Weapons().Ammo(type) : nullptr;
    // Leaves out a type whose owned weapons do not suit the range, and one whose ammunition is
    // already at its maximum.
    if (!desc || !shoot->WeaponGroupInRange(type, rangeDistance) || ship->Weapons().GetAmmo(type) >= desc->Max)
      continue;
    Entity* e = NearestAmmoItem(type, &ammoDistances[type], &ammoNames[type], exclude);
    if (e && (chosen < 0 || ammoDistances[type] < ammoDistances[chosen])) {
      chosen = type;
      chosenItem = e;
    }
  }
  if (chosen < 0) return nullptr;
  if (distance) *distance = ammoDistances[chosen];
  if (name) *name = ammoNames[chosen];
  // Records the stock of the chosen type, which callers copy to ammoAtLastChoice when the trip
  // begins.
  ammoAtChoice = ship->Weapons().GetAmmo(chosen);
  return chosenItem;
}

Entity* cAIVehicle::FindLifeItem(Entity* exclude) {
  // The search writes a name only on success. Clearing it keeps an earlier item from being taken
  // for the present goal, and ItemTaken is true for an empty name.
  lifeItemName.clear();
  return NearestLifeItem(nullptr, &lifeItemName, exclude);
}

Entity* cAIVehicle::FindAmmoItem(Entity* exclude, float rangeDistance) {
  ammoItemName.clear();
  return ChooseAmmoItem(nullptr, &ammoItemName, exclude, rangeDistance);
}

// Passes no name, so a question from outside does not disturb the item of a trip under way.
Entity* cAIVehicle::GetNearestItemLife() { return NearestLifeItem(nullptr, nullptr, nullptr); }
