/*
 * Draws a flash of 1.5 s around a linked character, with its streaks and two glows rebuilt on each
 * update. Start fixes a random offset and rise per streak, and Update adds fresh jitter to them,
 * so the burst flickers but keeps its shape. SetSebastian has to come before the first Update,
 * since an empty link ends the object there. Release rewinds the clock so that a later use fades
 * in again.
 */
#include "game/world/FX/Chars/SebastianFlash.h"

#include "game/entities/Obj.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Chars/RayFlashFrame.h"

using namespace missile_fx;

namespace {

constexpr unsigned kSebastianGold = 0xC08040;

// A streak end's colour: green, red and blue drawn in that order.
unsigned SebastianStreakColor(unsigned top) {
  // The draws are separate statements because C++ leaves the order of evaluating arguments open;
  // made inside the call, they could land in other channels.
  const unsigned green = 125 + Random15() % 20;
  const unsigned red = 150 + Random15() % 10;
  const unsigned blue = 60 + Random15() % 30;
  return ColorWord(top, red, green, blue);
}

} // namespace

void cFXSebastianFlash::Attach(PoolObject* object) {
  for (CEngTrails& r : ribbons) {
    r.SetSegments(31);
    r.SetTexture(2);
    r.SetDrawMode(3);
  }
  BindParticles(object, particles, "Dummy01");
}

void cFXSebastianFlash::Release(PoolObject*) {
  clock = 0;
  sebastian.Unlink();
  for (CEngTrails& r : ribbons) r.Reset();
  particles.KillAll();
}

void cFXSebastianFlash::SetSebastian(Obj* who) {
  if (ModelledOrLogged(who, "cFXSebastianFlash::SetSebastian")) sebastian.Set(who);
}

void cFXSebastianFlash::Start() {
  for (int k = 0; k < kStreaks; ++k) {
    const float f = Frac();
    offset[k] = RandomDir() * (3 * f);
    const float g = Frac();
    rise[k] = RandomDir() * (15 + 65 * g);
  }
}

int cFXSebastianFlash::Transparency(float A) {
  // The fade in runs backwards through w: at 0.05 s w is 0.5, and at 0.1 s it reaches 0, which
  // meets the hold below.
  if (A < 0.1f) {
    const float w = 1 - A / 0.1f;
    return static_cast<int>(EaseOut(w) * 255);
  }
  if (A < 1.3f) return 0;
  if (A < kEnd) return static_cast<int>(Smooth((A - 1.3f) / 0.2f) * 255);
  return -1;
}

void cFXSebastianFlash::Update(PoolObject* object, float) {
  Obj* s = HeldObj(sebastian);
  if (!s || !s->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  const int v = OpenRayFlashFrame(object, s, -82.0f, clock, ribbons, particles, Transparency);
  if (v < 0) return;
  Vector3 base;
  s->GetCenterPos(base);
  base.y += 18;
  for (int k = 0; k < kStreaks; ++k) {
    const Vector3 d = RandomDir();
    const float f1 = Frac(), f2 = Frac(), f3 = Frac();
    const Vector3 low = base + offset[k] + d * f1;
    const Vector3 high = base + Vector3{0, 140 + 80 * f3, 0} + rise[k] + d * (2 * f2);
    const unsigned top = 196 + Random15() % 32;
    const float w = 11 + 2 * Frac();
    // Streaks 0 to 14 go to ribbon 0 and 15 to 29 to ribbon 1; at two points a streak that is 30
    // points, within the 31 segments set in Attach.
    CEngTrails& r = ribbons[k / kStreaksPerRibbon];
    r.AddPointFull(low, w, SebastianStreakColor(top));
    r.AddPointFull(high, 4 * w, SebastianStreakColor(0xFF));
  }
  const unsigned glow = WithTransparency(kSebastianGold, v);
  SetParticleChecked(particles, 0, base, 250 + 50 * Frac(), glow, 5, 0);
  SetParticleChecked(particles, 1, base, 100 + 50 * Frac(), glow, 2, 0);
}

namespace {
const EffectRegistration g_cFXSebastianFlashEffect(86, MakeEffect<cFXSebastianFlash>);
} // namespace
