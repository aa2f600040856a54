// The Tesla, a short-range lightning gun that fires every 0.05 s while the
// trigger is held. It hits at once along the aimed ray; its cone shrinks
// toward a least width while it holds nothing and every shown hit on a ship
// widens it again. One pooled lightning effect per firing spell follows the
// ship's beam flag.
#include "game/entities/Vehicle/Weaps/Tesla.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/world/FX/Weapons/TeslaLightning.h"
#include "game/world/World.h"

#include <algorithm>

using namespace weapon_callbacks;
using namespace weapon_shots;

// Angles in this block are degrees and become radians through kTeslaDegree where they are used;
// times of narrowing and widening are for the full span between the least and the widest cone.
GVarFloat gvTeslaHitForce("TeslaHitForce", 0, 500000.0f, "The force that have a single tesla shoot");
GVarFloat gvTeslaMinAngRange("TeslaMinAngRange", 0, 3.0f, "The minimun angle range (no hit case at tesla)");
GVarFloat gvTeslaMinAngRangePad("TeslaMinAngRangePad", 0, 10.0f,
                                "The minimun angle range (no hit case at tesla)  Pad Controller");
GVarFloat gvTeslaMaxAngRange("TeslaMaxAngRange", 0, 20.0f, "The maximun angle range (hit case at tesla)");
GVarFloat gvTeslaMaxAngRangePad("TeslaMaxAngRangePad", 0, 40.0f,
                                "The maximun angle range (hit case at tesla) Pad Controller");
GVarFloat gvTeslaAmmoCost("TeslaAmmoCost", 0, 0.5f, "Cost Per hit at tesla");
GVarFloat gvTeslaDownRangeTime("TeslaDownRangeTime", 0, 0.5f, "Time to the max to the min ang range if not hit (tesla)");
GVarFloat gvTeslaDownRangeTimePad("TeslaDownRangeTimePad", 0, 2.0f,
                                  "Time to the max to the min ang range if not hit (tesla) Pad Controller");
GVarFloat gvTeslaUpRangeTime("TeslaUpRangeTime", 0, 0.25f, "Time to the min to the max ang range if not hit (tesla)");
GVarString gvTeslaShootFile("TeslaShootFile", 0, "Models/Weapons/Tesla/Shoot.M3D", "default shoot model for the Tesla");
GVarFloat gvTeslaMinAngRangeUpg("TeslaMinAngRangeUpg", 0, 10.0f,
                                "The minimun angle range with upgrade (no hit case at tesla)");
GVarFloat gvTeslaMinAngRangeUpgPad("TeslaMinAngRangeUpgPad", 0, 17.0f,
                                   "The minimun angle range with upgrade (no hit case at tesla) Pad Controller");
GVarFloat gvTeslaTrackForce("TeslaTrackForce", 0, 10000.0f,
                            "Traking force that have a single tesla shoot with upgrade (TN/Seg)");
GVarFloat gvTeslaDistLimit("TeslaDistLimit", 0, 15000.0f, "Distance limit shoots");

namespace {

// Pi divided by 180, so 3 degrees become about 0.0524 radians.
constexpr float kTeslaDegree = 0.017453292519943295f;
// This step is both the delay between shots and the time slice by which one hit widens the cone,
// so changing it alters the fire rate and keeps the widening per second the same.
constexpr float kTeslaStep = 0.05f;
constexpr int kTeslaBrakeLevel = 5;
constexpr int kTeslaWideLevel = 6;

// Pad tuning needs both the centre lock setting and a ship with a user index; a ship whose index
// is -1 gets the other values even with the setting on.
bool TeslaPad(Car* ship) { return gvVehicleCenterPadLock.value != 0 && ship->GetUserIndex() != -1; }

float TeslaDownTime(Car* ship) { return TeslaPad(ship) ? gvTeslaDownRangeTimePad.value : gvTeslaDownRangeTime.value; }

// Starts a firing spell with the cone at its plain least width and not moving. TeslaShotPrep later
// replaces LoAng by the width that fits the pad and the upgrade, but it relies on the HiAng
// written here, so the press must come before the first shot.
void TeslaCannonSetup(Car* ship) {
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Select;
  cannon.Speed = 0.7504916f;
  cannon.DistLimit = gvTeslaDistLimit.value;
  cannon.HiAng = (TeslaPad(ship) ? gvTeslaMaxAngRangePad.value : gvTeslaMaxAngRange.value) * kTeslaDegree;
  cannon.DeltaAng = 0;
  cannon.LoAng = gvTeslaMinAngRange.value * kTeslaDegree;
  cannon.SetAngLimit(gvTeslaMinAngRange.value * kTeslaDegree);
}

// Does what a shot needs before its ray: rumble, cone rate, sound and the delay to the next shot.
// Without ammunition it returns false before touching any of them, so no new delay is added.
// TeslaFire runs it on clients too.
bool TeslaShotPrep(Car* ship) {
  cWeaponManager& weapons = ship->Weapons();
  if (weapons.GetAmmo(gvTeslaIDAmmo.value) <= 0) return false;
  ship->Control().SetRumble(1.0f, 0.2f);
  const int level = weapons.GetUpgrade(gvTeslaIDWeap.value);
  const bool wide = level == kTeslaWideLevel;
  VehicleCannon& cannon = ship->Cannon();
  const float least = TeslaPad(ship) ? (wide ? gvTeslaMinAngRangeUpgPad.value : gvTeslaMinAngRangePad.value)
                                     : (wide ? gvTeslaMinAngRangeUpg.value : gvTeslaMinAngRange.value);
  cannon.LoAng = least * kTeslaDegree;
  // The cone narrows while the lightning holds nothing; a narrowing time of
  // 0 leaves it as it is.
  const float down = TeslaDownTime(ship);
  // The rate covers the whole span in the narrowing time: from 20 to 3 degrees in 0.5 gives -34
  // degrees per second. It is not cleared when a target is caught, so TeslaCreate has to make up
  // for it when it widens the cone.
  if (!*ship->HitQueue().GetTargetName() && down != 0) cannon.DeltaAng = -(cannon.HiAng - cannon.LoAng) / down;
  // This test stands before PlayWeaponSound so that it sees the slot as the previous shot left it;
  // sound 10 is then started once, ahead of the firing loop.
  if (weapons.GetWeaponSoundSlot() == -1) StartSound(ship->GetSndInterface(), ship, 10);
  weapons.PlayWeaponSound(level == kTeslaBrakeLevel ? 12 : 11);
  // On easy, an AI ship waits 0.15 instead of 0.05 and so fires a third as often.
  weapons.AddFireDelay(ship->GetAI() && IsEasyMode() ? 0.15f : kTeslaStep);
  return true;
}

// The hit pushes the target away, or at the braking upgrade holds a ship
// back against its own motion.
void TeslaPush(Car* ship, Entity* target, int n) {
  WithLife* body = Pushable(target);
  if (!body) return;
  // The type test must come before the cast below. A lifeless or unpushable target has already
  // left through the null test.
  if (ship->Weapons().GetUpgrade(gvTeslaIDWeap.value) == kTeslaBrakeLevel && body->IsType("Car")) {
    Car* braked = static_cast<Car*>(body);
    Vector3 d;
    braked->GetVel(d);
    // A ship at rest keeps a zero vector here, which avoids a division by zero and makes the
    // braking force below zero as well.
    if (d.LengthSq() > 0) d.Normalize(d);
    // The push outlasts the 0.05 between shots, so steady fire renews it before it runs out. Time
    // and force are assigned, not added, so repeated hits do not pile up.
    braked->PushTime = 0.3f;
    // The minus sign turns the force against the motion: two mounts at 10000 give 20000 backwards.
    braked->PushForce.Scale(d, -(static_cast<float>(n) * gvTeslaTrackForce.value));
    return;
  }
  // Dividing by the mass makes heavy bodies move less: 500000 over a mass of 1000 with two mounts
  // gives 1000.
  PushAway(ship, body, gvTeslaHitForce.value / body->Mass * static_cast<float>(n));
}

void TeslaPress(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "TeslaPress").Ship();
  if (!ship) return;
  TeslaCannonSetup(ship);
  // Clearing the flag lets the next TeslaCreate start a new lightning effect for this spell.
  ship->Weapons().SetTeslaActive(false);
}

void TeslaRelease(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "TeslaRelease").Ship();
  if (!ship) return;
  ship->Cannon().status = VehicleCannon::Off;
  // A zero rate stops the narrowing and also makes TeslaConeShare report 0, so the sight goes back
  // to rest. AngLimit stays as it is until the next press resets it.
  ship->Cannon().DeltaAng = 0;
  ship->Weapons().SetTeslaActive(false);
}

void TeslaFire(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "TeslaFire").Ship();
  if (!ship) return;
  // This runs ahead of the network test, so a client gets the rumble, sound and delay of its own
  // shots without waiting for the host.
  const bool ok = TeslaShotPrep(ship);
  const Vector3 aim{ship->Cannon().aimX, ship->Cannon().aimY, 0};
  Vector3 end;
  if (!IsNetClient()) {
    // With no mount to fire, the shot ends here and spends neither ammunition nor upgrade time.
    const int n = ship->Weapons().GetNumWeaps(gvTeslaIDWeap.value, true);
    if (n == 0) return;
    Entity* hit = AimRay(ship, aim, gvTeslaRange.value, end);
    RecordHit(ship, hit, end, 1);
    if (WithLife* target = AsLife(hit)) {
      TakeLife(target, n);
      // Damage is one point per mount. Ships are left out of the push here because TeslaCreate
      // pushes them when the hit is replayed.
      if (!target->IsType("Car")) TeslaPush(ship, target, n);
    }
    // Both costs are due whether or not the ray met something. Two mounts spend 1 of upgrade time
    // and, at the default cost, 1 of ammunition.
    SpendUpgradeTime(ship, gvTeslaIDWeap.value, 0.5f * static_cast<float>(n), kTeslaBrakeLevel, kTeslaWideLevel);
    SpendAmmo(ship, gvTeslaIDAmmo.value, static_cast<float>(n) * gvTeslaAmmoCost.value);
  } else if (ok && !*ship->HitQueue().GetTargetName()) {
    // A client's own lightning follows its aim over the map without
    // counting hits.
    Vector3 angles = aim;
    Entity* hit = nullptr;
    ship->AdjustAim(angles, gvTeslaRange.value, &hit);
    float distance = gvTeslaRange.value;
    ship->TraceRay(angles.x, angles.y, distance, end, &hit, 0);
    ship->HitQueue().AddHitAt(end, 0);
  }
}

void TeslaCreate(cAbstractFile* params) {
  char name[kNameSize], targetName[kNameSize];
  Vector3 hit;
  Car* ship = CallbackReader(params, "TeslaCreate").ShotReport(name, hit, targetName);
  if (!ship) return;
  cWeaponManager& weapons = ship->Weapons();
  // The old state must be read before the flag is set, since it alone tells the first report of a
  // spell from the later ones.
  const bool wasOn = weapons.IsTeslaActive();
  weapons.SetTeslaActive(true);
  int n = 0;
  if (ship->GetModel()->HasModel()) {
    // Without a loaded model n stays 0, so no lightning is made and the push further down has no
    // force.
    n = weapons.GetNumWeaps(gvTeslaIDWeap.value, true);
    if (n > 0 && !wasOn) {
      ObjPool* pool = g_World->GetObjPool(gvTeslaShootFile.Str());
      PoolObject* lightning = pool->NewObject();
      lightning->life = 0;
      pool->Activate(lightning);
      // EffectAs can yield null, in which case the pooled object stays active but is given no
      // emitter.
      if (cFXTesla* fx = EffectAs<cFXTesla>(lightning, pool)) {
        fx->started = true;
        fx->SetEmitter(ship);
      }
    }
  }
  // An empty name means the ray met no target; a named entity that is gone or bears no life ends
  // the work in the same way.
  WithLife* target = *targetName ? AsLife(g_World->FindEntity(targetName)) : nullptr;
  if (!target) return;
  TeslaPush(ship, target, n);
  // Every shown hit widens the cone; a zero widening or narrowing time
  // adds nothing of its own.
  VehicleCannon& cannon = ship->Cannon();
  const float down = TeslaDownTime(ship);
  const float up = gvTeslaUpRangeTime.value;
  // The first term cancels the narrowing that goes on meanwhile, the second does the widening.
  // With 0.5 and 0.25 the rate is 2 + 4 = 6, so one hit adds 0.3 of the span, or 5.1 of 17
  // degrees.
  const float rate = (down != 0 ? 1 / down : 0) + (up != 0 ? 1 / up : 0);
  cannon.SetAngLimit(cannon.AngLimit + (cannon.HiAng - cannon.LoAng) * rate * kTeslaStep);
  // Integer division gives sound 0 for one or two mounts and 1 for three or four; n = 0 also gives
  // 0, because -1 / 2 is cut toward zero.
  target->FadeLoopSound(0.5f, (n - 1) / 2);
}

void TeslaFX(cAbstractFile* params) {
  const SightCall sight = ReadSight("TeslaFX", params);
  Car* ship = sight.ship;
  CrosshairMarks* marks = sight.marks;
  if (!marks) return;
  const float k = TeslaConeShare(ship->Cannon(), ship->Control().trigger1,
                                 ship->Weapons().GetUpgrade(gvTeslaIDWeap.value));
  // The marks grow from 20 at rest to 24 at the widest cone.
  marks->width = marks->height = 20 + 4 * k;
  // The first value runs from 191 at k = 0 to 255 at k = 1, so the remainder matters just for a
  // share beyond that range.
  marks->color = CannonColor((0xBF + static_cast<int>(64 * k)) % 256, static_cast<int>(255 * k));
  const float dt = sight.frameTime;
  // The spin follows the cone, 2.5 turns per second at full width; at a share of exactly 0 the
  // marks turn back to rest instead.
  if (k != 0) marks->rotation -= dt * k * 5 * 3.14159265f;
  else marks->rotation = SettleRotation(marks->rotation, 4 * 3.14159265f * dt);
}

// The names here are the same texts the functions hand to their readers, so a rename has to change
// both.
NativeCallback g_teslaCallbacks[] = {
    {"TeslaPress", TeslaPress}, {"TeslaRelease", TeslaRelease}, {"TeslaFire", TeslaFire},
    {"TeslaCreate", TeslaCreate}, {"TeslaFX", TeslaFX},
};

} // namespace

float TeslaConeShare(const VehicleCannon& cannon, bool triggerHeld, int upgrade) {
  const float span = cannon.HiAng - cannon.LoAng;
  // Both tests matter: a still cone counts as closed, and a zero span would divide by zero. With
  // limits 3 and 20 and a cone of 11.5 degrees the share is 8.5 / 17 = 0.5. Nothing is clamped
  // here, so the result stays within 0 to 1 just while AngLimit lies between LoAng and HiAng.
  float k = cannon.DeltaAng != 0 && span != 0 ? (cannon.AngLimit - cannon.LoAng) / span : 0;
  if (triggerHeld && upgrade == kTeslaWideLevel && k < 0.25f) k = 0.25f;
  return k;
}
