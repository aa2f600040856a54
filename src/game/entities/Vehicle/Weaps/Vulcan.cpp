// The Vulcan, the ships' rapid machine gun. Like the laser it hits at once
// along the aimed ray; its fire rate and cone grow with its upgrade, whose
// time each burst spends. The replayed hit throws casings from the mounts
// of a watched ship and shows one layered hit of flash, glow, sparks and
// dust that scales with the distance to the eye, with an impact or a
// ricochet sound.
#include "game/entities/Vehicle/Weaps/Vulcan.h"

#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/World.h"

#include <cmath>

using namespace weapon_callbacks;
using namespace weapon_shots;

// These settings are read where they are used, so a changed value takes effect at the next press,
// shot or shown hit.
GVarString gvVulcanBulletFile("VulcanBulletFile", 0, "Models/Weapons/Debris/Bullet/Bullet.M3D",
                              "default bullet model for the vulcan");
GVarString gvVulcanHitFile("VulcanHitFile", 0, "Models/Weapons/Vulcan/Hit.M3D", "default hit model for the vulcan");
GVarFloat gvVulcanHitForce("VulcanHitForce", 0, 2000000.0f, "The force that have a single vulcan shoot");
GVarFloat gvVulcanRange("VulcanRange", 0, 40000.0f, "The maximun range that have the vulcan");
GVarFloat gvVulcanAmmoCost("VulcanAmmoCost", 0, 0.5f, "Cost Per hit at vulcan");
// The default gives about 10 bursts a second, and the upgraded delay below about 13.
GVarFloat gvVulcanTimeDelay("VulcanTimeDelay", 0, 0.1f, "Time between vulcan shoots");
GVarFloat gvVulcanTimeDelayUPG("VulcanTimeDelayUPG", 0, 0.075f, "Time between vulcan shoots (UPGRADE)");
// The plain limit is two thirds of 40000, about 26667. Both limits are numbers of their own and do
// not follow VulcanRange when that is changed.
GVarFloat gvVulcanDistLimit("VulcanDistLimit", 0, 40000.0f * 0.6666667f, "Distance limit shoots");
GVarFloat gvVulcanDistLimitUPG("VulcanDistLimitUPG", 0, 40000.0f, "Distance limit shoots(UPGRADE)");
GVarInt gvVulcanDamage("VulcanDamage", 0, 2, "Vulcan damage per slot");
GVarInt gvVulcanDamageEasy("VulcanDamageEasy", 0, 1, "Vulcan damage per slot (easy Set)");
GVarString gvVulcanRic0Sound("VulcanRic0Sound", 0, "VulcanRic0", "First Vulcan puchuing sound name");
GVarFloat gvVulcanRic0SoundVol("VulcanRic0SoundVol", 0, 1.0f, "First Vulcan puchuing sound volume");
GVarString gvVulcanRic1Sound("VulcanRic1Sound", 0, "VulcanRic1", "Second Vulcan puchuing sound name");
GVarFloat gvVulcanRic1SoundVol("VulcanRic1SoundVol", 0, 1.0f, "Second Vulcan puchuing sound volume");
GVarString gvVulcanRic2Sound("VulcanRic2Sound", 0, "VulcanRic2", "Third Vulcan puchuing sound name");
GVarFloat gvVulcanRic2SoundVol("VulcanRic2SoundVol", 0, 1.0f, "Third Vulcan puchuing sound volume");
GVarFloat gvVulcanRicSoundAttIni("VulcanRicSoundAttIni", 0, 0.0f, "Vulcan puchuing sound att ini");
GVarFloat gvVulcanRicSoundAttEnd("VulcanRicSoundAttEnd", 0, 0.0f, "Vulcan puchuing sound att end");
// Beyond bounding what is shown, this distance sets the falloff of hit size and spark count, and a
// fixed part of it replaces the eye distance on a split screen.
GVarFloat gvFXVulcanHitDistance("FXVulcanHitDistance", 0, 80000.0f, "Distance of Vulcan Sparks Effect");
GVarInt gvVulcanHitUseNormal("VulcanHitUseNormal", 0, 1, "Use the Normal of Hitted point at Vulcan Hit");

namespace {

// The first of three neighbouring slots, 5 to 7, whose timing VulcanShotPrep changes together.
constexpr int kVulcanSoundSlot = 5;
constexpr float kVulcanPi = 3.14159265f;

// Spark A and spark B side by side (a spark takes one of the two), then dust.
constexpr unsigned kVulcanRamps[3][9] = {
    {0x80FFF696, 0x20FFB45A, 0x40E68211, 0x80AB5E0D, 0x964C4408, 0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000},
    {0x80FFEBD2, 0x20FFD75A, 0x40E6C811, 0x80AB8C0D, 0x964C3A08, 0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000},
    {0xFF808080, 0x80808080, 0x5C808080, 0x80808080, 0xA4808080, 0xC0808080, 0xDE808080, 0xFF000000, 0xFF000000},
};

// Upgrade level 2 widens and quickens the aim, while level 1 affects the fire rate in
// VulcanShotPrep. The cone is 14 degrees, or 18 upgraded; with the pad it is 20 or 22. VulcanFire
// calls this again on each shot, so an upgrade won or lost while the trigger is held takes effect
// without a new press.
void VulcanCannonSetup(Car* ship) {
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Search;
  const bool upgraded = ship->Weapons().GetUpgrade(gvVulcanIDWeap.value) == 2;
  const bool pad = gvVehicleCenterPadLock.value != 0 && ship->GetUserIndex() != -1;
  if (pad) {
    cannon.Speed = upgraded ? 1.6057029f : 1.1344640f;
    cannon.SetAngLimit(upgraded ? 0.3839724f : 0.3490658f);
  } else {
    cannon.Speed = upgraded ? 1.5009831f : 0.7504916f;
    cannon.SetAngLimit(upgraded ? 0.3141593f : 0.2443461f);
  }
  // The condition groups as (pad || upgraded), so a pad player has the long limit even without the
  // upgrade.
  cannon.DistLimit = pad || upgraded ? gvVulcanDistLimitUPG.value : gvVulcanDistLimit.value;
}

// Without ammunition this returns before adding a delay or playing a sound. Otherwise it prepares
// the rumble, the sound and the wait until the next burst, on hosts and clients alike.
void VulcanShotPrep(Car* ship) {
  cWeaponManager& weapons = ship->Weapons();
  if (weapons.GetAmmo(gvVulcanIDAmmo.value) <= 0) return;
  ship->Control().SetRumble(0.5f, 0.2f);
  ship->Control().SetRumble2(0.35f, 0.2f);
  SndInterface& sounds = ship->GetSndInterface();
  EntitySound* first = sounds.GetSound(kVulcanSoundSlot);
  // The sound is started just when no weapon slot is in use; during steady fire it keeps running
  // rather than starting over at each burst.
  if (weapons.GetWeaponSoundSlot() == -1) {
    weapons.PlayWeaponSound(kVulcanSoundSlot);
    if (first) first->time = 0;
  }
  float chainTime = 0;
  // Level 1 is the faster fire rate. Delay and sound timing are chosen together so that they stay
  // in step.
  if (weapons.GetUpgrade(gvVulcanIDWeap.value) == 1) {
    weapons.AddFireDelay(gvVulcanTimeDelayUPG.value);
    if (first) chainTime = first->times[2];
  } else {
    weapons.AddFireDelay(gvVulcanTimeDelay.value);
    if (first) chainTime = first->times[1];
  }
  // The delay has been added by now, so a ship without this sound still fires at the right rate.
  // The loop below writes times[0] alone and leaves times[1] and times[2] of the first sound as
  // the source for later bursts.
  if (!first) return;
  // The firing sound chain follows the fire rate.
  for (int n = kVulcanSoundSlot; n <= kVulcanSoundSlot + 2; ++n)
    if (EntitySound* s = sounds.GetSound(n)) s->times[0] = chainTime;
}

void VulcanPush(Car* shooter, Entity* target, int n) {
  // The impulse falls with the mass and grows with the mounts: 2000000 over a mass of 1000 with
  // two mounts gives 4000, and no mounts give none.
  if (WithLife* body = Pushable(target)) PushAway(shooter, body, gvVulcanHitForce.value / body->Mass * n);
}

void VulcanPress(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "VulcanPress").Ship()) VulcanCannonSetup(ship);
}

void VulcanRelease(cAbstractFile* params) {
  // Release just turns the aim off; the cone and speed stay until the next press writes them.
  if (Car* ship = CallbackReader(params, "VulcanRelease").Ship()) ship->Cannon().status = VehicleCannon::Off;
}

void VulcanFire(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "VulcanFire").Ship();
  if (!ship) return;
  // Preparation and aim run before the network test, so clients feel and hear their own fire while
  // the ray, damage and costs are left to the host.
  VulcanShotPrep(ship);
  VulcanCannonSetup(ship);
  if (IsNetClient()) return;
  const int n = ship->Weapons().GetNumWeaps(gvVulcanIDWeap.value, true);
  // With no mount to fire, nothing is traced, recorded or spent.
  if (n == 0) return;
  Vector3 end;
  Entity* hit = AimRay(ship, Vector3{ship->Cannon().aimX, ship->Cannon().aimY, 0}, gvVulcanRange.value, end);
  RecordHit(ship, hit, end, 1);
  if (WithLife* target = AsLife(hit)) {
    // Three mounts take 6 life at the default of 2 each, but 3 when an AI ship fires on easy.
    const int damage = ship->GetAI() && IsEasyMode() ? gvVulcanDamageEasy.value : gvVulcanDamage.value;
    TakeLife(target, n * damage);
    // Ships take damage here without a push; VulcanCreate calls the push with no mounts, so it
    // does not move them either.
    if (!target->IsType("Car")) VulcanPush(ship, target, n);
  }
  // Each burst costs its mount count in upgrade time, hit or miss. Three mounts spend 3 of it and,
  // at the default cost, 1.5 of ammunition.
  SpendUpgradeTime(ship, gvVulcanIDWeap.value, static_cast<float>(n), 1, 2);
  SpendAmmo(ship, gvVulcanIDAmmo.value, n * gvVulcanAmmoCost.value);
}

// One particle of a layer: the block written, applied and emitted in the
// hit's frame (late by `delay` when it is above 0).
void EmitLayer(CEngParticles& p, const Matrix4& frame, float delay = 0) {
  // The layers share one particle block, so the fields must be applied after they are written and
  // before the emission, once for each particle.
  p.ApplyParams();
  if (delay > 0) p.EmitStaggeredAt(1, true, delay, frame);
  else p.EmitAt(1, true, frame);
}

// A spun sprite starts at a random angle and drifts by up to an eighth of pi either way. The zeros
// of the other case are needed because the shared block still holds the previous layer's rotation.
void SetRotation(CEngParticles& p, bool spun) {
  p.RotIni = p.RotEnd = spun ? kFXTwoPi * RandomFraction() : 0;
  p.RotVar = spun ? kVulcanPi / 4 * RandomFraction() - kVulcanPi / 8 : 0;
}

// Equal minimum and maximum leave no spread in the start, and the zeros clear any motion left by a
// moving layer.
void StillAt(CEngParticles& p, const Vector3& at) {
  p.InitPosMin = p.InitPosMax = at;
  p.InitVelMin = p.InitVelMax = p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
}

void SetSprite(CEngParticles& p, int first, int last) {
  p.SpriteIni = static_cast<unsigned char>(first);
  p.SpriteEnd = static_cast<unsigned char>(last);
}

// Throws count sparks forward along the frame's z axis, spreading to the sides. The size factor d
// scales speed and width, while v scales the longest streak. A count of 0 emits nothing and still
// leaves spark drawing off.
void VulcanSparks(CEngParticles& p, const Matrix4& frame, int count, float d, float v) {
  for (int i = 0; i < count; ++i) {
    const int b = Random15();
    p.SetColorRampTable(kVulcanRamps[Random15() & 1]);
    // Two low bits of one draw choose the signs: b = 2 gives -1 for x and +1 for y. The side speed
    // of 50 to 300 so goes into one of four quarters and never sits at the centre line.
    const float sx = (b & 1) ? 1.0f : -1.0f;
    const float sy = (b & 2) ? 1.0f : -1.0f;
    const float vx = sx * (50 + 250 * RandomFraction()) * d;
    const float vy = sy * (50 + 250 * RandomFraction()) * d;
    Vector3 vel{vx, vy, (350 + 4150 * RandomFraction()) * d}, unit;
    unit.Normalize(vel);
    // The spark starts 35 to 215 units along its own path, so the spray is already open when it
    // appears. This offset does not scale with d.
    p.InitPosMin = p.InitPosMax = unit.Scale(unit, 35 + 180 * RandomFraction());
    p.InitVelMin = p.InitVelMax = vel;
    // The acceleration is 65 to 75 percent of the velocity, reversed, so a spark slows along its
    // path without bending.
    p.InitAccMin = p.InitAccMax = Vector3{}.Scale(vel, -(0.65f + 0.1f * RandomFraction()));
    p.SizeIni = p.SizeEnd = (1 + RandomFraction()) * 50 * d;
    p.SizeLife = 1;
    p.LifeTime = 0.25f + 0.2f * RandomFraction();
    SetSprite(p, 65 + Random15() % 3, 68);
    SetRotation(p, false);
    p.SetSparks(true);
    p.SparkVelScale = 1.0f;
    p.SparkMaxSize = (0.4f + 1.7f * RandomFraction()) * v;
    // A delay of 0.03 to 0.05 puts the sparks just after the flash.
    EmitLayer(p, frame, 0.03f + 0.02f * RandomFraction());
  }
  // The block is shared, so spark drawing must be off again before a plain sprite is emitted.
  p.SetSparks(false);
}

// The layered hit at h, turned by the angles, seen from `dist`.
void VulcanHitEffect(const Vector3& h, const Vector3& angles, float dist, WithLife* target) {
  // The holder can be null, and then the hit has no picture; the caller still plays its sound.
  cFXParticles* holder = SharedParticleHolder(gvVulcanHitFile.Str(), PlayerEye(), 0.6f, -0.02f);
  if (!holder) return;
  float d = VulcanHitScale(dist);
  float v = 1;
  // A target that a player's camera follows gets a stronger hit: that camera shakes by about 0.8
  // degrees, the size doubles and the sparks stretch half as long again. Since d is at least 0.85
  // before, it is at least 1.7 here.
  if (FCam* camera = target ? WatchedPlayerCamera(target) : nullptr) {
    v = 1.5f;
    Quake(camera, 0.013962634f, 0.06f);
    d *= 2;
  }
  // Positions and velocities below are local to this frame, with h as the origin and z as the way
  // out from the hit.
  const Matrix4 frame = FrameAt(angles, h);
  const float px = (70 * RandomFraction() - 35) * d;
  const float py = (70 * RandomFraction() - 35) * d;
  // One random centre is drawn per hit and shared by the glow, burst, ring and dust, so they sit
  // together.
  const Vector3 centre{px, py, (75 + 15 * RandomFraction()) * d};
  CEngParticles& p = holder->particles;
  p.SetColorRamp(true);
  // Flash and glow use the first ramp. It has to be set before them because the block may still
  // hold the one from an earlier hit.
  p.SetColorRampTable(kVulcanRamps[0]);
  p.BirthRate = 0;
  struct Layer {
    float sizeIni, sizeIniSpread, sizeEnd, sizeEndSpread, sizeLife, life, lifeSpread;
    int sprite;
    bool spun;
  };
  // Sizes are a base plus a random spread, then scaled by d. At the least scale of 0.85 the flash
  // starts at 85 to 106 units wide and ends at 553 to 595.
  constexpr Layer kFlash{100, 25, 650, 50, 0.15f, 0.2f, 0.02f, 5, false};
  constexpr Layer kGlow{110, 25, 260, 30, 0.2f, 0.28f, 0.04f, 2, false};
  constexpr Layer kBurst{65, 20, 550, 50, 0.1f, 0.22f, 0.04f, 1, false};
  constexpr Layer kRing{110, 25, 900, 150, 0.15f, 0.16f, 0.04f, 5, true};
  // Writes every field that differs between layers, then emits one particle, so the order of the
  // calls below is the order of emission.
  auto layer = [&](const Layer& l, const Vector3& at) {
    StillAt(p, at);
    p.SizeIni = (l.sizeIni + l.sizeIniSpread * RandomFraction()) * d;
    p.SizeEnd = (l.sizeEnd + l.sizeEndSpread * RandomFraction()) * d;
    p.SizeLife = l.sizeLife;
    p.LifeTime = l.life + l.lifeSpread * RandomFraction();
    SetSprite(p, l.sprite, l.sprite);
    SetRotation(p, l.spun);
    EmitLayer(p, frame);
  };
  layer(kFlash, Vector3{0, 0, 35});
  layer(kGlow, centre);
  // Burst and ring mark a hit on a target; a hit on the map gets dust instead.
  if (target) {
    layer(kBurst, centre);
    layer(kRing, centre);
  }
  VulcanSparks(p, frame, VulcanSparkCount(dist, target != nullptr), d, v);
  if (target) return;
  // The sparks leave one of their two ramps selected at random, so the dust must choose its own.
  p.SetColorRampTable(kVulcanRamps[2]);
  p.SetSparks(false);
  const float wx = (100 * RandomFraction() - 50) * d;
  const float wy = (100 * RandomFraction() - 50) * d;
  // The dust moves outward at 500 to 750 times d with a small sideways drift, and the acceleration
  // of -0.1 slows it slightly.
  const Vector3 w{wx, wy, (500 + 250 * RandomFraction()) * d};
  p.InitPosMin = p.InitPosMax = centre;
  p.InitVelMin = p.InitVelMax = w;
  p.InitAccMin = p.InitAccMax = Vector3{}.Scale(w, -0.1f);
  p.SizeIni = (145 + 20 * RandomFraction()) * d;
  p.SizeEnd = (290 + 35 * RandomFraction()) * d;
  p.SizeLife = 1;
  p.LifeTime = 0.75f + 0.05f * RandomFraction();
  // Half the puffs hold a single picture, 17 or 18; the others run from 33 to 37 over their life.
  if (Random15() & 1) {
    const int sprite = 17 + (Random15() & 1);
    SetSprite(p, sprite, sprite);
  } else {
    SetSprite(p, 33, 37);
  }
  SetRotation(p, true);
  EmitLayer(p, frame);
}

void VulcanRicochet(const Vector3& h) {
  struct Ricochet {
    GVarString& name;
    GVarFloat& volume;
  };
  // The entries are references, so the name and volume in force at the moment of the hit are used.
  const Ricochet sounds[] = {{gvVulcanRic0Sound, gvVulcanRic0SoundVol},
                             {gvVulcanRic1Sound, gvVulcanRic1SoundVol},
                             {gvVulcanRic2Sound, gvVulcanRic2SoundVol}};
  const Ricochet& c = sounds[Random15() % 3];
  PlaySoundAt(c.name.Str(), h, c.volume.value, gvVulcanRicSoundAttIni.value, gvVulcanRicSoundAttEnd.value);
}

void VulcanCreate(cAbstractFile* params) {
  char name[kNameSize], targetName[kNameSize];
  Vector3 h;
  Car* ship = CallbackReader(params, "VulcanCreate").ShotReport(name, h, targetName);
  if (!ship) return;
  // Casings are thrown just for a ship that a camera follows, while the muzzle flash below is
  // shown for any ship.
  const bool viewed = ship->followCam != nullptr;
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!ship->Weapons().TestWeaponFlag(gvVulcanIDWeap.value, i)) continue;
    if (viewed) {
      Vector3 m;
      MountPosition(ship, gvVulcanIDAmmo.value, i, m);
      ThrowCasing(ship, gvVulcanBulletFile.Str(), m);
    }
    ship->Effects().ShotFlash(gvVulcanIDWeap.value, i);
  }
  // A hit from the network may carry anything: a point that is no number
  // shows nothing.
  if (!h.IsValid()) return;
  // A target that has gone or bears no life since the hit is shown as a
  // ricochet.
  WithLife* target = *targetName ? AsLife(g_World->FindEntity(targetName)) : nullptr;
  // Visibility governs the picture alone; the sounds at the end are played for unseen hits too.
  if (FXIsVisible(h, 500, gvFXVulcanHitDistance.value, nullptr, false)) {
    if (target) NearSide(ship, target, 0.3f + 0.3f * RandomFraction(), h);
    Vector3 eye;
    eye.Sub(PlayerEye(), h);
    // A split screen has no single eye to measure from, so a fixed 0.4 of the effect distance is
    // used, 32000 at the default.
    const float dist = gvSplitScreen.value ? 0.4f * gvFXVulcanHitDistance.value : eye.Length();
    Vector3 angles;
    // The ship's angles are the fallback direction when no surface normal is found.
    ship->GetCenterAng(angles);
    bool surface = false;
    const bool useNormal = gvVulcanHitUseNormal.value != 0;
    // The surface search is limited to map hits nearer than 0.8 of the range, 32000 at the
    // default.
    if (useNormal && !target && 0.8f * gvVulcanRange.value > dist) {
      Vector3 p, w, from, to, at;
      ship->GetPos(p);
      w.Sub(h, p);
      // A hit at the ship's own position gives no direction; w then stays zero and both ends of
      // the test line fall on h.
      if (w.LengthSq() > 0) w.Normalize(w);
      w.Scale(w, 10);
      // The line runs from 10 units before the hit to 10 beyond it, so it crosses the surface even
      // when the reported point lies slightly to one side.
      from.Sub(h, w);
      to.Add(h, w);
      WorldLineTestTri tri;
      if (WorldLineTest(&from, &to, &at, &tri)) {
        // The found point replaces h, so both the picture and the ricochet sound use the exact
        // surface position.
        h = at;
        angles = DirToAngles(tri.normal);
        surface = true;
      }
    }
    // A map hit from a ship that no camera follows is drawn just when its surface was found, or
    // when normals are turned off; otherwise it is heard but not seen.
    if (viewed || target || !useNormal || surface) {
      // Each angle is turned by up to 0.25 radians either way, so repeated hits on one spot do not
      // look alike.
      const float ax = 0.5f * RandomFraction() - 0.25f;
      const float ay = 0.5f * RandomFraction() - 0.25f;
      const float az = 0.5f * RandomFraction() - 0.25f;
      angles.AddTo(Vector3{ax, ay, az});
      VulcanHitEffect(h, angles, dist, target);
    }
  }
  if (target) {
    // One of the target's first two damage sounds is picked at random.
    StartSound(target->DamageSounds(), ship, Random15() % 2);
    // A replayed hit pushes with no mounts, so only what the burst itself
    // pushed (life-bearing entities that are no ships) ever moves.
    VulcanPush(ship, target, 0);
  } else {
    VulcanRicochet(h);
  }
}

void VulcanFX(cAbstractFile* params) {
  const SightCall sight = ReadSight("VulcanFX", params);
  Car* ship = sight.ship;
  CrosshairMarks* marks = sight.marks;
  if (!marks) return;
  const float dt = sight.frameTime;
  // With the level 2 upgrade the marks turn half a circle per second while the trigger is held;
  // otherwise they settle back at up to four times that rate.
  if (ship->Control().trigger1 && ship->Weapons().GetUpgrade(gvVulcanIDWeap.value) == 2)
    marks->rotation += kVulcanPi * dt;
  else
    marks->rotation = SettleRotation(marks->rotation, 4 * kVulcanPi * dt);
  marks->width = marks->height = 20.0f;
  marks->color = CannonColor(0xBF);
}

// The names repeat the texts each function passes to its reader, so they must be changed together.
NativeCallback g_vulcanCallbacks[] = {
    {"VulcanPress", VulcanPress},   {"VulcanRelease", VulcanRelease}, {"VulcanFire", VulcanFire},
    {"VulcanCreate", VulcanCreate}, {"VulcanFX", VulcanFX},
};

} // namespace

namespace {

// 1 at the eye, 0 at the far distance (and everywhere without one).
float VulcanNearness(float distance) {
  // With 80000 as the far distance, 20000 gives 0.75. Points farther out give negative values,
  // which the callers must handle; a far distance of 0 or less avoids the division and gives 0.
  const float far = gvFXVulcanHitDistance.value;
  return far > 0 ? 1 - distance / far : 0;
}

} // namespace

// The size grows with distance to keep a far hit visible, then fades near the limit. At the
// default, 20000 gives 0.5625 * 20000 * 0.0004 = 4.5, and the peak of about 4.7 lies at a third of
// the limit. The floor of 0.85 covers hits at the eye and at the far end, where the product is 0.
float VulcanHitScale(float distance) {
  const float near = VulcanNearness(distance);
  const float d = near * near * distance * 0.0004f;
  return d < 0.85f ? 0.85f : d;
}

int VulcanSparkCount(float distance, bool onTarget) {
  // At 20000 of 80000 this is 11 less a random 0 or 1. A target raises 10 to 15 and 11 to 16, as
  // the fraction is dropped.
  const int k = static_cast<int>(15 * VulcanNearness(distance)) - (Random15() & 1);
  // Near the limit the random 1 can take the count to -1, and beyond it the nearness is negative
  // too; both end as no sparks.
  if (k <= 0) return 0;
  return onTarget ? static_cast<int>(1.5f * static_cast<float>(k)) : k;
}
