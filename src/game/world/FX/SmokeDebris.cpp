/*
 * Lays a trail of smoke puffs and small flames behind a flying object. Attach and Release put the
 * clock and the last point back to their start; Update moves the object and, at intervals, fills
 * the stretch flown since the last point with particles. The starter has to write step after
 * Attach, which sets it back to 50.
 */
#include "game/world/FX/SmokeDebris.h"

#include "game/world/FX/FXShared.h"
#include "game/world/FX/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

GVarString gvFXSmokeDebrisFile("FXSmokeDebrisFile", 0, "Models/GFX/SmokeDebris.M3D",
                               "Default Model for Smoke Debris Effect");

namespace {

constexpr unsigned kTrailFire[9] = {0xffffffff, 0xc4ffc680, 0xc4ffc680, 0xc4dea460, 0xc4c48040,
                                    0xc4804020, 0xe6402010, 0xff000000, 0xff000000};
constexpr unsigned kTrailSmoke[2][9] = {
    {0xff000000, 0x80202020, 0x80414141, 0x8a4b4b4b, 0xa4464646, 0xc02d2d2d, 0xe4181818, 0xff000000, 0xff000000},
    {0xff000000, 0x80373737, 0x804b4b4b, 0x80555555, 0xa4505050, 0xc0373737, 0xe4202020, 0xff000000, 0xff000000}};

float Jittered(float base) { return base * (1 + R(-0.25f, 0.25f)); }

} // namespace

void cFXSmokeDebris::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  first = true;
  clock = 0;
  last.Set(0, 0, 0);
  interval = 0.03f;
  step = 50;
}

void cFXSmokeDebris::Release(PoolObject*) {
  first = true;
  clock = 0;
  last.Set(0, 0, 0);
  particles.KillAll();
}

void cFXSmokeDebris::Update(PoolObject* object, float t) {
  object->Move(t);
  clock += FXFrameTime();
  // The object has already moved by here, so only the emission waits for the interval and stops in
  // the last second.
  if (object->life - t < 1 || clock < interval) return;
  Vector3 p;
  object->model.GetPos(p);
  clock = 0;
  // Without this the first stretch would run from the zero point set in Attach to the object.
  if (first) {
    first = false;
    last = p;
  }
  if (object->model.IsVisible() && step > 0.01f) {
    particles.BirthRate = 0;
    particles.SetColorRamp(true);
    const float m = (p - last).Length() / step;
    // e is one step long and points from last to p. A move of 170 units with step 50 gives m = 3.4
    // and three groups: at p, and 50 and 100 units behind it. A move shorter than a step still
    // gives one group.
    const Vector3 e = m > 0 ? (p - last) * (1 / m) : Vector3{0, 0, 0};
    const float s0 = R(0.4f, 0.5f) * size, s1 = R(0.95f, 1.0f) * size;
    const Vector3 d{spread, spread, spread};
    Vector3 q = p;
    for (int i = 0, n = std::max(1, static_cast<int>(m)); i < n; ++i, q = q - e) {
      particles.InitPosMin = q - d;
      particles.InitPosMax = q + d;
      particles.InitVelMin = -d;
      particles.InitVelMax = d;
      // Smoke stops a little before the flames, as its puffs live up to 0.85 s.
      if (object->life - t > 1.15f) {
        particles.SizeIni = Jittered(s0);
        particles.SizeEnd = Jittered(s1);
        particles.LifeTime = R(0.65f, 0.85f);
        Rotation(particles, R(0, 2 * kPi));
        particles.RotVar = R(-kPi / 12, kPi / 12);
        particles.SizeLife = R(0.9f, 1.0f);
        Sprite(particles, 17 + (Random15() & 1));
        particles.SetColorRampTable(kTrailSmoke[Random15() & 1]);
        particles.ApplyParams();
        particles.EmitStaggered(1, true, 0.04f);
      }
      const float k0 = R(0.25f, 0.30f);
      particles.SizeIni = Jittered(s0) * k0;
      const float k1 = R(0.25f, 0.30f);
      particles.SizeEnd = Jittered(s1) * k1;
      particles.LifeTime = std::min(R(0.25f, 0.30f), object->life);
      Rotation(particles, R(0, 2 * kPi));
      particles.RotVar = R(-kPi / 12, kPi / 12);
      particles.SizeLife = R(0.35f, 0.45f);
      Sprite(particles, 28 + (Random15() & 1));
      particles.SetColorRampTable(kTrailFire);
      particles.ApplyParams();
      particles.EmitStaggered(1, true, 0);
    }
  }
  // Updated even while hidden, so an object coming back into view does not fill in what it flew
  // unseen.
  last = p;
}
