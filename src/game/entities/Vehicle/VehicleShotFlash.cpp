// The muzzle flashes the weapons ask a ship for, emitted into the ship's
// second follow particle system at the firing mount.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/VehicleEffects.h"
#include "game/global/Random.h"

#include <cmath>
#include <cstdio>
#include "game/global/Log.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/World.h"

// ShotFlash reads these four on every call, so a changed value shows from the next shot. The scale
// multiplies sizes and speeds, the time multiplies the lifetimes.
GVarFloat gvFXVulcanFireScale("FXVulcanFireScale", 0, 1.3f, "Vulcan Fire Scale");
GVarFloat gvFXVulcanFireTime("FXVulcanFireTime", 0, 0.1f, "Vulcan Fire Time");
GVarFloat gvFXDevastatorFireScale("FXDevastatorFireScale", 0, 1.5f, "Devastator Fire Scale");
GVarFloat gvFXDevastatorFireTime("FXDevastatorFireTime", 0, 0.22f, "Devastator Fire Time");

// The weapon ids are variables filled at run time, which is why ShotFlash compares them in an if
// chain and not in a switch.
extern GVarInt gvLaserIDWeap, gvVulcanIDWeap, gvDevastatorIDWeap, gvATPCIDWeap, gvSwarmIDWeap, gvInfernoIDWeap;

namespace {

const unsigned kFireRamp[9] = {0x80FFF696, 0x8CFFDC73, 0xA0E6AA46, 0xB4BE6928, 0xC888410F,
                               0xDE5E1405, 0xF51E0602, 0xFF000000, 0xFF000000};
const unsigned kSmokeA[9] = {0xFF191919, 0x80282828, 0x80373737, 0x80414141, 0x803C3C3C,
                             0x80373737, 0xB4323232, 0xFF000000, 0xFF000000};
const unsigned kSmokeB[9] = {0xFF1E1E1E, 0x803C3C3C, 0x805A5A5A, 0x80505050, 0x80464646,
                             0x803C3C3C, 0xB4323232, 0xFF000000, 0xFF000000};
const unsigned kBrightRamp[9] = {0xFFE1E1F5, 0x80EBBEB4, 0x00F59B87, 0x10FF7D5F, 0x20FF5F28,
                                 0x60FF5016, 0xA4C42D0A, 0xFF000000, 0xFF000000};

// Each call draws anew, so two calls with the same bounds, as for a start and an end size, give
// two different values.
float R(float a, float b) { return RandomInRange(a, b); }
const unsigned* SmokeRamp() { return Random15() & 1 ? kSmokeB : kSmokeA; }

// One emission: the handle's block set, applied and emitted.
struct Burst {
  // A reference to the ship's own system: whatever one emission sets stays there for the next one
  // until it is overwritten.
  CEngParticles& ps;
  Vector3 at;  // the mount, relative to the system's reference point

  // Emit leaves the ramp and the sparks switch alone, so one call here serves all the emissions up
  // to the next Ramp.
  void Ramp(const unsigned* ramp, bool sparks) {
    ps.SetColorRamp(true);
    ps.SetColorRampTable(ramp);
    ps.SetSparks(sparks);
  }
  // Fills the whole block before ApplyParams, since the emissions of one shot share it and a field
  // left out would keep its former value. Positions are offsets from the mount, velocities are
  // taken as given.
  void Emit(const Vector3& posMin, const Vector3& posMax, const Vector3& velMin, const Vector3& velMax, float sizeIni,
            float sizeEnd, float alpha, float life, int sprite, int count, bool staggered) {
    // The number of particles comes from the explicit emit call at the end, not from a running
    // rate.
    ps.BirthRate = 0;
    ps.InitPosMin = Vector3().Add(at, posMin);
    ps.InitPosMax = Vector3().Add(at, posMax);
    ps.InitVelMin = velMin;
    ps.InitVelMax = velMax;
    ps.InitAccMin = ps.InitAccMax = Vector3{0, 0, 0};
    ps.SizeIni = sizeIni;
    ps.SizeEnd = sizeEnd;
    ps.LifeTime = life;
    ps.SetAlpha(alpha);
    // One random angle is drawn per emission and used for start and end with no variation, so the
    // flashes differ from shot to shot without turning while they live.
    ps.RotIni = ps.RotEnd = R(0, kFXTwoPi);
    ps.RotVar = 0;
    ps.SpriteIni = ps.SpriteEnd = static_cast<unsigned char>(sprite);
    ps.ApplyParams();
    if (staggered) ps.EmitStaggered(count, false, 0.02f);
    else ps.Emit(count, false);
  }
  // The closing flash 50 units ahead of the mount, with the ramp the last
  // emission left.
  void Close(float alpha, float sizeIni, float sizeEnd, float life) {
    // Negative z is ahead of the ship. Equal minimum and maximum pin the flash to this one point.
    const Vector3 ahead{0, 0, -50};
    Emit(ahead, ahead, {0, 0, 0}, {0, 0, 0}, sizeIni, sizeEnd, alpha, life, 9, 1, false);
  }
  // A fire pair from a box around the mount (sprite frames 26 and 13).
  void FirePair(float s, float sizeIni, float sizeEnd, float alpha, float life) {
    // This ramp, with sparks on, also stays in force for the Sparks and Close calls that follow in
    // ShotFlash.
    Ramp(kFireRamp, true);
    // The box is drawn once, before the loop, so both sprites of the pair start from the same
    // region.
    const Vector3 lo{-20, -20, -R(40, 60)}, hi{20, 20, -R(40, 60)};
    for (int sprite : {26, 13})
      Emit(lo, hi, {0, 0, -400 * s}, {0, 0, -600 * s}, sizeIni, sizeEnd, alpha, life, sprite, 1, false);
  }
  // Four sparks fanned at quarter turns around the firing axis.
  void Sparks(float s, float life) {
    for (int q = 0; q < 4; ++q) {
      // The offset stays below a quarter turn, so each spark keeps to its own quarter: for q = 1
      // the angle lies between about 1.67 and 3.14.
      const float a = q * kPi / 2 + R(0.1f, 1.57f);
      const Vector3 out{std::cos(a), std::sin(a), 0};
      // The spark starts 40 * s off the axis and flies outwards along the same direction. Each
      // needs its own Emit, because one block holds a single position and velocity range.
      const Vector3 p{out.x * 40 * s, out.y * 40 * s, -R(70, 80)};
      const float speed = R(60, 80) * s;
      const Vector3 v{out.x * speed, out.y * speed, 0};
      const float size = R(100, 120) * s;
      Emit(p, p, v, v, size, size, 0.1f, life, 5, 1, false);
    }
  }
};

} // namespace

// Finds the model node of the firing mount, turns it into an offset for the particle system and
// plays the recipe of the weapon. A weapon without a branch below emits nothing. In the recipes
// the order of calls matters, as Close takes over the ramp set before it.
void VehicleEffects::ShotFlash(int weapon, int mount) {
  // Leaving here for the laser also skips the mount lookup, so a laser never causes the missing
  // mount message.
  if (!owner_ || weapon == gvLaserIDWeap.value) return;
  EmbeddedFXVehicle* fx = owner_->VehicleFX();
  CEngModel* model = owner_->GetModel();
  // A hidden model gets no flash unless its effects are marked to show regardless.
  if (!fx || !model->HasModel() || (!model->IsVisible() && !fx->alwaysShow)) return;
  if (!fx->followSistPart2.IsAttached()) return;
  const WeaponDesc* desc = g_World->Weapons().Weap(weapon);
  if (!desc) return;
  // Mounts are looked up by the weapon's ammo index, not by its id; a negative node means that the
  // model has none.
  const int node = owner_->Weapons().Mount(desc->iAmmo, mount);
  if (node < 0) {
    // Model data without the mount: logged once per model and mount.
    char key[96];
    std::snprintf(key, sizeof key, "flash:%s:%d:%d", owner_->GetModelName(), desc->iAmmo, mount);
    if (FirstNotice(key))
      LogError("ERROR : ship model '%s' has no mount %d of ammo %d: no muzzle flash there\n", owner_->GetModelName(),
               mount, desc->iAmmo);
    return;
  }
  Vector3 at;
  model->GetNodePos(at, node, false);
  Burst b{fx->followSistPart2, Vector3().Sub(at, fx->referencePoint)};
  if (weapon == gvVulcanIDWeap.value) {
    const float s = gvFXVulcanFireScale, T = gvFXVulcanFireTime;
    // With the default scale 1.3 and time 0.1 the smoke lives 0.15 s and leaves at 780 to 1040
    // units along -z, while fire and sparks last 0.1 s.
    b.Ramp(kSmokeA, false);
    b.Emit({0, 0, 0}, {0, 0, 0}, {50 * s, 50 * s, -R(600, 800) * s}, {50 * s, 50 * s, -R(600, 800) * s},
           R(10, 25) * s, R(135, 170) * s, 0.75f, 1.5f * T, 17, 1, true);
    b.FirePair(s, R(60, 70) * s, R(60, 70) * s, 1, T);
    b.Sparks(s, T);
    // The sizes of the closing flash are plain numbers that the scale variable does not touch.
    b.Close(0.1f, R(150, 200), R(350, 450), R(0.1f, 0.12f));
  } else if (weapon == gvDevastatorIDWeap.value) {
    const float s = gvFXDevastatorFireScale, T = gvFXDevastatorFireTime;
    b.Ramp(SmokeRamp(), false);
    // Two staggered puffs, spread sideways by up to 37.5 units at the default scale 1.5.
    b.Emit({0, 0, 0}, {0, 0, 0}, {-25 * s, -25 * s, -R(200, 300) * s}, {25 * s, 25 * s, -R(200, 300) * s},
           R(55, 65) * s, R(180, 220) * s, 1, 1.3f * T, 17, 2, true);
    b.FirePair(s, R(60, 80) * s, R(80, 100) * s, 0.5f, T);
    b.Sparks(s, T);
    b.Close(0.1f, R(150, 200), R(450, 550), R(0.15f, 0.2f));
  } else if (weapon == gvSwarmIDWeap.value) {
    for (int i = 0; i < 4; ++i) {
      b.Ramp(SmokeRamp(), false);
      // Positive z sends this smoke backwards, unlike the other smoke here. Passing v as both ends
      // gives each of the four puffs one direction of its own.
      const Vector3 v{R(-30, 30), R(-30, 30), R(250, 400)};
      // The first bit picks the sprite pair, the second the frame in it: 33 or 34, else 17 or 18.
      const int sprite = Random15() & 1 ? 33 + (Random15() & 1) : 17 + (Random15() & 1);
      b.Emit({0, 0, 0}, {0, 0, 0}, v, v, R(150, 165), R(260, 290), 1, R(0.35f, 0.45f), sprite, 1, false);
    }
    // Without this the closing flash would be drawn with the smoke ramp of the last puff.
    b.Ramp(kFireRamp, false);
    b.Close(0.25f, R(200, 250), R(750, 800), R(0.28f, 0.3f));
  } else if (weapon == gvATPCIDWeap.value) {
    // Two motionless flashes on the mount itself, which only grow; no closing flash follows.
    b.Ramp(kBrightRamp, false);
    b.Emit({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, R(50, 75), R(445, 550), 0.25f, R(0.22f, 0.25f), 9, 1, false);
    b.Emit({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, R(150, 200), R(650, 750), 0.2f, R(0.2f, 0.22f), 5, 1, false);
  } else if (weapon == gvInfernoIDWeap.value) {
    // Two puffs with each smoke ramp, four in all. The closing flash then uses kSmokeB, the last
    // ramp of the loop.
    for (const unsigned* ramp : {kSmokeA, kSmokeB}) {
      b.Ramp(ramp, false);
      b.Emit({-40, -40, -R(20, 30)}, {40, 40, -R(100, 150)}, {-65, -65, -R(250, 350)}, {65, 65, -R(400, 450)},
             R(100, 150), R(250, 300), 1, R(0.4f, 0.5f), 17, 2, true);
    }
    b.Close(0.15f, R(150, 200), R(800, 900), R(0.4f, 0.45f));
  }
}
