/*
 * Decides when a computer-flown ship fires and with which weapon, on two channels: trigger1 for
 * the attack weapon and trigger2 for countermeasures or the hook. SetShootState stores the target
 * link and both modes, and should come before the updates, which read them. UpdateShoot and
 * UpdateShootCM then check that the pilot's state and target still hold, run the fire law for the
 * mode, and reconsider the weapon. All of this works on the weapons table, whose kAttack and
 * kCountermeasure slots hold copies of the chosen rows. Random rolls are made on fixed ticks, so
 * the odds don't depend on the frame rate.
 */
#include "game/ai/Vehicle/AIVehicleShootControl.h"

#include "game/ai/AI.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/ATPC.h"
#include "game/entities/Vehicle/Weaps/Devastator.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/Weaps/Tesla.h"
#include "game/entities/Vehicle/Weaps/Vulcan.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

GVarString gvShowVehWeapAI("ShowVehWeapAI", 4, "", "Show Features Weapon vehicle.\n");
GVarFloat gvOffsetAngShootAI("OffsetAngShootAI", 4, 0.19634955f, "Offset angle to shoot.\n");
GVarFloat gvMinDistCMAI("MinDistCMAI", 4, 30000.0f, "Distance min. use contrameasure.\n");
GVarFloat gvShortDistShootAI("ShortDistShootAI", 4, 20000.0f, "Short Distance for weapons short distance.\n");
GVarFloat gvTimeShootAI("TimeShootAI", 4, 1.0f, "Time Continue Shooting.\n");
GVarFloat gvTimeShootCMAI("TimeShootCMAI", 4, 0.5f, "Time Continue Shooting CM.\n");
GVarFloat gvTimeChangeWeapAI("TimeChangeWeapAI", 4, 10.0f, "Time to change weapon.\n");
GVarFloat gvTimeChangeWeapCMAI("TimeChangeWeapCMAI", 4, 1.0f, "Time to change weapon CM.\n");

extern GVarFloat gvSwarmDistLimit; // "SwarmDistLimit"

namespace {

constexpr int kBullets = 0, kMissiles = 1, kEnergy = 2, kHookCharge = 3;
constexpr float kHookChargeFull = 100.0f;
// This table and the three below are indexed by weapon row and must keep the same order, starting
// at kLaser.
const char* const kRowNames[] = {"LASER", "VULCAN", "DEVASTATOR", "ATPC", "TESLA", "SWARM", "INFERNO"};
GVarInt* const kRowIndexVars[] = {&gvLaserIDWeap, &gvVulcanIDWeap, &gvDevastatorIDWeap, &gvATPCIDWeap,
                                  &gvTeslaIDWeap, &gvSwarmIDWeap, &gvInfernoIDWeap};
// The ammunition each row draws on. The laser has none, so its -1 must not be passed to Ammo.
constexpr int kRowAmmo[] = {-1, kBullets, kBullets, kEnergy, kEnergy, kMissiles, kMissiles};
constexpr int kRowClass[] = {0, 0, 0, 1, 0, 1, 1};
constexpr int kUpgradedVulcanClass = 2;

// A body's nose is local -z, turned here by its angles into world space.
Vector3 ForwardOf(Obj& body) {
  Vector3 angles, out;
  body.GetAng(angles);
  rotate_euler(out, Vector3{0, 0, -1}, angles);
  return out;
}

// unitFrom must already have length 1, since only the other vector is divided by its length. Two
// points in the same place give 0, as if aimed exactly.
float AngleTo(const Vector3& unitFrom, const Vector3& from, const Vector3& to) {
  Vector3 d;
  d.Sub(to, from);
  const float length = d.Length();
  if (length <= 0) return 0;
  return std::acos(std::clamp(Vector3::Dot(unitFrom, d) / length, -1.0f, 1.0f));
}

} // namespace

cAIVehicleShootControl::cAIVehicleShootControl(Car* ship, cAIVehicle* owner, const VehicleShootBehaviour* b)
    : agent(owner), entity(ship), control(ship ? &ship->Control() : nullptr), lifeSnapshot(ship ? ship->Life : 0) {
  if (!ship || !owner) {
    LogError("ERROR: Inicializaci\xf3n AI Vehicle Shoot Control. Entidad = NULL.\n");
    CheckText(ship && owner, "cAIVehicleShootControl_Fail_Entity_NULL");
  }
  const VehicleShootBehaviour defaults;
  // A null behaviour falls back to the default one. The second copy keeps the starting values
  // apart from shootBehav.
  shootBehav = b ? *b : defaults;
  shootBehavDefault = shootBehav;
  BuildWeaponTable();
}

Entity* cAIVehicleShootControl::TargetEntity() const { return target ? target->Get() : nullptr; }

float cAIVehicleShootControl::Ammo(int type) const { return entity->Weapons().GetAmmo(type); }

float cAIVehicleShootControl::MaxAmmo(int type) const {
  const AmmoDesc* desc = g_World ? g_World->Weapons().Ammo(type) : nullptr;
  return desc ? desc->Max : 0.0f;
}

// Gives 0 without a target, which passes the range tests as if the target were touching the ship.
// Callers for whom that matters check TargetEntity first.
float cAIVehicleShootControl::TargetDistance() const {
  Entity* e = TargetEntity();
  if (!e) return 0;
  Vector3 d;
  return d.Sub(e->GetPosition(), entity->GetPosition()).Length();
}

// The allowed angle is the fixed offset plus the angle the target's radius fills. With the default
// offset, a radius of 500 at 5000 units gives 0.196 + 0.100 = 0.296 rad, about 17 degrees, so near
// or large targets need less exact aim.
bool cAIVehicleShootControl::InFireCone() const {
  Entity* e = TargetEntity();
  if (!e) return false;
  const float distance = TargetDistance();
  Obj* body = dynamic_cast<Obj*>(e);
  const float aimCone = std::atan2(body ? body->GetRadius() : 0.0f, distance);
  return AngleTo(ForwardOf(*entity), entity->GetPosition(), e->GetPosition()) < gvOffsetAngShootAI.value + aimCone;
}

int cAIVehicleShootControl::RowOf(int weaponIndex) const {
  // An empty slot has index -1; returning early keeps it from matching a row whose own index is
  // also negative.
  if (weaponIndex < 0) return -1;
  for (int row = kLaser; row <= kInferno; ++row)
    if (weapons[row].index == weaponIndex) return row;
  return -1;
}

// Reads ownership and upgrades again for the real weapon rows. The copies in kAttack and
// kCountermeasure are left alone, so after a change of weapons RefreshWeapons has to choose again.
void cAIVehicleShootControl::BuildWeaponTable() {
  cWeaponManager& manager = entity->Weapons();
  for (int row = kLaser; row <= kInferno; ++row) {
    WeaponEntry& w = weapons[row];
    w.index = kRowIndexVars[row]->value;
    w.owned = manager.GetWeaponFlags(w.index) != 0;
    if (w.owned) {
      w.level = manager.GetUpgrade(w.index);
      // A Vulcan at level 2 gets its own class, which ChooseWeapon and the range tests use to let
      // it count as a long-range weapon as well.
      w.weaponClass = row == kVulcan && w.level == 2 ? kUpgradedVulcanClass : kRowClass[row];
    }
  }
}

bool cAIVehicleShootControl::RefreshWeapons() {
  BuildWeaponTable();
  // Without a target there is no distance to choose by, so both slots keep their earlier weapon
  // and the caller gets false.
  if (!TargetEntity()) return false;
  ChooseWeapon(true);
  ChooseCMWeapon();
  return true;
}

float cAIVehicleShootControl::GetWeaponAmmo(int weaponIndex) const {
  const int row = RowOf(weaponIndex);
  // The laser and an unknown weapon both give 0. ReconsiderWeapon therefore treats the laser as
  // empty and chooses again on each tick, so the ship leaves it soon after a weapon with
  // ammunition comes into range.
  return row > kLaser ? Ammo(kRowAmmo[row]) : 0.0f;
}

void cAIVehicleShootControl::GetWeaponName(int weaponIndex, char* buffer, int size) const {
  const int row = RowOf(weaponIndex);
  std::snprintf(buffer, size_t(size), "%s", row >= 0 ? kRowNames[row] : "NONE");
}

bool cAIVehicleShootControl::IsInfernoUsable(float distance) {
  return weapons[kInferno].owned && distance < gvInfernoDistLimit.value &&
         Ammo(kMissiles) > float(gvInfernoAmmoCost.value);
}

// Tells whether an ammunition group has an owned weapon suited to the distance. It splits at
// gvShortDistShootAI alone and looks neither at each weapon's own limit nor at the ammunition
// left. Missiles count only beyond the split.
bool cAIVehicleShootControl::WeaponGroupInRange(int group, float distance) const {
  auto owned = [this](int row) { return weapons[row].owned; };
  if (distance < gvShortDistShootAI.value)
    return (group == 0 && (owned(kVulcan) || owned(kDevastator))) || (group == 2 && owned(kTesla));
  return (group == 0 && owned(kVulcan) && weapons[kVulcan].weaponClass == kUpgradedVulcanClass) ||
         (group == 1 && (owned(kSwarm) || owned(kInferno))) || (group == 2 && owned(kATPC));
}

bool cAIVehicleShootControl::GroupOwned(int group) const {
  // Starts after the laser, which belongs to no ammunition group.
  for (int row = kVulcan; row <= kInferno; ++row)
    if (kRowAmmo[row] == group && weapons[row].owned) return true;
  return false;
}

// Adds Ammo or MaxAmmo over the groups the test accepts. Going by group, not by weapon, counts
// shared ammunition once: a Vulcan and a Devastator drawing on 200 bullets add 200, not 400.
template <class Counts>
float cAIVehicleShootControl::SumGroups(float (cAIVehicleShootControl::*amount)(int) const, Counts counts) const {
  float sum = 0;
  for (int group : {kBullets, kMissiles, kEnergy})
    if (counts(group)) sum += (this->*amount)(group);
  return sum;
}

float cAIVehicleShootControl::GetAmmoInRange(float distance) const {
  return SumGroups(&cAIVehicleShootControl::Ammo, [&](int g) { return WeaponGroupInRange(g, distance); });
}

float cAIVehicleShootControl::GetMaxAmmoInRange(float distance) const {
  return SumGroups(&cAIVehicleShootControl::MaxAmmo, [&](int g) { return WeaponGroupInRange(g, distance); });
}

float cAIVehicleShootControl::GetAmmoTotal() const {
  return SumGroups(&cAIVehicleShootControl::Ammo, [&](int g) { return GroupOwned(g); });
}

float cAIVehicleShootControl::GetMaxAmmoTotal() const {
  return SumGroups(&cAIVehicleShootControl::MaxAmmo, [&](int g) { return GroupOwned(g); });
}

bool cAIVehicleShootControl::WeaponInRange(int weaponIndex) {
  const int row = RowOf(weaponIndex);
  const float d = TargetDistance();
  switch (row) {
  case kLaser: return d < gvLaserDistLimit.value;
  case kVulcan:
    return d < gvVulcanDistLimit.value || (weapons[kVulcan].weaponClass == kUpgradedVulcanClass &&
                                           d < gvVulcanDistLimitUPG.value);
  case kDevastator: return d < gvDevastatorDistLimit.value;
  case kATPC: return d < gvATPCRange.value;
  case kTesla: return d < gvTeslaDistLimit.value;
  case kSwarm: return d < gvSwarmDistLimit.value;
  case kInferno: return IsInfernoUsable(d);
  // An empty attack slot ends here, so ReconsiderWeapon looks for a new weapon.
  default: return false;
  }
}

// True as soon as one owned weapon's group holds the share f of its maximum: with f = 0.5 and a
// maximum of 200, 100 is enough. An Inferno that can be fired now passes whatever f is.
bool cAIVehicleShootControl::HasAmmoFraction(float f) {
  const auto owned = [&](int row) { return weapons[row].owned; };
  if ((owned(kVulcan) || owned(kDevastator)) && Ammo(kBullets) >= f * MaxAmmo(kBullets)) return true;
  if (owned(kSwarm) && Ammo(kMissiles) >= f * MaxAmmo(kMissiles)) return true;
  if (IsInfernoUsable(TargetDistance())) return true;
  return (owned(kTesla) || owned(kATPC)) && Ammo(kEnergy) >= f * MaxAmmo(kEnergy);
}

// Copies a row into a slot and tells the ship's control to switch to it; a negative row empties
// the slot. The copy is a snapshot and doesn't follow later changes to the row.
void cAIVehicleShootControl::Select(int row, int copyTo) {
  if (row < 0) {
    weapons[copyTo] = WeaponEntry();
    return;
  }
  weapons[copyTo] = weapons[row];
  if (weapons[row].index != -1) control->SetWeapon(weapons[row].index);
}

// Returns whether a weapon with ammunition is in range. The laser fallback doesn't count, so a
// ship can get false and still have its laser selected. With select false nothing is changed.
bool cAIVehicleShootControl::ChooseWeapon(bool select) {
  const float d = TargetDistance();
  const auto has = [&](int row, int ammo) { return weapons[row].owned && Ammo(ammo) > 0; };
  // Sized for the most entries the tests below can add. An upgraded Vulcan may stand in both
  // lists.
  int shortList[3], longList[4];
  int nShort = 0, nLong = 0;
  if (has(kVulcan, kBullets) && d < gvVulcanDistLimit.value) shortList[nShort++] = kVulcan;
  if (has(kDevastator, kBullets) && d < gvDevastatorDistLimit.value) shortList[nShort++] = kDevastator;
  if (has(kTesla, kEnergy) && d < gvTeslaDistLimit.value) shortList[nShort++] = kTesla;
  if (has(kVulcan, kBullets) && weapons[kVulcan].weaponClass == kUpgradedVulcanClass &&
      d < gvVulcanDistLimitUPG.value)
    longList[nLong++] = kVulcan;
  if (has(kSwarm, kMissiles) && d < gvSwarmDistLimit.value) longList[nLong++] = kSwarm;
  if (IsInfernoUsable(d)) longList[nLong++] = kInferno;
  if (has(kATPC, kEnergy) && d < gvATPCRange.value) longList[nLong++] = kATPC;
  if (select) {
    int taken = -1;
    const bool isShort = d < gvShortDistShootAI.value;
    const int* first = isShort ? shortList : longList;
    const int* second = isShort ? longList : shortList;
    const int nFirst = isShort ? nShort : nLong, nSecond = isShort ? nLong : nShort;
    // Picks at random from the list that suits the distance, then from the other, then the laser
    // if it reaches. At 15000 units with the default 20000 split, the short list goes first. If
    // nothing fits, taken stays -1 and the slot is emptied.
    if (nFirst > 0) taken = first[Random15() % nFirst];
    else if (nSecond > 0) taken = second[Random15() % nSecond];
    else if (d < gvLaserDistLimit.value) taken = kLaser;
    Select(taken, kAttack);
  }
  return nShort + nLong > 0;
}

void cAIVehicleShootControl::ChooseCMWeapon() {
  // Finds one weapon for a group, preferring a over b, or -1 if the group is out of ammunition or
  // neither is owned.
  const auto pick = [&](int a, int b, int ammo) {
    if (Ammo(ammo) <= 0) return -1;
    return weapons[a].owned ? a : weapons[b].owned ? b : -1;
  };
  const int bullet = pick(kVulcan, kDevastator, kBullets);
  const int missile = pick(kSwarm, kInferno, kMissiles);
  const int energy = pick(kATPC, kTesla, kEnergy);
  if (bullet < 0 && missile < 0 && energy < 0) {
    weapons[kCountermeasure] = WeaponEntry();
    return;
  }
  const int u = Random15() % 101;
  const VehicleShootBehaviour& b = shootBehav;
  int chosen = -1;
  // One roll from 0 to 100 is set against running sums. With USE_PERC_SONIC 30 and USE_PERC_CLOUD
  // 50, 0 to 30 takes the missile, 31 to 80 the bullet weapon, and the rest the energy weapon if
  // its share is above 0. The group drawn may have no weapon; the slot is then emptied and
  // ReconsiderCMWeapon tries again.
  if (b.USE_PERC_SONIC > 0 && u <= b.USE_PERC_SONIC) chosen = missile;
  else if (b.USE_PERC_CLOUD > 0 && u <= b.USE_PERC_SONIC + b.USE_PERC_CLOUD) chosen = bullet;
  else if (b.USE_PERC_ELECTRO > 0) chosen = energy;
  Select(chosen, kCountermeasure);
}

void cAIVehicleShootControl::GetShootState(int& s, int& cm, bool& hook) const {
  s = shootMode;
  cm = cmMode;
  hook = hookFlag;
}

// Starts both channels afresh for new modes. Asking for the hook without a live target zeroes both
// modes and returns false; other calls return true, even without a target.
bool cAIVehicleShootControl::SetShootState(int s, int cm, bool hook) {
  EntityLink* link = agent->GetObjectiveLink();
  bool result = true;
  if ((!link || !link->Get()) && hook) {
    s = cm = 0;
    result = false;
  }
  // Keeps the link, not the entity, so TargetEntity asks it anew each time.
  target = link;
  hookFlag = hook;
  shootMode = s;
  cmMode = cm;
  shootTime = cmTime = 0;
  // The change timers start at their limit, so the first reconsideration chooses again instead of
  // waiting a full period.
  changeTime = gvTimeChangeWeapAI.value;
  cmChangeTime = gvTimeChangeWeapCMAI.value;
  // Damage taken before this point must not count as a fresh hit.
  lifeSnapshot = entity->Life;
  if (shootMode == SHOOT_NONE) control->trigger1 = false;
  else if (shootMode == SHOOT_TARGET) ChooseWeapon(true);
  if (cmMode == CM_NONE) control->trigger2 = false;
  else if (cmMode == WITH_SHOOT_CM_HOOK) Select(kLaser, kCountermeasure);
  else if (cmMode == WITH_SHOOT_CM) ChooseCMWeapon();
  return result;
}

// Aimed fire needs a live, active target. When it is gone the pilot is told through ObjectiveDied,
// and false makes UpdateShoot stop before the fire law runs.
bool cAIVehicleShootControl::CheckIntensiveShoot() {
  if (shootMode != SHOOT_TARGET) return true;
  Entity* e = TargetEntity();
  if (e && e->IsActive()) return true;
  LogError("OBJECTIVE_DIED - cAIVehicleShootControl::CheckIntensiveShoot - Entidad: %s - State: %d - StateIntern: "
           "%d\n",
           entity->GetName(), agent->GetCurrentState(), agent->GetInternalState());
  agent->OnEvent(ObjectiveDied);
  return false;
}

bool cAIVehicleShootControl::CheckIntensiveShootCM() {
  // The hook mode needs a target only when hookFlag is set; without it the hook may be used with
  // none.
  const bool watched = cmMode == WITH_SHOOT_CM || (cmMode == WITH_SHOOT_CM_HOOK && hookFlag);
  if (!watched) return true;
  Entity* e = TargetEntity();
  if (e && e->IsActive()) return true;
  if (cmMode == WITH_SHOOT_CM)
    LogError("OBJECTIVE_DIED - cAIVehicleShootControl::CheckIntensiveShootCM - WITH_SHOOT_CM -Entidad: %s - State: "
             "%d - StateIntern: %d\n",
             entity->GetName(), agent->GetCurrentState(), agent->GetInternalState());
  else
    LogError("OBJECTIVE_DIED - cAIVehicleShootControl::CheckIntensiveShootCM - WITH_SHOOT_CM_HOOK - Entidad: %s - "
             "State: %d - StateIntern: %d\n",
             entity->GetName(), agent->GetCurrentState(), agent->GetInternalState());
  agent->OnEvent(ObjectiveDied);
  return false;
}

void cAIVehicleShootControl::UpdateShoot(float step) {
  if (gvNotShootAI.value != 0) {
    control->trigger1 = false;
    return;
  }
  // Right after a state change the checks are skipped for one update. Otherwise UpdateState must
  // succeed first, and only then is the target checked.
  if (!agent->StateChanged() && (!agent->UpdateState() || !CheckIntensiveShoot())) return;
  // The fire laws and timers below read dt from the member, so it has to be set before them.
  dt = step;
  if (shootMode == SHOOT_NONE) control->trigger1 = false;
  else if (shootMode == SHOOT_TARGET) {
    FireControl();
    ReconsiderWeapon();
  }
}

void cAIVehicleShootControl::UpdateShootCM(float step) {
  if (gvNotShootAI.value != 0) {
    control->trigger2 = false;
    return;
  }
  if (!agent->StateChanged() && (!agent->UpdateState() || !CheckIntensiveShootCM())) return;
  dt = step;
  if (cmMode == CM_NONE) control->trigger2 = false;
  else if (cmMode == WITH_SHOOT_CM) {
    FireControlCM();
    ReconsiderCMWeapon();
  } else if (cmMode == WITH_SHOOT_CM_HOOK) {
    HookControl();
  }
}

void cAIVehicleShootControl::FireControl() {
  if (weapons[kAttack].index == -1) {
    control->trigger1 = false;
    lifeSnapshot = entity->Life;
    return;
  }
  shootTime += dt;
  if (!agent->IsDirect()) {
    control->trigger1 = false;
    return;
  }
  // Ends a burst after gvTimeShootAI seconds, counted from the moment DecideFire pulled the
  // trigger. With a cadence of 0 there is no such limit.
  if (control->trigger1 && shootBehav.CADENCE_SHOOT > 0 && shootTime > gvTimeShootAI.value) {
    control->trigger1 = false;
    return;
  }
  // A hit is remembered in hitFlag because this update may contain no tick. The two returns above
  // leave lifeSnapshot untouched, so damage taken meanwhile is still noticed here later.
  if (entity->Life < lifeSnapshot) hitFlag = true;
  aimTick.Step(dt);
  float length;
  while (aimTick.Expired(&length)) {
    if (!InFireCone()) control->trigger1 = false;
    else if (!control->trigger1) DecideFire();
  }
  lifeSnapshot = entity->Life;
}

void cAIVehicleShootControl::DecideFire() {
  const int row = RowOf(weapons[kAttack].index);
  const int cadence = shootBehav.CADENCE_SHOOT;
  int c;
  if (row == kLaser || row == kVulcan || row == kDevastator || row == kTesla) {
    // The chance per tick is one in (cadence + 1) * attackMultiplier: cadence 4 with multiplier 1
    // fires on average every fifth tick. Cadence 0 fires at once.
    c = cadence == 0 ? 0 : Random15() % ((cadence + 1) * attackMultiplier);
  } else if (row == kSwarm || row == kATPC || row == kInferno) {
    int factor = 4;
    if (Obj* body = dynamic_cast<Obj*>(TargetEntity()))
      if (AngleTo(ForwardOf(*body), body->GetPosition(), entity->GetPosition()) <= shootBehav.ANG_ATTACK) factor = 2;
    c = cadence == 0 ? 0 : Random15() % ((cadence + 1) * attackMultiplier * factor);
  } else {
    return;
  }
  int e = 1;
  if (hitFlag && shootBehav.COUNTERATTACK > 0) {
    // Each remembered hit buys a single extra roll. A COUNTERATTACK of 0.5 gives one chance in 5 /
    // 0.5 = 10; 1 or more fires back for certain and avoids the division by zero.
    hitFlag = false;
    if (shootBehav.COUNTERATTACK >= 1.0f) e = 0;
    else e = Random15() % std::max(1, int(5.0f / (1.0f - shootBehav.COUNTERATTACK)));
  }
  if (c == 0 || e == 0) {
    control->trigger1 = true;
    shootTime = 0;
  }
}

void cAIVehicleShootControl::FireControlCM() {
  if (weapons[kCountermeasure].index == -1) return;
  cmTime += dt;
  const int cadence = shootBehav.CADENCE_SHOOT_CM;
  if (control->trigger2 && cadence > 0 && cmTime > gvTimeShootCMAI.value) {
    control->trigger2 = false;
    return;
  }
  cmTick.Step(dt);
  float length;
  while (cmTick.Expired(&length)) {
    // An evading ship may release countermeasures without aiming; otherwise the target must be in
    // the fire cone, and in both cases nearer than gvMinDistCMAI. When this fails, only a cadence
    // of 0 lets go at once; other cadences run out their gvTimeShootCMAI.
    if (TargetDistance() >= gvMinDistCMAI.value || (!agent->GetControl()->IsEvading() && !InFireCone())) {
      if (cadence == 0) control->trigger2 = false;
    } else if (cadence == 0 || Random15() % ((cadence + 1) * cmMultiplier) == 0) {
      control->trigger2 = true;
      cmTime = 0;
    }
  }
}

void cAIVehicleShootControl::HookControl() {
  cmTick.Step(dt);
  float length;
  while (cmTick.Expired(&length)) {
    const float charge = Ammo(kHookCharge);
    // Starting the hook takes more than a full charge value of 100, but once held it may run down
    // to 1. This gap keeps it from switching on and off as the charge recovers.
    const bool charged = (control->trigger2 && charge > 1) || charge > kHookChargeFull;
    Entity* e = TargetEntity();
    if (control->trigger2 && hookFlag) {
      const char* shotTarget = entity->Weapons().GetTargetName();
      // Lets go if the hook has caught a point or something whose name isn't the target's. The
      // next start then needs the full charge again.
      if (entity->Weapons().GetTargetPoint() ||
          (shotTarget && shotTarget[0] && (!e || std::strcmp(shotTarget, e->GetName()) != 0))) {
        control->trigger2 = false;
        continue;
      }
    }
    Vector3 d;
    if (!charged) control->trigger2 = false;
    else if (hookFlag && e && d.Sub(e->GetPosition(), entity->GetPosition()).LengthSq() >=
                                  gvHookRange.value * gvHookRange.value)
      control->trigger2 = false;
    else {
      // Both flags are set together, so comparing them shows no new press.
      control->trigger2 = control->prevTrigger2 = true;
      shootTime = 0;
    }
  }
}

void cAIVehicleShootControl::ReconsiderWeapon() {
  changeTime += dt;
  changeTick.Step(dt);
  float length;
  while (changeTick.Expired(&length)) {
    const int index = weapons[kAttack].index;
    // Keeps the weapon only while it reaches the target, its time isn't up and it has ammunition.
    if (WeaponInRange(index) && changeTime < gvTimeChangeWeapAI.value && GetWeaponAmmo(index) != 0) continue;
    ChooseWeapon(true);
    // The timer restarts only if something was found; with an empty slot the search repeats on
    // each tick.
    if (weapons[kAttack].index != -1) changeTime = 0;
  }
}

void cAIVehicleShootControl::ReconsiderCMWeapon() {
  cmChangeTime += dt;
  changeTick.Step(dt);
  float length;
  while (changeTick.Expired(&length)) {
    // Unlike the attack weapon, range isn't tested here; FireControlCM checks the distance before
    // firing.
    if (GetWeaponAmmo(weapons[kCountermeasure].index) != 0 && cmChangeTime < gvTimeChangeWeapCMAI.value) continue;
    ChooseCMWeapon();
    if (weapons[kCountermeasure].index != -1) cmChangeTime = 0;
  }
}

void cAIVehicleShootControl::DebugPrint() {
  if (!gvShowVehWeapAI.Str()[0] || strcasecmp(gvShowVehWeapAI.Str(), entity->GetName()) != 0) return;
  // Holds the longest row name, and GetWeaponName cuts anything longer to the size it is given.
  char name[16];
  GetWeaponName(weapons[kAttack].index, name, sizeof name);
  EngineDebugText(2, 10, 10, 0, 0xFFFFFF, "ENTIDAD: %s", entity->GetName());
  EngineDebugText(2, 10, 30, 0, 0xFFFF00, "Weapon Act.: %s", name);
  EngineDebugText(2, 10, 50, 0, 0xFFFF00, "Ammo: %f", double(GetWeaponAmmo(weapons[kAttack].index)));
}
