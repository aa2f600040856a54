/*
 * Moves a missile, lays a smoke trail behind it and keeps the effect alive after the missile's end
 * until the trail has faded. Update advances the clock and draws; Step notes the stop on that
 * clock, and from then on Update fades the trail instead of extending it. cFXInfernoMissile builds
 * on the same state.
 */
#include "game/world/FX/Weapons/MissileMotor.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

namespace {

constexpr float kNewPointDistSq = 490000.0f; // 700 x 700
constexpr float kTailCutPeriod = 0.1f;

struct Glow {
  float y, size, spread;
  unsigned color;
  int sprite;
};
constexpr Glow kGlows[] = {
    {25, 725, 250, 0x80FF5514, 5},
    {40, 150, 25, 0x50FFC33C, 2},
    {120, 125, 25, 0x6EFFA528, 2},
    {190, 92, 20, 0x8CFF7D14, 2},
};

} // namespace

void cFXMissileMotor::Attach(PoolObject* object) {
  // Cleared first, so an object without a model leaves -1 and Update then only moves it.
  node = -1;
  if (object->model.HasModel()) node = object->model.FindNode("DF_MissileMotor");
  if (!BindParticles(object, particles, "DF_MissileMotor")) return;
  for (int i = 0; i < 4; ++i) {
    const Glow& g = kGlows[i];
    // The first glow, for example, comes out between 725 and 975 in size, drawn anew at each
    // Attach.
    SetParticleChecked(particles, i, Vector3{0, g.y, 0}, g.size + g.spread * RandomFraction(), g.color, g.sprite, 0);
  }
  SetUpTrail(2);
  clock = 0;
  stopTime = -1;
  lastTailCut = 0;
}

void cFXMissileMotor::SetUpTrail(int texture) {
  trail.SetSegments(30);
  trail.SetFade(true);
  trail.SetSmooth(true);
  trail.SetTexture(texture);
  trail.SetColor(0x3CFAFAFA);
  trail.SetPointWidth(65);
  trail.SetWidth(1.0f, 8.0f);
}

void cFXMissileMotor::Update(PoolObject* object, float t) {
  object->Move(t);
  if (node == -1) return;
  clock += FXFrameTime();
  Vector3 at, angles, p, offset;
  object->model.GetPos(at);
  object->model.GetAngles(angles);
  rotate_euler(offset, Vector3{0, 0, 50}, angles);
  p.Add(at, offset);
  if (stopTime > 0) {
    trail.SetTransparency(std::min(255, static_cast<int>((clock - stopTime) / fadeTime * 255)));
    // The head still follows the object during the fade, while the tail loses a point whenever
    // more than 0.1 s has passed.
    trail.SetHeadPos(p);
    if (clock - lastTailCut > kTailCutPeriod) {
      lastTailCut = clock;
      trail.RemoveTail();
    }
    return;
  }
  // Orange-brown at first, grey within about 0.65 s.
  const unsigned a = std::min(255, static_cast<int>((clock + 1) * 255));
  const unsigned b = std::min(255, static_cast<int>(clock * 255 + 200));
  const unsigned c = std::min(255, static_cast<int>(clock * 255 + 90));
  const unsigned color = 0x30000000u | (a / 4) << 16 | (b / 4) << 8 | (c / 4);
  Vector3 d;
  // Squared lengths spare a root; the limit is 700 units.
  if (d.Sub(p, lastPoint).LengthSq() > kNewPointDistSq || !trail.IsActive()) {
    lastPoint = p;
    trail.AddPointFull(p, 70 + RandomFraction() * 10, color);
  } else {
    trail.SetHeadPosColor(p, color);
  }
}

bool cFXMissileMotor::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool) && object->model.IsEnabled()) return true;
  // The first failing step marks the stop, hides the model and keeps the object. As the model is
  // now disabled, later steps come here again and run out the fade time.
  if (stopTime < 0) {
    stopTime = clock;
    lastTailCut = clock;
    object->model.Disable();
    return true;
  }
  return clock - stopTime < fadeTime;
}

void cFXMissileMotor::Release(PoolObject*) {
  trail.Reset();
  // The fade leaves the trail nearly invisible and Attach does not undo that, so a reused trail
  // would start out faded.
  trail.SetTransparency(0);
  clock = 0;
  stopTime = -1;
  lastTailCut = 0;
}

namespace {
const EffectRegistration g_cFXMissileMotorEffect(32, MakeEffect<cFXMissileMotor>);
} // namespace
