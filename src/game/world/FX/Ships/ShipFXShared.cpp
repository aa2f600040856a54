/*
 * Turns random draws and small tuning structs into single particle births for the ship effects.
 * The emit helpers follow one pattern: the caller fills the fields of the parameter block, then
 * the helper sets the colour ramp, applies the block and emits one particle, so a field left alone
 * keeps the value of the shot before. EmitHullFire takes world points through ModelAxes into the
 * ship's axes first. LaySmokeTrail emits in world space instead, and keeps its last position and
 * clock in a state that the caller holds between updates.
 */
#include "game/world/FX/Ships/ShipFXShared.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>
#include <cmath>

float FXJitter(float k, float f) { return k * (1 + FXRand(-f, f)); }

void PrepareEmission(CEngParticles& p) {
  p.BirthRate = 0;
  p.SetColorRamp(true);
}

void EmitOne(CEngParticles& p, const unsigned* ramp, bool reuse) {
  p.SetColorRampTable(ramp);
  // Has to stand between the last change to the block and the emission, or the particle would be
  // born with earlier values.
  p.ApplyParams();
  p.Emit(1, reuse);
}

void EmitOneStaggered(CEngParticles& p, const unsigned* ramp, float step, bool reuse) {
  p.SetColorRampTable(ramp);
  p.ApplyParams();
  p.EmitStaggered(1, reuse, step);
}

const ColorRamp kRampFlash = {0x80dcdcff, 0x84d2d2ff, 0x8c8282e6, 0x965e5eab, 0xa444444c,
                              0xc00f0f38, 0xde050519, 0xff000000, 0xff000000};
const ColorRamp kRampFire[3] = {
    {0x00ff3b00, 0x00ff4300, 0x00ff5200, 0x00ff6000, 0x20ff7300, 0x80ff8300, 0xc4804100, 0xff000000, 0xff000000},
    {0x80ffffff, 0x00ffff94, 0x00f3f750, 0x00cda736, 0x20a44a18, 0x80871005, 0xc4800000, 0xff000000, 0xff000000},
    {0xff000000, 0x80824c11, 0x40ef6e20, 0x20ff7d32, 0x40b48250, 0x80877732, 0xc45e4022, 0xff000000, 0xff000000},
};
const ColorRamp kRampSmoke[5] = {
    {0xff000000, 0x40141414, 0x40141414, 0x40141414, 0x60141414, 0x800a0a0a, 0xc0050505, 0xff000000, 0xff000000},
    {0xff000000, 0x40191919, 0x40191919, 0x40191919, 0x60191919, 0x800d0d0d, 0xc0060606, 0xff000000, 0xff000000},
    {0xff000000, 0x401e1e1e, 0x401e1e1e, 0x401e1e1e, 0x601e1e1e, 0x800f0f0f, 0xc0070707, 0xff000000, 0xff000000},
    {0xff000000, 0x40232323, 0x40232323, 0x40232323, 0x60232323, 0x80111111, 0xc0080808, 0xff000000, 0xff000000},
    {0xff000000, 0x40282828, 0x40282828, 0x40282828, 0x60282828, 0x80141414, 0xc00a0a0a, 0xff000000, 0xff000000},
};
const ColorRamp kRampDarkSmoke[2] = {
    {0xff3c3c3c, 0xc0333333, 0x802c2c2c, 0x40232323, 0x401a1a1a, 0x80101010, 0xc0070707, 0xff000000, 0xff000000},
    {0xff464646, 0x80373737, 0x60282828, 0x40323232, 0x603c3c3c, 0x802d2d2d, 0xc00f0f0f, 0xff000000, 0xff000000},
};
const ColorRamp kRampTrail[2] = {
    {0xfffff696, 0xa4fff08c, 0xafe6b411, 0xb9ab720d, 0xc89c4408, 0xd76a2603, 0xe6401400, 0xff000000, 0xff000000},
    {0xffffe65a, 0xa4ffe150, 0xafef8228, 0xb99a440f, 0xc87c1f0c, 0xd75e170a, 0xe1400f05, 0xff000000, 0xff000000},
};

// Starts from an empty list, so a null ship leaves count at 0. A pair needs both a node index of 0
// or more and a loaded model: model 1 of slot 0 and model 0 of slot 2 give (0, 1) and (2, 0). The
// test against kMax keeps the writes inside both arrays.
void MotorModelList::Build(Car* ship) {
  count = 0;
  if (!ship) return;
  for (int s = 0; s < VehicleMotors::kSlots; ++s) {
    MotorSlot* slot = ship->Motors().Slot(s);
    if (!slot) continue;
    for (int m = 0; m < 2 && count < kMax; ++m)
      if (slot->nodes[m] >= 0 && slot->models[m].HasModel()) {
        motor[count] = s;
        model[count] = m;
        ++count;
      }
  }
}

// Looks the slot up again rather than keeping a pointer from Build, so a motor removed or unloaded
// since then gives null. Callers have to test for it.
CEngModel* MotorModelList::Model(Car* ship, int i) const {
  if (!ship || i < 0 || i >= count) return nullptr;
  MotorSlot* slot = ship->Motors().Slot(motor[i]);
  return slot && slot->models[model[i]].HasModel() ? &slot->models[model[i]] : nullptr;
}

// The angles are negated because Local turns the other way, from world to model. Sines and cosines
// are computed once here, so a batch of points costs no more trigonometry; after the model moves,
// From has to run again.
void ModelAxes::From(const Vector3& position, const Vector3& angles) {
  pos = position;
  cosines.Set(std::cos(-angles.x), std::cos(-angles.y), std::cos(-angles.z));
  sines.Set(std::sin(-angles.x), std::sin(-angles.y), std::sin(-angles.z));
}

Vector3 ModelAxes::Local(const Vector3& world) const {
  Vector3 v;
  // The position comes off first, since the turn is about the model's origin.
  v.Sub(world, pos);
  RotateEulerCosSin(v, cosines, sines);
  return v;
}

// `points` needs room for hullPoints + motorPoints, as the motor's points follow the hull's. The
// answer tells how much of it was filled: with 6 and 2 it is 8 if a motor was sampled, otherwise
// 6. The ship must not be null.
int SampleShipPoints(Car* ship, const MotorModelList& motors, Vector3* points, int hullPoints, int motorPoints) {
  ship->GetModel()->GetRandomVerticesEx(points, nullptr, nullptr, hullPoints, -1, nullptr, -1, nullptr);
  int sampled = hullPoints;
  if (motors.count > 0 && (FXDraw() & 1)) {
    if (CEngModel* motor = motors.Model(ship, FXDraw() % motors.count)) {
      motor->GetRandomVerticesEx(points + hullPoints, nullptr, nullptr, motorPoints, -1, nullptr, -1, nullptr);
      sampled += motorPoints;
    }
  }
  return sampled;
}

// Only the points are turned into the model's axes; spec.vel goes into the block as given. A
// negative count emits nothing and answers 0.
int EmitHullFire(CEngParticles& p, const ModelAxes& axes, const Vector3* points, int count, const HullFireSpec& spec) {
  const Vector3 back = Vector3{}.Scale(spec.vel, -1);
  for (int k = 0; k < count; ++k) {
    const Vector3 at = axes.Local(points[k]);
    // The push direction is the line from the model's origin through the point, used in place of a
    // surface normal. A point exactly on the origin gives a zero vector and so no push.
    const Vector3 nrm = UnitOrSelf(at);
    const int kind = FXDraw() % 3;
    ShotPos(p, Vector3{}.Scale(nrm, kind == 0 ? 5.0f : kind == 1 ? 3.0f : 0.0f).AddTo(at));
    ShotVel(p, spec.vel);
    // Slows the particle in proportion to its speed: at speed 100 a small flame gets 50 to 60
    // against its motion, a puff 60 to 70.
    ShotAcc(p, Vector3{}.Scale(back, kind == 2 ? FXRand(0.5f, 0.6f) : FXRand(0.6f, 0.7f)));
    if (kind == 2) {
      const float a = FXRand(0.2f, 0.3f);
      // Two spreads multiply: with sizeIni 100 and a = 0.2 the base is 20, which the jitter turns
      // into 13 to 27.
      p.SizeIni = FXJitter(spec.sizeIni * a, 0.35f);
      const float e = FXRand(spec.flameEnd0, spec.flameEnd1);
      p.SizeEnd = FXJitter(spec.sizeEnd * e, 0.35f);
      // The factor comes before the cap: a draw of 0.4 with lifeFactor 2 gives 0.8, which a
      // lifeCap of 0.6 cuts to 0.6.
      p.LifeTime = std::min(FXRand(0.3f, 0.5f) * spec.lifeFactor, spec.lifeCap);
      ShotRot(p, FXRand(-kPi / 4, kPi / 4));
      p.RotVar = FXRand(-kPi / 6, kPi / 6);
      p.SizeLife = 1;
      ShotSprite(p, 55);
      EmitOneStaggered(p, kRampFire[1 + (FXDraw() & 1)], spec.clock * 0.5f);
    } else {
      const float a = FXRand(0.5f, 0.6f);
      p.SizeIni = FXJitter(spec.sizeIni * a, 0.35f);
      const float e = FXRand(spec.puffEnd0, spec.puffEnd1);
      p.SizeEnd = FXJitter(spec.sizeEnd * e, 0.35f);
      p.LifeTime = std::min(FXRand(0.25f, 0.45f) * spec.lifeFactor, spec.lifeCap);
      ShotRot(p, FXRand(0, kFXTwoPi));
      p.RotVar = FXRand(-kPi / 6, kPi / 6);
      p.SizeLife = FXRand(0.5f, 0.6f);
      ShotSprite(p, kind == 0 ? 19 : 28 + (FXDraw() & 1));
      // Kind 0 picks among the three fire ramps and kind 1 between the first two, while the small
      // flames above use the last two.
      EmitOneStaggered(p, kRampFire[kind == 0 ? FXDraw() % 3 : FXDraw() & 1], spec.clock * 0.25f);
    }
  }
  return count < 0 ? 0 : count;
}

Vector3 UnitOrSelf(const Vector3& v) {
  Vector3 u = v;
  if (v.LengthSq() > 0) u.Normalize(v);
  return u;
}

// The clamp lets callers add offsets freely: 255 + 192 = 447 becomes 255, and a negative t becomes
// 0. The mask drops any top byte that rgb carried.
unsigned TopByte(int t, unsigned rgb) { return ColorWord(static_cast<unsigned>(std::clamp(t, 0, 255)), 0, 0, 0) | (rgb & 0xFFFFFF); }

namespace {
const Matrix4 kWorldFrame = Matrix4{}.SetIdentity();
} // namespace

void EmitWorld(CEngParticles& p, const unsigned* ramp, bool reuse) {
  p.SetColorRampTable(ramp);
  p.ApplyParams();
  p.EmitAt(1, reuse, kWorldFrame);
}

void EmitWorldStaggered(CEngParticles& p, const unsigned* ramp, float step, bool reuse) {
  p.SetColorRampTable(ramp);
  p.ApplyParams();
  p.EmitStaggeredAt(1, reuse, step, kWorldFrame);
}

// Lays smoke for one of two reasons. After `step` units of travel, puffs fill the gap from pos
// back to the last point; once the clock passes 0.035, a single group is laid at pos whatever the
// distance. An update that meets neither leaves `last` alone, so slow travel and time add up until
// one limit is reached.
int LaySmokeTrail(CEngParticles& p, SmokeTrailState& s, const SmokeTrailSpec& spec, const Vector3& pos,
                   const Vector3& angles, float dt) {
  s.clock += dt;
  Vector3 d;
  d.Sub(s.last, pos);
  const float step = spec.step;
  // A zero step would leave the loop below at f = 0 forever, so it has to stop here.
  if (!(step > 0)) return 0;
  if (d.LengthSq() < step * step && s.clock <= 0.035f) return 0;
  float length = d.Length();
  Vector3 forward, u = length > 0 ? Vector3{}.Scale(d, 1 / length) : d;
  rotate_euler(forward, Vector3{0, 0, 1}, angles);
  const bool timed = s.clock > 0.035f;
  if (timed && length < 5) u = forward;
  // Makes step / length exactly 1, which limits the loop to one pass.
  if (timed) length = step;
  s.clock = 0;
  PrepareEmission(p);
  const float r = spec.radius;
  int laid = 0;
  // f is the fraction of the way back to the last point: step 100 and length 250 give 0, 0.4 and
  // 0.8, so main puffs 0, 100 and 200 units back, before the offsets.
  for (float f = 0; f < 1; f += step / length) {
    Vector3 q;
    q.Scale(u, f * length).AddTo(pos);
    // True on the first pass alone, so the small puffs stay near the body however long the gap is.
    if (spec.smallPuffs && f < step / length) {
      for (float m : {0.0f, 0.33f, 0.66f, 0.99f}) {
        Vector3 dir, offset, at;
        RandomDirection(dir);
        if (timed) {
          rotate_euler(offset, Vector3{0, 0, FXRand(-r / 2, r / 2)}, angles);
          at.Scale(dir, FXRand(1, 5)).AddTo(offset).AddTo(pos);
          Vector3 v;
          // There is no gap to spread the four puffs over here, so different speeds along the
          // forward axis pull them apart into a row.
          v.Scale(forward, FXRand(440, 960));
          ShotPos(p, at);
          ShotVel(p, v);
          ShotAcc(p, Vector3{}.Scale(v, -FXRand(0.3f, 0.45f)));
        } else {
          rotate_euler(offset, Vector3{0, 0, -r / 4}, angles);
          // m spreads the four over one step: at step 100 they sit 0, 33, 66 and 99 units back,
          // before the random 10 to 25 units are added.
          at.Scale(u, m * step).AddTo(pos).AddTo(offset).AddTo(Vector3{}.Scale(dir, FXRand(10, 25)));
          ShotStill(p, at);
        }
        p.SizeIni = FXRand(spec.smallSizeIni0, spec.smallSizeIni1) * spec.smallFactor;
        p.SizeEnd = FXRand(500, 550) * spec.smallFactor;
        p.LifeTime = FXRand(0.25f, 0.30f);
        ShotRot(p, FXRand(0, kFXTwoPi));
        p.RotVar = FXRand(-kPi / 4, kPi / 4);
        p.SizeLife = FXRand(spec.smallLife0, spec.smallLife1);
        const int kind = FXDraw() % 3;
        ShotSprite(p, kind == 0 ? 25 + (FXDraw() & 1) : kind == 1 ? 28 + (FXDraw() & 1) : 55);
        EmitWorld(p, kRampTrail[FXDraw() & 1]);
      }
    }
    Vector3 offset, dir;
    rotate_euler(offset, Vector3{0, 0, r}, angles);
    ShotPos(p, offset.AddTo(q));
    RandomDirection(dir);
    p.InitVelMin.Scale(dir, FXRand(65, 90));
    p.InitVelMax.Scale(dir, FXRand(225, 265));
    if (timed) {
      p.InitVelMin.AddTo(Vector3{}.Scale(forward, FXRand(150, 440)));
      p.InitVelMax.AddTo(Vector3{}.Scale(forward, FXRand(150, 440)));
    }
    p.InitAccMin.Set(0, 350, 0);
    p.InitAccMax.Set(0, 850, 0);
    p.SizeIni = FXRand(700, 750) * spec.mainFactor;
    p.SizeEnd = FXRand(1250, 1350) * spec.mainFactor;
    p.LifeTime = FXRand(1.15f, 1.25f);
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.SizeLife = 1;
    p.RotVar = FXRand(-kPi / 8, kPi / 8);
    // Draws 1 to 4 of 0..4 take sprite 17 or 18, so about one puff in five gets 28 or 29.
    ShotSprite(p, FXDraw() % 5 != 0 ? 17 + (FXDraw() & 1) : 28 + (FXDraw() & 1));
    EmitWorld(p, kRampSmoke[FXDraw() % 5]);
    ++laid;
  }
  s.first = false;
  s.last = pos;
  return laid;
}
