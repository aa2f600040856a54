/*
 * Draws a bee as four fixed glows, a flame trail and an optional lens flare. Step comes from
 * cFXMissileMotor and sets stopTime when the bee ends, which switches Update from laying the trail
 * to fading it.
 */
#include "game/world/FX/Weapons/InfernoMissileFX.h"

#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

namespace {

constexpr float kBeeNewPointDist = 700;
constexpr float kBeeTailCut = 0.1f;
constexpr float kFlareIntensity = 0.2f;
constexpr unsigned kFlameColor = 0x80FFDC5A;

struct BeeGlow {
  float size;
  unsigned color;
  int sprite;
};
constexpr BeeGlow kBeeGlows[] = {
    {6000, 0xC0FF2805, 6}, {2650, 0x40FFBE32, 5}, {450, 0x10FFF050, 1}, {250, 0x08FFF580, 1}};

} // namespace

void cFXInfernoMissile::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  node = object->model.FindNode("Dummy01");
  // The loop's 4 must match the entries of kBeeGlows; an entry's index is also its particle slot.
  for (int i = 0; i < 4; ++i)
    SetParticleChecked(particles, i, Vector3{0, 0, 0}, kBeeGlows[i].size, kBeeGlows[i].color, kBeeGlows[i].sprite, 0);
  // The shared settings come first, then the draw mode and alpha that differ for bees.
  SetUpTrail(0);
  trail.SetDrawMode(2);
  trail.SetPremultAlpha(true);
  lensFlare.SetOcclusionTime(0.2f);
  lensFlare.SetType(2);
  clock = 0;
  stopTime = -1;
  lastTailCut = 0;
}

void cFXInfernoMissile::Update(PoolObject* object, float t) {
  object->Move(t);
  if (node == -1) return;
  clock += FXFrameTime();
  if (stopTime > 0) {
    // With a fade time of 0.75 s, 0.3 s after the stop f is 0.4: the transparency is 102 and the
    // flare is down to 0.12.
    const float f = (clock - stopTime) / fadeTime;
    trail.SetTransparency(std::min(255, static_cast<int>(f * 255)));
    if (flare) {
      lensFlare.SetIntensity((1 - f) * kFlareIntensity);
      lensFlare.SetActive(true);
    }
    if (clock - lastTailCut > kBeeTailCut) {
      lastTailCut = clock;
      trail.RemoveTail();
    }
    return;
  }
  Vector3 at, angles;
  object->model.GetPos(at);
  object->model.GetAngles(angles);
  const Vector3 p = at + Turned(Vector3{0, 0, 50}, angles);
  if (flare) {
    lensFlare.SetPos(at);
    lensFlare.SetIntensity(kFlareIntensity);
    lensFlare.SetActive(true);
  }
  // A new point is fixed every 700 units; in between the head point is dragged along, so the flame
  // stays joined to the bee. An inactive trail gets its first point whatever the distance.
  if ((p - lastPoint).Length() > kBeeNewPointDist || !trail.IsActive()) {
    lastPoint = p;
    trail.AddPointFull(p, R(160, 170), kFlameColor);
  } else {
    trail.SetHeadPosColor(p, kFlameColor);
  }
}

void cFXInfernoMissile::Release(PoolObject* object) {
  cFXMissileMotor::Release(object);
  // A reused effect starts without a flare until EnableFlare is called again.
  flare = false;
  lensFlare.SetActive(false);
}

namespace {
const EffectRegistration g_cFXInfernoMissileEffect(43, MakeEffect<cFXInfernoMissile>);
} // namespace
