// The ATPC, a charged heavy shot from up to four mounts at once: a line
// from the convergence point to the aimed point whose touch and blast take
// life and push away everything bearing life near it; shown as a trail
// from the mounts, with camera shakes and a passing sound near player 0.
#include "game/entities/Vehicle/Weaps/ATPC.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/Check.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Weapons/ATPCShoot.h"
#include "game/world/World.h"

#include <algorithm>

using namespace weapon_callbacks;
using namespace weapon_shots;

GVarString gvATPCShootFile("ATPCShootFile", 0, "Models/Weapons/ATPC/Shoot.M3D", "effect pool of the ATPC shot");
GVarFloat gvATPCHitForce("ATPCHitForce", 0, 10000.0f, "push of a full ATPC hit");
GVarFloat gvATPCRange("ATPCRange", 0, 100000.0f, "ATPC aiming range");
GVarFloat gvATPCAmmoCost("ATPCAmmoCost", 0, 10.0f, "ATPC ammo per mount and shot");
GVarFloat gvATPCDelay("ATPCDelay", 0, 2.5f, "ATPC recharge time");
GVarFloat gvATPCUpgradeDelay("ATPCUpgradeDelay", 0, 1.75f, "ATPC recharge time (UPGRADE)");
GVarFloat gvATPCConvDist("ATPCConvDist", 0, 2000.5f, "ATPC convergence distance");
GVarFloat gvATPCExplosionRadius("ATPCExplosionRadius", 0, 1000.0f, "ATPC explosion radius");
GVarFloat gvATPCCapsuleSoundRadius("ATPCCapsuleSoundRadius", 0, 6000.0f, "ATPC passing sound radius");
GVarInt gvATPCMainDamage("ATPCMainDamage", 0, 20, "ATPC damage of a touch per mount");
GVarInt gvATPCExtraDamage("ATPCExtraDamage", 0, 10, "ATPC explosion damage per mount");
GVarString gvATPCHitSound("ATPCHitSound", 0, "ATPCImpact", "ATPC impact sound");
GVarFloat gvATPCHitSoundVol("ATPCHitSoundVol", 0, 1.0f, "ATPC impact sound volume");
GVarFloat gvATPCHitSoundAttIni("ATPCHitSoundAttIni", 0, 0.0f, "ATPC impact sound att ini");
GVarFloat gvATPCHitSoundAttEnd("ATPCHitSoundAttEnd", 0, 0.0f, "ATPC impact sound att end");
GVarString gvATPCCapsuleSound("ATPCCapsuleSound", 0, "ATPCCapsule", "ATPC passing sound");
GVarFloat gvATPCCapsuleSoundVol("ATPCCapsuleSoundVol", 0, 1.0f, "ATPC passing sound volume");
GVarFloat gvATPCCapsuleSoundAttIni("ATPCCapsuleSoundAttIni", 0, 0.0f, "ATPC passing sound att ini");
GVarFloat gvATPCCapsuleSoundAttEnd("ATPCCapsuleSoundAttEnd", 0, 0.0f, "ATPC passing sound att end");
GVarString gvATPCCapsuleExtendedSound("ATPCCapsuleExtendedSound", 0, "ATPCCapsuleExtended",
                                      "ATPC passing sound (UPGRADE)");
GVarFloat gvATPCCapsuleExtendedSoundVol("ATPCCapsuleExtendedSoundVol", 0, 1.0f, "ATPC passing sound volume (UPGRADE)");
GVarFloat gvATPCCapsuleExtendedSoundAttIni("ATPCCapsuleExtendedSoundAttIni", 0, 0.0f,
                                           "ATPC passing sound att ini (UPGRADE)");
GVarFloat gvATPCCapsuleExtendedSoundAttEnd("ATPCCapsuleExtendedSoundAttEnd", 0, 0.0f,
                                           "ATPC passing sound att end (UPGRADE)");

namespace {

// At this level ATPCStartShot and ATPCFX both use the shorter upgrade delay, and they must agree
// or the sight would show the wrong progress.
constexpr int kATPCRechargeLevel = 9;
// At this level the blast drops its touch damage and multiplies its falloff instead, and the
// passing sound reaches half as far again.
constexpr int kATPCAreaLevel = 10;
constexpr float kATPCDegree = 0.017453292519943295f;

// The shot that the callbacks share: who fired it last, what the blast
// touched last, and how many mounts' worth it carries.
char g_atpcShooter[kNameSize] = "";
char g_atpcTarget[kNameSize] = "";
// Measured in mounts, and a fraction when ammo runs short. ATPCFire sets it only past its client
// check, and ATPCXplosionCall scales damage and push by it.
float g_atpcShotFactor = 0;

int ATPCUpgrade(Car* ship) { return ship->Weapons().GetUpgrade(gvATPCIDWeap.value); }

int ATPCMounts(Car* ship) {
  int n = 0;
  for (int i = 0; i < cWeaponManager::kMounts; ++i) n += ship->Weapons().TestWeaponFlag(gvATPCIDWeap.value, i);
  return n;
}

void ATPCOnStart(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "ATPCOnStart").Ship();
  if (!ship) return;
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Magnet;
  cannon.DistLimit = gvATPCRange.value;
  // Centre pad lock widens the aim cone only for ships with a user index, so a ship at -1 keeps
  // the narrow one. Taken as radians, the limits are 20 and 18 degrees.
  const bool pad = gvVehicleCenterPadLock.value != 0 && ship->GetUserIndex() != -1;
  cannon.SetAngLimit(pad ? 0.34906584f : 0.31415927f);
}

void ATPCOnEnd(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "ATPCOnEnd").Ship()) ship->Cannon().status = VehicleCannon::Off;
}

void ATPCStartShot(Car* ship) {
  const int level = ATPCUpgrade(ship);
  // The negative stamp is the clock that ATPCFX shows as recharge. This tests the ammo from before
  // the shot, so ATPCFire must call it before spending; the shot that empties the store still
  // starts a recharge.
  if (ship->Weapons().GetAmmo(gvATPCIDAmmo.value) > 0)
    ship->Weapons().FireStamp = level == kATPCRechargeLevel ? -gvATPCUpgradeDelay.value : -gvATPCDelay.value;
  const int slot = level == kATPCRechargeLevel ? 17 : level == kATPCAreaLevel ? 18 : 16;
  StartSound(ship->GetSndInterface(), ship, slot);
}

// Declared ahead because ATPCFire passes it to the line query, while its definition needs
// ATPCXplosionCall further down.
cPy_Function& ATPCBlastCallback();

void ATPCFire(cAbstractFile* params) {
  CallbackReader in(params, "ATPCFire");
  // The name goes straight into the shared buffer, where ATPCXplosionCall looks up the shooter,
  // since its own parameters name only the target.
  in.Name(g_atpcShooter);
  Car* ship = in.Complete() ? ShipNamed(g_atpcShooter, "ATPCFire") : nullptr;
  if (!ship) return;
  ATPCStartShot(ship);
  ship->Control().SetRumble(1.0f, 0.2f);
  ship->Control().SetRumble2(1.0f, 0.5f);
  // A client has started its clock, sound and rumble by now; ammo, aiming and damage are left to
  // the side that is not a client.
  if (IsNetClient()) return;
  cWeaponManager& weapons = ship->Weapons();
  const float ammo = weapons.GetAmmo(gvATPCIDAmmo.value);
  g_atpcShotFactor = static_cast<float>(ATPCMounts(ship));
  float left = ammo - gvATPCAmmoCost.value * g_atpcShotFactor;
  // A store too small for all mounts fires a weaker shot. With 25 ammo, a cost of 10 and four
  // mounts, left is -15, so the factor becomes 2.5 and the store 0. With ammo at zero or above, a
  // cost of zero cannot get here, so the division holds.
  if (left < 0) {
    g_atpcShotFactor = ammo / gvATPCAmmoCost.value;
    left = 0;
  }
  weapons.SetAmmo(gvATPCIDAmmo.value, left);
  Vector3 end;
  float distance = 0;
  Entity* hit = AimRay(ship, Vector3{ship->Cannon().aimX, ship->Cannon().aimY, 0}, gvATPCRange.value, end, nullptr,
                       &distance);
  // The share of the way from ship to end at which the blast line starts. At a distance of 4001 it
  // is 0.5, so the nearer half is spared; within the convergence distance it is 1 and the line
  // shrinks to the end point.
  const float f = distance < gvATPCConvDist.value ? 1 : gvATPCConvDist.value / distance;
  // Ending the line at the entity's own position lets the blast count the struck entity as
  // touched.
  if (hit) hit->GetPos(end);
  RecordHit(ship, hit, end, 1);
  Vector3 from, start;
  ship->GetPos(from);
  start.Sub(end, from).Scale(start, f).AddTo(from);
  // The shooter and the shot factor must be set before this query, because the callback takes both
  // from the shared variables.
  g_World->LineQuery(kShotMask, start, end, gvATPCExplosionRadius.value, ATPCBlastCallback());
  SpendUpgradeTime(ship, gvATPCIDWeap.value, g_atpcShotFactor * 10, kATPCRechargeLevel, kATPCAreaLevel);
}

// The blast on one entity near the shot's line (P its nearest point of the
// line, a its distance from it).
void ATPCXplosionCall(cAbstractFile* params) {
  CallbackReader in(params, "ATPCXplosionCall");
  in.Name(g_atpcTarget);
  const Vector3 p = in.Point();
  float a = in.Float();
  if (!in.Complete()) return;
  WithLife* target = AsLife(g_World->FindEntity(g_atpcTarget));
  Car* shooter = ShipOrNull(g_atpcShooter);
  // Without a living target there is nothing to hurt, and a client must not take life by itself. A
  // missing shooter is allowed: the blast then counts as one without the area upgrade.
  if (!target || IsNetClient()) return;
  const int old = target->Life;
  const bool area = shooter && ATPCUpgrade(shooter) == kATPCAreaLevel;
  Vector3 dir, at;
  target->GetPos(at);
  // Closer than one unit the direction is too short to normalise, so a random one is used and the
  // distance is raised to 1.
  if (a < 1) {
    dir = RandomUnit();
    a = 1;
  } else {
    // The distance a is the length of this difference, so dividing by it gives a unit vector.
    dir.Sub(at, p).Scale(dir, 1 / a);
  }
  const float radius = gvATPCExplosionRadius.value;
  // The gap is measured to the entity's surface, so large bodies are reached from further off. A
  // distance of 700 with a radius of 200 leaves 500, half strength at the default blast radius.
  float e = a - target->GetRadius();
  if (e > radius) return;
  int damage = 0;
  // A gap below one unit is a touch. Setting e to 0 keeps k from passing 1 when the line runs
  // inside the body.
  if (e < 1) {
    if (!area) damage = static_cast<int>(gvATPCMainDamage.value * g_atpcShotFactor);
    e = 0;
  }
  // Falls from 1 at a touch to 0 at the blast radius; a radius of zero lets only touches through,
  // at full strength.
  float k = radius > 0 ? (radius - e) / radius : 1;
  // The area upgrade multiplies by main / extra + 1; no extra damage leaves
  // the blast as it is rather than dividing by zero.
  if (area && gvATPCExtraDamage.value != 0) k *= static_cast<float>(gvATPCMainDamage.value / gvATPCExtraDamage.value + 1);
  // With the defaults and four mounts a touch costs 80 + 40 = 120. The area upgrade has no 80 but
  // triples k, which gives 120 as well and also triples the damage of a near miss.
  damage += static_cast<int>(gvATPCExtraDamage.value * k * g_atpcShotFactor);
  // Computer-driven shooters do half damage in easy mode, but at least 1.
  if (shooter && shooter->GetAI() && IsEasyMode()) damage = std::max(1, damage / 2);
  TakeLife(target, damage);
  // The shooter is credited only if life really dropped, hence the copy taken before.
  if (target->Life < old) target->HitQueue().SetAttacker(g_atpcShooter);
  if (Pushable(target)) {
    Vector3 v, push;
    target->GetVel(v);
    // The push shares k and the shot factor with the damage and falls with mass, so the area
    // upgrade also pushes up to three times as hard.
    target->SetVel(v.AddTo(push.Scale(dir, k * (gvATPCHitForce.value / target->Mass * g_atpcShotFactor * 1000))));
  }
  ForceVelocityToClient(target);
}

cPy_Function& ATPCBlastCallback() {
  // One function object serves all shots and outlives each call, so returning a reference to it
  // holds.
  static cPy_Function callback;
  callback.SetNative(ATPCXplosionCall);
  return callback;
}

// Where the trail starts: the mean of the mounts drawn back to the
// convergence distance, or the end itself when that is nearer.
Vector3 ATPCTrailStart(Car* ship, const Vector3& end) {
  Vector3 p, d;
  ship->GetPos(p);
  // A near end gives a trail of no length, matching ATPCFire, whose line also shrinks to a point
  // there.
  if (d.Sub(end, p).Length() <= gvATPCConvDist.value) return end;
  Vector3 m;
  // The ship's centre stands in when no mount is fitted.
  ship->GetCenterPos(m);
  bool first = true;
  // The first fitted mount sets m and each further one pulls it halfway over. Two mounts give
  // their midpoint; with four, the last counts for half.
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!ship->Weapons().TestWeaponFlag(gvATPCIDWeap.value, i)) continue;
    Vector3 mount;
    MountPosition(ship, gvATPCIDAmmo.value, i, mount);
    if (first) m = mount;
    else m.AddTo(d.Sub(mount, m).Scale(d, 0.5f));
    first = false;
  }
  Vector3 angles, back;
  ship->GetCenterAng(angles);
  // The offset is the ship's own Z axis turned into the world, as long as the convergence
  // distance.
  rotate_euler(back, Vector3{0, 0, gvATPCConvDist.value}, angles);
  return m.Sub(m, back);
}

// The shot passing player 0: a shake and a passing sound that grow as it
// passes nearer.
void ATPCPassing(Car* ship, const Vector3& s, const Vector3& e) {
  Entity* player = g_World->GetPlayer(0);
  if (!player) return;
  CheckText(player->IsType("WithLife"), "UsrEntities[i]->IsType(\"WithLife\")");
  FCam* camera = static_cast<WithLife*>(player)->followCam;
  // The shooter gets its own stronger shake in ATPCCreate, so it is left out here.
  if (player == ship || !camera) return;
  Vector3 at, nearest;
  player->GetPos(at);
  const float q = PointSegmentDistance(s, e, at, &nearest);
  const bool extended = ATPCUpgrade(ship) == kATPCAreaLevel;
  const float reach = gvATPCCapsuleSoundRadius.value * (extended ? 1.5f : 1.0f);
  // Written as a negated test so that a distance that is no number is turned away too. Passing it
  // also proves reach is above zero for the division below.
  if (!(q > 0 && q < reach)) return;
  const float m = 1 - q / reach;
  // A smooth curve with flat ends: 3000 units away with a reach of 6000 gives m = 0.5 and strength
  // 0.5, while 1500 away gives 0.75 and about 0.84.
  const float strength = m * m * (3 - 2 * m);
  Quake(camera, strength * 0.010471976f, strength * 0.04f);
  if (extended)
    PlaySoundAt(gvATPCCapsuleExtendedSound.Str(), nearest, gvATPCCapsuleExtendedSoundVol.value * strength,
                gvATPCCapsuleExtendedSoundAttIni.value, gvATPCCapsuleExtendedSoundAttEnd.value);
  else
    PlaySoundAt(gvATPCCapsuleSound.Str(), nearest, gvATPCCapsuleSoundVol.value * strength,
                gvATPCCapsuleSoundAttIni.value, gvATPCCapsuleSoundAttEnd.value);
}

// Shows a reported shot. The report refills the shared shooter and target names; flashes come
// first and appear even when the hit point is unusable.
void ATPCCreate(cAbstractFile* params) {
  Vector3 e;
  Car* ship = CallbackReader(params, "ATPCCreate").ShotReport(g_atpcShooter, e, g_atpcTarget);
  if (!ship) return;
  const int mounts = ATPCMounts(ship);
  for (int i = 0; i < cWeaponManager::kMounts; ++i)
    if (ship->Weapons().TestWeaponFlag(gvATPCIDWeap.value, i)) ship->Effects().ShotFlash(gvATPCIDWeap.value, i);
  // A hit from the network may carry anything: a point that is no number
  // shows nothing.
  if (!e.IsValid()) return;
  const Vector3 s = ATPCTrailStart(ship, e);
  // A target that has gone or bears no life since the hit counts as none.
  WithLife* target = *g_atpcTarget ? AsLife(g_World->FindEntity(g_atpcTarget)) : nullptr;
  Vector3 span, centre;
  span.Sub(s, e);
  centre.Scale(span, 0.5f).AddTo(s);
  // Only the trail depends on being visible; the shakes and sounds below follow in either case.
  if (FXIsVisible(centre, span.Length() + 1000, 250000, nullptr, false)) {
    if (target) NearSide(ship, target, 0.2f + 0.4f * RandomFraction(), e);
    ObjPool* pool = g_World->GetObjPool(gvATPCShootFile.Str());
    PoolObject* shot = pool->NewObject();
    shot->life = gvATPCTrailTime.value * 2;
    pool->Activate(shot);
    if (cFXATPCShoot* fx = EffectAs<cFXATPCShoot>(shot, pool)) {
      fx->started = true;
      fx->Start(ship, g_atpcTarget, e, s);
    }
  }
  const float n = static_cast<float>(mounts);
  // One mount shakes by 1.675 degrees for 0.3, four by 2.8 degrees for 0.45.
  Quake(ship->followCam, (0.375f * n + 1.3f) * kATPCDegree, 0.05f * n + 0.25f);
  if (target)
    StartSound(target->DamageSounds(), ship, 6);
  else
    PlaySoundAt(gvATPCHitSound.Str(), e, gvATPCHitSoundVol.value, gvATPCHitSoundAttIni.value,
                gvATPCHitSoundAttEnd.value);
  ATPCPassing(ship, s, e);
}

void ATPCFX(cAbstractFile* params) {
  const SightCall sight = ReadSight("ATPCFX", params);
  Car* ship = sight.ship;
  CrosshairMarks* marks = sight.marks;
  // A player without aim marks has nothing to restyle, so this must precede every use of marks.
  if (!marks) return;
  const float delay = ATPCUpgrade(ship) == kATPCRechargeLevel ? gvATPCUpgradeDelay.value : gvATPCDelay.value;
  ATPCSight(ship->Weapons().FireStamp, delay, *marks);
}

NativeCallback g_atpcCallbacks[] = {
    {"ATPCOnStart", ATPCOnStart}, {"ATPCOnEnd", ATPCOnEnd},
    {"ATPCFire", ATPCFire},       {"ATPCCreate", ATPCCreate},
    {"ATPCXplosionCall", ATPCXplosionCall}, {"ATPCFX", ATPCFX},
};

} // namespace

bool ATPCSight(float c, float delay, CrosshairMarks& marks) {
  if (c < -0.25f) {
    // Negative for delays above 0.25, as c is, so r runs from 1 to 0. With a delay of 2.5, a clock
    // of -2.5 gives r = 1, size 20 and half a turn; close to -0.25 it gives size 30 and no turn.
    const float span = 0.25f - delay;
    if (span == 0) return false;
    const float r = (c + 0.25f) / span;
    marks.color = CannonColor(191);
    marks.width = marks.height = 30 - 10 * r;
    marks.rotation = r * 3.1415927f;
  } else if (c < 0) {
    // Runs from 1 at -0.25 down to 0, so the size carries on from 30 and settles at 20. At -0.125
    // the alpha is 223, the blue boost 127 and the size 25.
    const float s = -4 * c;
    marks.color = CannonColor(191 + static_cast<int>(64 * s), static_cast<int>(255 * s));
    marks.width = marks.height = 10 * s + 20;
    marks.rotation = 0;
  } else {
    marks.color = CannonColor(191);
    marks.width = marks.height = 20;
    marks.rotation = 0;
  }
  return true;
}
