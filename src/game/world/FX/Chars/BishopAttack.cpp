/*
 * Draws a short-lived beam between two fixed points, rebuilding its trails at each update.
 * `SetShot` stores the ends and the direction, and `SetBishop` links the shooter, without whom
 * `Update` returns before its clocks move. `Flash` turns the clock into a brightness, and `Update`
 * turns that into one transparency `a`, to which the core, the side lines, the fans and the end
 * glows add their own offsets.
 */
#include "game/world/FX/Chars/BishopAttack.h"

#include "game/entities/Obj.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/BezierRibbon.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

namespace {

constexpr float kBishopFanSpread = 1.0471976f;

// The shot direction turned by three angles in [-pi/3, pi/3], drawn in turn.
Vector3 BishopFanSpike(const Vector3& direction) {
  // A draw of 0.5 gives an angle of 0. The first draw goes into the y component and the second
  // into x, so swapping these lines changes which axis gets which draw.
  const float a1 = Frac() * 2 * kBishopFanSpread - kBishopFanSpread;
  const float a2 = Frac() * 2 * kBishopFanSpread - kBishopFanSpread;
  const float a3 = Frac() * 2 * kBishopFanSpread - kBishopFanSpread;
  return Turned(direction, Vector3{a2, a1, a3});
}

} // namespace

void cFXBishopAttack::Attach(PoolObject* object) {
  // When the particles cannot be bound, the trails are left without their set-up too.
  if (!BindParticles(object, particles, "Dummy01")) return;
  NoteShortSystem(object, particles, "Dummy01", kSlots);
  for (CEngTrails* trail : {&core, &sides, &startFan, &endFan}) {
    trail->SetDrawMode(3);
    trail->SetFade(false);
    trail->SetPremultAlpha(true);
  }
  core.SetSegments(3);
  core.SetTexture(4);
  core.SetTexScale(4.0f, 1.0f);
  sides.SetSegments(31);
  sides.SetTexture(14);
  sides.SetTexScale(16.0f, 0.5f);
  for (CEngTrails* fan : {&startFan, &endFan}) {
    fan->SetSegments(31);
    fan->SetTexture(4);
  }
}

// Rewinds the clocks so that the next use starts its flash from the beginning. The shot's ends and
// direction stay as they were, so each new shot needs its own `SetShot`.
void cFXBishopAttack::Release(PoolObject*) {
  bishop.Unlink();
  emitClock = clock = 0;
  particles.KillAll();
  for (CEngTrails* trail : {&core, &sides, &startFan, &endFan}) trail->Reset();
}

void cFXBishopAttack::SetBishop(Obj* who) {
  if (ModelledOrLogged(who, "cFXBishopAttack::SetBishop")) bishop.Set(who);
}

void cFXBishopAttack::SetShot(const Vector3& from, const Vector3& to) {
  start = from;
  end = to;
  // The fans and end glows multiply this by their own lengths, so it is normalised once here.
  direction = UnitOrSame(to - from);
}

float cFXBishopAttack::Flash(float T) {
  if (T < 0.06f) return T / 0.06f;
  if (T < 0.1f) return 1;
  if (T <= 0.35f) return 1 - (T - 0.1f) / 0.25f;
  return 0;
}

void cFXBishopAttack::Update(PoolObject* object, float) {
  Obj* b = HeldObj(bishop);
  if (!b || !b->GetModel()->HasModel()) return;
  FollowModel(object, b);
  object->model.SetSortBias(-80.0f, 0);
  const float dt = FXFrameTime();
  clock += dt;
  emitClock += dt;
  const float u = Flash(clock);
  // The beam is 36 wide where `Smooth` gives 0 and 78 where it gives 1.
  const float width = Smooth(u) * 42 + 36;
  // A transparency, not an opacity: it grows as the flash fades. The offsets added to it below are
  // capped at 255 so that they cannot spill out of the colour's top byte.
  const int a = static_cast<int>((1 - EaseOut(u)) * 255);
  core.Clear();
  const unsigned coreColor = WithTransparency(0x30FF30, std::min(a + 24, 255));
  core.AddPointFull(start, width, coreColor);
  core.AddPointFull(end, width, coreColor);
  sides.Clear();
  for (int k = 0; k < 4; ++k) {
    const Vector3 r = RandomDir();
    // The same offset is added at both ends, so each side line stays parallel to the beam. It is
    // drawn afresh at every update, which makes the lines jitter.
    const Vector3 d = r * (1 + Frac() * 13);
    // Green falls in 65 to 128 while red and blue stay in 24 to 55, so a side line varies in shade
    // but remains green.
    const unsigned green = 128 - Random15() % 64;
    const unsigned red = 24 + Random15() % 32;
    const unsigned blue = 24 + Random15() % 32;
    const float w = 11 + Frac() * 2;
    const unsigned color = ColorWord(std::min(a + 4, 255), red, green, blue);
    sides.AddPointFull(start + d, w, color);
    sides.AddPointFull(end + d, w, color);
  }
  sides.SetTexOffset(-8 * clock, 0);
  Fan(startFan, start, 150, 1, a);
  EndGlow(0, start, start + direction * 35, 18, 0, a);
  // The sign of -1 turns this fan back towards the muzzle, while the one at the start opens along
  // the shot.
  Fan(endFan, end, 160, -1, a);
  EndGlow(12, end, end - direction * 15, 20, 1, a);
  if (emitClock >= 0.02f) emitClock = 0;
}

void cFXBishopAttack::Fan(CEngTrails& fan, const Vector3& at, float length, float sign, int a) {
  fan.Clear();
  for (int k = 0; k < 15; ++k) {
    const Vector3 s = BishopFanSpike(direction) * (length * sign);
    const float w = 50 + Frac() * 20;
    const Vector3 r = RandomDir();
    fan.AddPointFull(at + r * (Frac() * 10), w, WithTransparency(0x3040C0, std::min(a + 8, 255)));
    // The outer point is 2.5 times as wide and has the highest transparency, so a spike spreads
    // and fades out along its length.
    fan.AddPointFull(at + s, 2.5f * w, 0xFF3040C0);
  }
}

// The glow at one end: three stacked glows at the point (the end one a
// little larger, by `bigger`) and eight sparkles around a point of the beam.
void cFXBishopAttack::EndGlow(int first, const Vector3& at, const Vector3& around, float spread, float bigger,
                              int a) {
  // `bigger` is 0 at the muzzle and 1 at the far end, so the first glow measures 100 or 120.
  const StackedGlow glows[] = {{100 + 20 * bigger, 0, 4, 0xC0FFC0, 1},
                               {240 + 20 * bigger, 0, 16, 0x80FF80, 5},
                               {300 + 20 * bigger, 0, 192, 0x40FF40, 2}};
  GlowStack(particles, first, at, glows, 1, a);
  const unsigned sparkle = WithTransparency(0xC0FFC0, std::min(a + 64, 255));
  for (int k = 0; k < 8; ++k) {
    const Vector3 r = RandomDir();
    // The glows take the first three slots and the sparkles the next eight. Starting at 12, the
    // last sparkle lands in 12 + 3 + 7 = 22, which is why `kSlots` is 23.
    SetParticleChecked(particles, first + 3 + k, around + r * spread, 95 + 20 * bigger, sparkle, 2, 0);
  }
}

namespace {
const EffectRegistration g_cFXBishopAttackEffect(80, MakeEffect<cFXBishopAttack>);
} // namespace
