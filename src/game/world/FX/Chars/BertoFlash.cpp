/*
 * Draws flickering rays between two characters for a short time. Both setters must come before
 * `Start`, which fixes the rays' ends as offsets from the two centres; `Update` adds them to the
 * current centres, so the rays follow moving bodies, and shakes them anew each frame. The clock
 * and the trails go through a helper shared with other ray flashes, which is also handed the
 * transparency curve.
 */
#include "game/world/FX/Chars/BertoFlash.h"

#include "game/entities/Obj.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Chars/RayFlashFrame.h"

using namespace missile_fx;

namespace {
constexpr unsigned kRayAmber = 0xC08040;
} // namespace

void cFXBertoFlash::Attach(PoolObject* object) {
  for (CEngTrails& trail : trails) {
    trail.SetSegments(31);
    trail.SetTexture(2);
    trail.SetDrawMode(3);
  }
  BindParticles(object, particles, "Dummy01");
}

void cFXBertoFlash::Release(PoolObject*) {
  clock = 0;
  berto.Unlink();
  flashed.Unlink();
  for (CEngTrails& trail : trails) trail.Reset();
  particles.KillAll();
}

void cFXBertoFlash::SetBerto(Obj* who) {
  if (ModelledOrLogged(who, "cFXBertoFlash::SetBerto")) berto.Set(who);
}

void cFXBertoFlash::SetTarget(Obj* who) {
  if (ModelledOrLogged(who, "cFXBertoFlash::SetTarget")) flashed.Set(who);
}

void cFXBertoFlash::Start() {
  Obj* target = HeldObj(flashed);
  // The radius comes from the linked target, so without one the far offsets are all zero and the
  // rays would end at a single point.
  const float radius = target ? target->GetRadius() : 0;
  for (int i = 0; i < kRays; ++i) {
    const Vector3 a = RandomDir();
    rayStart[i] = a * (10 + Frac() * 4);
    const Vector3 b = RandomDir();
    // The far ends lie at 0.65 to 0.85 of the target's radius from its centre.
    rayEnd[i] = b * (0.65f * radius + Frac() * 0.2f * radius);
  }
}

int cFXBertoFlash::Transparency(float T) {
  if (T <= 0.2f) {
    const float g = 1 - T / 0.2f;
    return static_cast<int>(EaseOut(g) * 255);
  }
  // The 0.5 is `kEnd` minus 0.2, so it must change with `kEnd`. At T = 0.45 the curve is given
  // 0.5, halfway through the fade.
  if (T <= kEnd) return static_cast<int>(Smooth((T - 0.2f) / 0.5f) * 255);
  return -1;
}

void cFXBertoFlash::Update(PoolObject* object, float) {
  Obj* b = HeldObj(berto);
  Obj* target = b ? HeldObj(flashed) : nullptr;
  if (!b || !target || !b->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  const int a = OpenRayFlashFrame(object, b, -82.0f, clock, trails, particles, Transparency);
  // A negative answer is the end mark of `Transparency`, not a shade, so it must not reach the
  // colour below.
  if (a < 0) return;
  Vector3 s, c;
  b->GetCenterPos(s);
  s.y -= 15;
  target->GetCenterPos(c);
  for (int i = 0; i < kRays; ++i) {
    // Both ends are pushed along the same direction, by 3 to 6 units near Berto and 4 to 8 at the
    // target, so a ray shifts sideways more than it tilts.
    const Vector3 d = RandomDir();
    const Vector3 from = s + rayStart[i] + d * ((1 + Frac()) * 3);
    const Vector3 to = c + rayEnd[i] + d * ((1 + Frac()) * 4);
    // A ray's near end has its own random transparency of 32 to 95 and its far end is fully clear;
    // the frame's value `a` colours just the two glows.
    const unsigned color = WithTransparency(kRayAmber, 32 + Random15() % 64);
    const float w = 27 + Frac() * 6;
    // Rays 0 to 14 go to the first trail and 45 to 59 to the fourth. `kRays` must stay a multiple
    // of `kTrails`: with 61 rays, the last index would be 60 / 15 = 4, past the array.
    CEngTrails& trail = trails[i / kRaysPerTrail];
    trail.AddPointFull(from, w, color);
    trail.AddPointFull(to, 2 * w, WithTransparency(kRayAmber, 255));
  }
  const unsigned glow = WithTransparency(kRayAmber, a);
  SetParticleChecked(particles, 0, s, 450 + Frac() * 50, glow, 5, 0);
  SetParticleChecked(particles, 1, s, 300 + Frac() * 50, glow, 2, 0);
}

namespace {
const EffectRegistration g_cFXBertoFlashEffect(82, MakeEffect<cFXBertoFlash>);
} // namespace
