/*
 * Turns a user's action values, or a received flags word, into the axes and triggers that steer a
 * ship. ReadUserInput runs once per frame and sets thrust and strafe first, because ReadTurn may
 * fill in a thrust left at zero. ReadWeapons then sets trigger 1 and the requested weapon, which
 * UpdateFireHold needs before it can stretch a tap or count towards leaving an empty weapon. The
 * rumble levels are sent last and then fade.
 */
#include "game/entities/Vehicle/VehicleControl.h"

#include "game/entities/AttributeAccess.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/input/ActionSet.h"
#include "game/input/Rumble.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

GVarFloat gvTgtRegenerationTime("TgtRegenerationTime", 2, 1, "After this time, the cycling list will be regenerated");
GVarFloat gvAttackerMarkTime("AttackerMarkTime", 2, 1,
                             "Before this time the attacker will be included in second place at the list\n");
GVarFloat gvTimeWSwitchNo("TimeWSwitchNo", 2, 2,
                          "time to auto switch the weapon if the fire button is pressed when no ammo.\n");
GVarFloat gvXtrTimeWSwitchNo("XtrTimeWSwitchNo", 2, 1,
                             "Additonal time to switch the weapon if no ammo when press fire event.");
GVarFloat gvVehicleCenterPadLock("VehicleCenterPadLock", 2, 0, "Vehicle control for pad controllers.");
GVarFloat gvVehicleCenterPadBounce("VehicleCenterPadBounce", 2, 0.75f, "Vehicle control for pad controllers.");
GVarFloat gvVehicleAttackModeMinDist(
    "VehicleAttackModeMinDist", 2, 15000,
    "If attack mode in the pad controller is pressed, minimal distance from objective (auto backwards)");
GVarFloat gvVehicleAttackModeMaxDist(
    "VehicleAttackModeMaxDist", 2, 20000,
    "If attack mode in the pad controller is pressed, minimal distance from objective (auto forwards)");

namespace {

constexpr float kPadPitchRange = 1.5707964f;
constexpr float kRumbleTime = 0.25f;

// The keys that ask for one weapon, and the GVars that say which it is.
const struct {
  int action;
  const GVarInt* weapon;
} kWeaponKeys[] = {{RACER_LASER, &gvLaserIDWeap}, {RACER_VULCAN, &gvVulcanIDWeap},
                   {RACER_DEVASTATOR, &gvDevastatorIDWeap}, {RACER_TESLA, &gvTeslaIDWeap},
                   {RACER_ATPC, &gvATPCIDWeap}, {RACER_SWARM, &gvSwarmIDWeap},
                   {RACER_INFERNO, &gvInfernoIDWeap}};

// The race's next waypoint names are the HUD's GVars: a build without them
// has no waypoint.
const char* WaypointGVar(const char* name) {
  const GVar* v = FindGVar(name);
  return v && v->kind == GVK_STRING ? static_cast<const GVarString*>(v)->Str() : "";
}

// The entity a user's race waypoint names, or null.
Entity* Waypoint(int user) {
  // User 1 has a waypoint variable of their own and falls back to the common one when it holds no
  // name.
  const char* name = user == 1 ? WaypointGVar("CurrentWaypointName2") : "";
  if (!*name) name = WaypointGVar("CurrentWaypointName");
  return *name ? g_World->FindEntity(name) : nullptr;
}

// The time one frame adds towards a switch away from a weapon out of ammo:
// the frame while its trigger is held, or a fixed penalty for a release.
float NoAmmoTime(bool held, bool wasHeld, float dt) {
  // With the default settings, a limit of 2 and a penalty of 1, two short taps on an empty weapon
  // are enough: each adds its held time plus 1, which passes 2.
  return held ? dt : wasHeld ? gvXtrTimeWSwitchNo.value : 0.0f;
}

float ClampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The Racer actions of one user; nothing is held before the sets exist.
struct Racer {
  int user;
  // A user outside the player range or an action past the end of the set gives null, which Value
  // and Pressed turn into 0 and false. A ship without a local user therefore reads as having no
  // keys held.
  const InputAction* Action(int action) const {
    cActionList& set = GetActionSet(SET_RACER);
    return user >= 0 && user < NUM_PLAYERS_SETS && action < set.Set.Count() ? &set.Set[action] : nullptr;
  }
  float Value(int action) const {
    const InputAction* a = Action(action);
    return a ? a->current[user] : 0;
  }
  bool Held(int action) const { return Value(action) > 0.5f; }
  bool Pressed(int action) const {
    const InputAction* a = Action(action);
    return a && a->Pressed(user);
  }
};

} // namespace

// The steps are 500, 1000, 1750, 3000 and back to 500. Ranges are compared rather than exact
// values, so a distance set by hand joins the cycle: 600 goes to 1750.
float NextCameraDistance(float distance) {
  if (distance <= 500) return 1000;
  if (distance <= 1000) return 1750;
  if (distance <= 1750) return 3000;
  return 500;
}

void VehicleControl::Reset() {
  // The constructor calls this too, so a control made before the world exists starts with weapon
  // 0.
  weapon = g_World ? g_World->Weapons().FirstWeapon() : 0;
  HRot = VRot = Acc = Str = VStr = 0;
  trigger1 = trigger2 = boost = targetKey = fireToggle = centreView = false;
  fireHold = lockTime = weaponSwitchTime = padBounce = 0;
  rumble1 = rumble2 = rumbleRate1 = rumbleRate2 = 0;
  directThrust = true;
}

void VehicleControl::SetWeapon(int index) {
  // Asking again for the same weapon must not cut short a shot in progress. A real change drops
  // both triggers and the rest of a tap, so these do not carry over to the new weapon.
  if (index == weapon) return;
  weapon = index;
  trigger1 = trigger2 = false;
  fireHold = 0;
}

void VehicleControl::SetRumble(float level, float duration) {
  rumble1 = level;
  // The level fades in a straight line: 0.8 over 0.4 seconds loses 2 per second. The lower bound
  // on the duration prevents a division by zero.
  rumbleRate1 = level / std::max(duration, 0.01f);
}

void VehicleControl::SetRumble2(float level, float duration) {
  rumble2 = level;
  rumbleRate2 = level / std::max(duration, 0.01f);
}

bool VehicleControl::GetSetFloat(const char* name, double* value, bool set) {
  float* field = IsAttribute(name, "Acc")    ? &Acc
                 : IsAttribute(name, "VStr") ? &VStr
                 : IsAttribute(name, "Str")  ? &Str
                 : IsAttribute(name, "HRot") ? &HRot
                 : IsAttribute(name, "VRot") ? &VRot
                                             : nullptr;
  if (!field) return false;
  if (!set) {
    *value = *field;
    return true;
  }
  // A value that is no number would spread through the whole flight.
  if (!std::isfinite(*value)) return false;
  *field = static_cast<float>(*value);
  return true;
}

void VehicleControl::ReadUserInput(Car& ship, float dt) {
  const int user = ship.GetUserIndex();
  const Racer in{user};
  // The thrust key last held past half way stays the one that is read, even when its value later
  // drops below half. With both held, RACER_FORWARD wins because it is tested second.
  if (in.Held(RACER_TRUSTUP)) directThrust = false;
  if (in.Held(RACER_FORWARD)) directThrust = true;
  Acc = in.Value(directThrust ? RACER_FORWARD : RACER_TRUSTUP) - in.Value(RACER_BACKWARD);
  boost = in.Held(RACER_BOOST);
  Str = in.Value(RACER_STRAFELEFT) - in.Value(RACER_STRAFERIGHT);
  VStr = in.Value(RACER_STRAFEDOWN) - in.Value(RACER_STRAFEUP);
  centreView = in.Held(RACER_CENTERVIEW);
  // While this key is held the direction keys strafe instead of turning. ReadTurn is skipped, so
  // its lock time has to be cleared here.
  if (in.Held(RACER_BOCKSTRAFE)) {
    lockTime = 0;
    HRot = VRot = 0;
    Str = in.Value(RACER_LEFT) - in.Value(RACER_RIGHT);
    VStr = in.Value(RACER_DOWN) - in.Value(RACER_UP);
  } else {
    ReadTurn(ship, dt, user);
  }
  ReadWeapons(ship, user);
  if (in.Pressed(RACER_SWITCHVIEW)) {
    GVarFloat& distance = user == 1 ? gvVehicleCamDist2 : gvVehicleCamDist;
    distance.value = NextCameraDistance(distance.value);
    if (ship.followCam) ship.followCam->CamDist = distance.value;
  }
  if (in.Pressed(RACER_TARGETNEXT)) ship.Targets().Cycle(true);
  if (in.Pressed(RACER_TARGETPREV)) ship.Targets().Cycle(false);
  if (in.Held(RACER_TARGETRETICLE)) ship.Targets().SelectAimed();
  targetKey = in.Held(RACER_TARGETRETICLE) || in.Held(RACER_TARGETNEXT);
  trigger2 = in.Held(RACER_CM);
  cWeaponManager& weapons = ship.Weapons();
  const int active = weapons.GetAcWeap();
  // A weapon counts as dry only once the requested weapon is also the active one, so a change
  // under way adds no switch time. The index is checked before it is used to ask about ammo.
  const bool dry = weapon == active && active >= 0 && active < weapons.NumWeapons() && !weapons.HasAmmoFor(active);
  if (UpdateFireHold(dry, dry && weapons.GetWeaponAmmo(active) <= 0, dt))
    SetWeapon(weapons.NextWeapon(gvLaserIDWeap.value));
  // The toggle flips on each press, so a press can still be noticed by comparing states after the
  // key has been released.
  if (in.Pressed(RACER_FIRE)) fireToggle = !fireToggle;
  // Sending before the fade lets a newly set level reach the pad at full strength once.
  SendRumble(ship);
  rumble1 = std::max(rumble1 - dt * rumbleRate1, 0.0f);
  rumble2 = std::max(rumble2 - dt * rumbleRate2, 0.0f);
}

void VehicleControl::ReadTurn(Car& ship, float dt, int user) {
  const Racer in{user};
  HRot = in.Value(RACER_RIGHT) - in.Value(RACER_LEFT);
  const float v = in.Value(RACER_UP) - in.Value(RACER_DOWN);
  // Done before the early return below, so that levelling starts at full strength when the key is
  // released with the stick at rest.
  if (centreView) padBounce = gvVehicleCenterPadBounce.value;
  // Without the pad lock, which is the default, the stick value is passed on as it is. The lock
  // modes below put an angle in VRot instead.
  if (user == -1 || gvVehicleCenterPadLock.value == 0) {
    lockTime = 0;
    VRot = v;
    return;
  }
  // The pad locks the aim on the current target, or else on the race's
  // next waypoint.
  Entity* lock = ship.Targets().IsBlocked() ? nullptr : g_World->FindEntity(ship.Targets().GetTarget());
  // A waypoint that is itself a Car is not marked, so it gets the distance keeping of attack mode
  // rather than steady forward thrust.
  bool toWaypoint = false;
  if (!lock) {
    lock = Waypoint(user);
    toWaypoint = lock && !lock->IsType("Car");
  }
  if (lock && centreView) {
    lockTime += dt;
    Vector3 d;
    // The vector runs from the target to the ship, and the wanted angles are taken from it;
    // swapping the operands would turn the ship the other way.
    d.Sub(ship.GetPosition(), lock->GetPosition());
    if (Acc == 0 && toWaypoint) {
      Acc = 1;
    } else if (Acc == 0 && lock->IsType("Car")) {
      // Attack mode keeps the ship between the two distances.
      const float dist = d.Length();
      // Thrust is filled in only when the user gives none. With the default distances, 12000 backs
      // away, 17000 holds and 25000 closes in.
      Acc = dist < gvVehicleAttackModeMinDist.value   ? -1.0f
            : dist > gvVehicleAttackModeMaxDist.value ? 1.0f
                                                      : 0.0f;
    }
    Vector3 own;
    ship.GetAng(own);
    const Vector3 want = DirToAngles(d);
    // The user's own stick is added to the correction, so it can still pull the nose off the
    // target.
    VRot = v + WrapAngle(want.x - own.x);
    HRot += WrapAngle(want.y - own.y);
    return;
  }
  lockTime = 0;
  // Full stick stands for a quarter turn of pitch.
  const float p = v * kPadPitchRange;
  if (p == 0 && HRot == 0) {
    // Levelling strength builds up only under thrust: with Acc and the lock value both 1 it takes
    // 0.75 seconds to reach the default limit. A ship at rest after a turn keeps its pitch.
    if (padBounce < gvVehicleCenterPadBounce.value) padBounce += dt * std::fabs(Acc) * gvVehicleCenterPadLock.value;
    else padBounce = gvVehicleCenterPadBounce.value;
    Vector3 own;
    ship.GetAng(own);
    // The correction is opposite to the ship's own pitch: 0.4 at a strength of 0.75 gives -0.3.
    VRot = (0 - own.x) * padBounce;
  } else {
    // Steering clears the strength, so levelling eases in afterwards instead of snapping the nose
    // back.
    padBounce = 0;
    VRot = p;
  }
}

void VehicleControl::ReadWeapons(Car& ship, int user) {
  const Racer in{user};
  cWeaponManager& weapons = ship.Weapons();
  trigger1 = in.Held(RACER_FIRE);
  // Stepping starts from the requested weapon, not the active one, so quick presses move on
  // several places while a change is still pending.
  if (in.Pressed(RACER_NEXTWEAPON)) SetWeapon(weapons.NextWeapon(weapon));
  if (in.Pressed(RACER_PREVWEAPON)) SetWeapon(weapons.PrevWeapon(weapon));
  // A weapon whose flags are zero cannot be requested. These keys come after next and previous and
  // override them when pressed in the same frame.
  for (const auto& key : kWeaponKeys)
    if (in.Pressed(key.action) && weapons.GetWeaponFlags(key.weapon->value) != 0) SetWeapon(key.weapon->value);
}

bool VehicleControl::UpdateFireHold(bool dry, bool empty, float dt) {
  if (!dry) {
    // A tap shorter than a step still fires: the trigger stays on a moment.
    if (trigger1) {
      fireHold = kFireHoldTime;
    } else {
      // With steps of 0.08 the hold of 0.2 falls to 0.12, 0.04 and 0, so the trigger stays on for
      // two steps after release.
      fireHold = std::max(fireHold - dt, 0.0f);
      trigger1 = fireHold > 0;
    }
    weaponSwitchTime = 0;
    return false;
  }
  // An empty weapon gets no stretched tap: trigger 1 must show the real key so that a release can
  // be seen against the previous state.
  fireHold = 0;
  weaponSwitchTime += NoAmmoTime(trigger1, prevTrigger1, dt);
  // Trigger 2 adds to the same timer, so holding both on a wholly empty weapon reaches the limit
  // in half the time.
  if (empty) weaponSwitchTime += NoAmmoTime(trigger2, prevTrigger2, dt);
  return weaponSwitchTime > gvTimeWSwitchNo.value;
}

void VehicleControl::SendRumble(Car& ship) {
  const int user = ship.GetUserIndex();
  const FCam* cam = ship.followCam;
  if (user < 0 || user >= NUM_PLAYERS_SETS || GetCurrentActionSet() != SET_RACER || !cam) return;
  // Being hit shakes the left motor for a moment, a camera quake harder;
  // the boost runs the right one.
  const float mark = gvAttackerMarkTime.value;
  // The hit fades from 1 to 0 over the mark time: with a mark of 1, a hit 0.25 seconds ago gives
  // 0.75. Later it turns negative and is clamped below, so it cannot weaken the weapon's rumble.
  float x = mark > 0 ? (ship.LastAttackTime() + mark - ship.Clock().GetTime()) / mark : 0.0f;
  if (cam->QuakeTime > 0.025f && 30 * cam->QuakeFactor > x) x = 50 * cam->QuakeFactor;
  const float y = ship.BoostFxLevel * 0.5f;
  GetRumble(user).Set(ClampUnit(rumble1) + ClampUnit(x), ClampUnit(rumble2) + ClampUnit(y), kRumbleTime);
}

// A toggle that differs from the stored one means a press took place, even if the held bit is
// already clear again. Trigger 1 is then forced on, and the new toggle is accepted only once the
// previous trigger state shows it on; accepting it earlier could lose a short tap.
void VehicleControl::ReadNetFlags(int flags) {
  const bool toggle = (flags & 0x8000) != 0;
  if (fireToggle == toggle) {
    trigger1 = (flags & 0x0001) != 0;
  } else {
    trigger1 = true;
    if (prevTrigger1) fireToggle = toggle;
  }
  trigger2 = (flags & 0x0002) != 0;
  // Thrust arrives only as full or none. If both bits of a pair are set, the first one tested
  // wins.
  Acc = (flags & 0x0100) ? 1.0f : (flags & 0x0200) ? -1.0f : 0.0f;
  Str = (flags & 0x0800) ? 1.0f : (flags & 0x0400) ? -1.0f : 0.0f;
}
