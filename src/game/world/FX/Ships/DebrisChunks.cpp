/*
 * Lays the particle trails of two kinds of flying explosion chunk. Attach binds the particles and
 * resets the trail through Restart, the starter writes step, size and spread, and Update moves the
 * chunk, measures the way from last to the present position and fills it backwards with groups one
 * step apart. The burning kind emits by distance or by time, the smoking kind by time alone.
 * Differing puffs share one particle system, so each sets its sizes, life, turn and sprite before
 * it is emitted.
 */
#include "game/world/FX/Ships/DebrisChunks.h"

#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>

// Both values also serve as the pool names StartShipExplosion asks for when it throws chunks.
GVarString gvFXFiredDebrisFile("FXFiredDebrisFile", 0, "Models/GFX/FiredDebris.M3D",
                               "Default Model for Fired Debris Effect");
GVarString gvFXSmokeDebrisFile("FXSmokeDebrisFile", 0, "Models/GFX/SmokeDebris.M3D",
                               "Default Model for Smoke Debris Effect");

namespace {

const ColorRamp kDebrisFire[2] = {
    {0xff565656, 0xe2fff696, 0xc4e68211, 0xc4ab5e0d, 0xc49c3a08, 0xc46a2617, 0xe640190e, 0xff000000, 0xff000000},
    {0xff565656, 0xaaffec82, 0xa0ef8228, 0xaa9a260f, 0xbb7c1f0c, 0xcc5e170a, 0xe1400f05, 0xff000000, 0xff000000},
};
const ColorRamp kDebrisSmoke[2] = {
    {0xff000000, 0x5a0f0f0f, 0x40141414, 0x401e1e1e, 0x5a191919, 0x800f0f0f, 0xc0050505, 0xff000000, 0xff000000},
    {0xff000000, 0x5a141414, 0x5a282828, 0x46323232, 0x503c3c3c, 0x802d2d2d, 0xc00f0f0f, 0xff000000, 0xff000000},
};
const ColorRamp kDebrisTrailFire = {0xffffffff, 0xc4ffc680, 0xc4ffc680, 0xc4dea460, 0xc4c48040,
                                    0xc4804020, 0xe6402010, 0xff000000, 0xff000000};
const ColorRamp kDebrisTrailSmoke[2] = {
    {0xff000000, 0x80202020, 0x80414141, 0x8a4b4b4b, 0xa4464646, 0xc02d2d2d, 0xe4181818, 0xff000000, 0xff000000},
    {0xff000000, 0x80373737, 0x804b4b4b, 0x80555555, 0xa4505050, 0xc0373737, 0xe4202020, 0xff000000, 0xff000000},
};

// The box of birth positions and velocities around q.
void DebrisSpread(CEngParticles& p, const Vector3& q, float posSpread, float velSpread) {
  // These are half widths: positions reach posSpread to either side of q, velocities run from
  // -velSpread to velSpread on each axis.
  const Vector3 a{posSpread, posSpread, posSpread}, v{velSpread, velSpread, velSpread};
  p.InitPosMin.Sub(q, a);
  p.InitPosMax.Add(q, a);
  p.InitVelMin.Scale(v, -1);
  p.InitVelMax = v;
}

// 17 or 18 on an odd draw, else one of 33..36 (`oneOfFour`) or 33 to 37.
void DebrisSprite(CEngParticles& p, bool oneOfFour) {
  if (FXDraw() & 1) {
    ShotSprite(p, 17 + (FXDraw() & 1));
  } else if (oneOfFour) {
    ShotSprite(p, 33 + FXDraw() % 4);
  } else {
    p.SpriteIni = 33;
    p.SpriteEnd = 37;
  }
}

// A puff of the burning chunk's trail, spread around q and turned at random;
// its sizes are the caller's, drawn next.
void FiredPuffAt(CEngParticles& p, const Vector3& q, float spread) {
  // A spread of 30 gives 0.1 of position and 0.3 of velocity either way, so these puffs stay close
  // to the path.
  DebrisSpread(p, q, spread / 300, 0.01f * spread);
  p.RotIni = FXRand(0, kFXTwoPi);
  p.RotVar = 0;
}

// The rest of that puff: its life (g times the range, at most `left`), its
// turn and its size life drawn in that order, then its sprite.
void FiredPuffLife(CEngParticles& p, float life0, float life1, float g, float left, float turn, float sizeLife0,
                   float sizeLife1, bool oneOfFour) {
  p.LifeTime = std::min(FXRand(life0, life1) * g, left);
  // The end turn builds on RotIni, so FiredPuffAt has to run first.
  p.RotEnd = p.RotIni + FXRand(-turn, turn);
  p.SizeLife = FXRand(sizeLife0, sizeLife1);
  DebrisSprite(p, oneOfFour);
}

} // namespace

void DebrisTrailFX::Attach(PoolObject* object) { BindParticles(object, particles, "Dummy01"); }

void DebrisTrailFX::Restart(float newInterval, float newStep) {
  // While first is set, Update takes the current position as last; otherwise a trail would be
  // drawn from the origin. Size and spread are left as they are.
  first = true;
  clock = 0;
  last.Set(0, 0, 0);
  interval = newInterval;
  step = newStep;
}

void cFXFiredDebris::Attach(PoolObject* object) {
  DebrisTrailFX::Attach(object);
  Restart(0.1f, 100);
}

void cFXFiredDebris::Release(PoolObject*) {
  Restart(0.09f, 100);
  particles.KillAll();
}

void cFXSmokeDebris::Attach(PoolObject* object) {
  DebrisTrailFX::Attach(object);
  Restart(0.03f, 50);
}

void cFXSmokeDebris::Release(PoolObject*) {
  Restart(interval, step);
  particles.KillAll();
}

void cFXFiredDebris::Update(PoolObject* object, float t) {
  object->Move(t);
  clock += FXFrameTime();
  if (!object->model.HasModel()) return;
  Vector3 p;
  object->model.GetPos(p);
  if (first) {
    first = false;
    last = p;
  }
  PrepareEmission(particles);
  const float life = object->life - t;
  // c is 0 until half a second is left and then rises: with 0.25 s left it is 0.5 * 255, cut to
  // 127.
  const int c = static_cast<int>((1 - std::min(1.0f, life * 2)) * 255);
  // The core is written ahead of the trail's return below, so it keeps up with the chunk on frames
  // that lay no trail.
  SetParticleChecked(particles, 0, p, 0.45f * size, TopByte(c + 164, 0xffe632), 2, 0);
  SetParticleChecked(particles, 1, p, 2.7f * size, TopByte(c + 220, 0xff780a), 5, 0);
  lastGroups = 0;
  const float d = Vector3{}.Sub(p, last).Length();
  // last keeps its value when this returns, so distance adds up over frames. Beyond one step a
  // group is due at once, below it only after the interval. The tests on d and step also keep the
  // divisions below away from zero.
  if (!object->model.IsVisible() || object->life <= 0.4f || d <= 0.01f || step <= 0.01f ||
      (d <= step && clock <= interval))
    return;
  clock = 0;
  // With d 120 and step 50, m is 2.4 and e is 50 long: two groups are laid, at p and 50 behind it,
  // and the remaining 20 are dropped because last moves to p.
  const float m = d / step;
  Vector3 e;
  e.Sub(p, last).Scale(e, 1 / m);
  last = p;
  // Fast chunks leave shorter-lived puffs: beyond 2.5 steps per emission g falls below 1, and with
  // step 50 and d 250 it is 0.5.
  const float g = std::min(1.0f, step / d * 2.5f);
  const float s0 = FXRand(0.3f, 0.4f) * size, s1 = FXRand(1.25f, 1.80f) * size;
  const int groups = std::max(1, static_cast<int>(m));
  Vector3 q = p;
  for (int i = 0; i < groups; ++i, q.Sub(q, e)) {
    FiredPuffAt(particles, q, spread);
    particles.SizeIni = FXJitter(s0, 0.25f);
    particles.SizeEnd = FXJitter(s1, 0.25f);
    FiredPuffLife(particles, 0.65f, 0.95f, g, object->life, kPi / 4, 0.9f, 1.0f, true);
    EmitWorld(particles, kDebrisSmoke[FXDraw() & 1]);

    FiredPuffAt(particles, q, spread);
    particles.SizeIni = s0 * (1 + FXRand(-0.25f, 0.25f) * FXRand(0.8f, 0.9f));
    particles.SizeEnd = s1 * (1 + FXRand(-0.25f, 0.25f) * FXRand(0.8f, 0.9f));
    FiredPuffLife(particles, 0.55f, 0.85f, g, object->life, kPi / 4, 0.9f, 1.0f, false);
    EmitWorld(particles, kDebrisSmoke[FXDraw() & 1]);

    FiredPuffAt(particles, q, spread);
    // A separate statement puts this draw before the one for the jitter; within one expression
    // their order would be open.
    float k = FXRand(0.6f, 0.7f);
    particles.SizeIni = FXJitter(s0, 0.25f) * k;
    k = FXRand(0.6f, 0.7f);
    particles.SizeEnd = FXJitter(s1, 0.25f) * k;
    FiredPuffLife(particles, 0.3f, 0.35f, g, object->life, kPi / 2, 0.35f, 0.45f, false);
    EmitWorldStaggered(particles, kDebrisFire[FXDraw() & 1], 0);
    ++lastGroups;
  }
}

void cFXSmokeDebris::Update(PoolObject* object, float t) {
  object->Move(t);
  clock += FXFrameTime();
  lastGroups = 0;
  const float left = object->life - t;
  if (left < 1 || !object->model.HasModel()) return;
  Vector3 p;
  object->model.GetPos(p);
  // Distance alone does not trigger an emission here; a long way covered within one interval
  // becomes more groups instead.
  if (clock < interval) return;
  clock = 0;
  if (first) {
    first = false;
    last = p;
  }
  if (object->model.IsVisible() && step > 0) {
    PrepareEmission(particles);
    Vector3 d;
    d.Sub(p, last);
    const float m = d.Length() / step;
    // A chunk that has not moved, as on its first emission, has m 0: the zero vector avoids the
    // division, and one group is still laid.
    Vector3 e = m > 0 ? Vector3{}.Scale(d, 1 / m) : Vector3{0, 0, 0};
    const float s0 = FXRand(0.4f, 0.5f) * size, s1 = FXRand(0.95f, 1.0f) * size;
    const int groups = std::max(1, static_cast<int>(m));
    Vector3 q = p;
    for (int i = 0; i < groups; ++i, q.Sub(q, e)) {
      // Smoke stops 0.15 s before the flames, which go on until 1 s is left.
      if (left > 1.15f) {
        DebrisSpread(particles, q, spread, spread);
        particles.SizeIni = FXJitter(s0, 0.25f);
        particles.SizeEnd = FXJitter(s1, 0.25f);
        particles.LifeTime = FXRand(0.65f, 0.85f);
        ShotRot(particles, FXRand(0, kFXTwoPi));
        particles.RotVar = FXRand(-kPi / 12, kPi / 12);
        particles.SizeLife = FXRand(0.9f, 1.0f);
        ShotSprite(particles, 17 + (FXDraw() & 1));
        EmitWorldStaggered(particles, kDebrisTrailSmoke[FXDraw() & 1], 0.04f);
      }
      DebrisSpread(particles, q, spread, spread);
      float k = FXRand(0.25f, 0.30f);
      particles.SizeIni = FXJitter(s0, 0.25f) * k;
      k = FXRand(0.25f, 0.30f);
      particles.SizeEnd = FXJitter(s1, 0.25f) * k;
      particles.LifeTime = std::min(FXRand(0.25f, 0.30f), object->life);
      ShotRot(particles, FXRand(0, kFXTwoPi));
      particles.RotVar = FXRand(-kPi / 12, kPi / 12);
      particles.SizeLife = FXRand(0.35f, 0.45f);
      ShotSprite(particles, 28 + (FXDraw() & 1));
      EmitWorldStaggered(particles, kDebrisTrailFire, 0);
      ++lastGroups;
    }
  }
  // Also taken while the chunk is invisible, so that one coming back into view does not trail over
  // the hidden stretch.
  last = p;
}

namespace {
const EffectRegistration g_cFXFiredDebrisEffect(40, MakeEffect<cFXFiredDebris>);
const EffectRegistration g_cFXSmokeDebrisEffect(48, MakeEffect<cFXSmokeDebris>);
} // namespace
