/*
 * Plays a blast in three layers: rays drawn as trails, glows that p1 emits once, and two
 * distortion sprites in p2. Start needs the particles bound by Attach; it draws the rays at
 * random, casts them against the map, packs the usable ones at the front of the array and emits
 * the glows. Update then gathers frame time and lets Grow redraw the trails from the rays and move
 * the rays on. Release, not Start, sets the age back to zero for the next use.
 */
#include "game/world/FX/Weapons/InfernoExplosionFX.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <array>

using namespace missile_fx;

GVarFloat gvFXInfernoCoreSize("FXInfernoCoreSize", 0, 1250.0f, "Inferno explosion core size");

GVarFloat gvFXInfernoExplosionFadeTime("FXInfernoExplosionFadeTime", 0, 1.0f, "Inferno explosion fade time");

GVarFloat gvFXInfernoExplosionTime("FXInfernoExplosionTime", 0, 2.5f, "Inferno explosion time");

GVarFloat gvFXInfernoRayAccMax("FXInfernoRayAccMax", 0, 950.0f, "Inferno explosion ray max acceleration");

GVarFloat gvFXInfernoRayAccMin("FXInfernoRayAccMin", 0, 450.0f, "Inferno explosion ray min acceleration");

GVarFloat gvFXInfernoRayInitSizeMax("FXInfernoRayInitSizeMax", 0, 250.0f, "Inferno explosion ray max initial size");

GVarFloat gvFXInfernoRayInitSizeMin("FXInfernoRayInitSizeMin", 0, 20.0f, "Inferno explosion ray min initial size");

GVarFloat gvFXInfernoRayMinSize("FXInfernoRayMinSize", 0, 150.0f, "Inferno explosion ray min size");

GVarFloat gvFXInfernoRayRadius("FXInfernoRayRadius", 0, 0.3f, "Inferno explosion ray radius");

GVarFloat gvFXInfernoRaySpeedMax("FXInfernoRaySpeedMax", 0, 19000.0f, "Inferno explosion ray max speed");

GVarFloat gvFXInfernoRaySpeedMin("FXInfernoRaySpeedMin", 0, 14000.0f, "Inferno explosion ray min speed");

GVarFloat gvInfernoRangeBay("InfernoRangeBay", 0, 10000.0f, "The explosion radius added per inferno bee");

GVarFloat gvInfernoRangeMin("InfernoRangeMin", 0, 10000.0f, "The explosion radius of the inferno without bees");

namespace {

constexpr unsigned kCoreRamp[9] = {0xFF565656, 0x80FFF05A, 0x80969696, 0x805E5EDC, 0xA444444C,
                                   0xC00F0F38, 0xDE070728, 0xFF020219, 0xFF000000};
constexpr float kWorkPeriod = 0.01f;
constexpr float kDefaultRangeMin = 10000;

Vector3 Jitter(float k) {
  // Separate statements fix the order in which the random numbers are used up; the first goes to
  // y. With k = 0.3 an axis shifts by at most 4.5.
  const float j1 = R(-15, 15), j2 = R(-15, 15), j3 = R(-15, 15);
  return Vector3{j2, j1, j3} * k;
}

// The ring's directions: (1, 1, 1) turned by each pair of angles 0, pi / 4,
// ... below 2 pi (single-precision steps of pi / 4 stay below 2 pi after
// eight: nine a loop), the same for every blast.
constexpr int kRingSide = 9;
using RingDirections = std::array<Vector3, kRingSide * kRingSide>;
const RingDirections& Ring() {
  static const RingDirections ring = [] {
    RingDirections r{};
    int n = 0;
    // The array has room for exactly nine steps in each loop, so a change of the step or the bound
    // needs a matching kRingSide, or n runs past the end.
    for (float a = 0; a < kFXTwoPi; a += kQuarterTurn)
      for (float b = 0; b < kFXTwoPi; b += kQuarterTurn) r[n++] = Turned(Vector3{1, 1, 1}, Vector3{a, b, 0});
    return r;
  }();
  return ring;
}

unsigned Grey(int level) {
  // The level must lie in 0..255, since 255 - l is unsigned and would wrap. Level 255 gives (0,
  // 255, 255, 255) and level 0 gives (255, 0, 0, 0).
  const unsigned l = static_cast<unsigned>(level);
  return ColorWord(255 - l, l, l, l);
}

} // namespace

float cFXInfernoExplosion::SizeFactor(int bays) {
  // A range of no size would divide by zero: the weapon's default serves.
  const float least = gvInfernoRangeMin.value > 0 ? gvInfernoRangeMin.value : kDefaultRangeMin;
  // With both ranges at 10000, no bays give 0.3 and three bays give (30000 + 10000) / 10000 * 0.3
  // = 1.2.
  return (static_cast<float>(bays) * gvInfernoRangeBay.value + least) / least * 0.3f;
}

void cFXInfernoExplosion::Attach(PoolObject* object) {
  if (!BindParticles(object, p1, "Dummy01") || !BindParticles(object, p2, "Dummy02(+dudv_pass)")) return;
  // A trail takes up to 15 rays of two points each, 30 points in all, and 15 trails take 225 rays,
  // enough for the 224 of a blast.
  for (CEngTrails& trail : trails) {
    trail.SetSegments(31);
    trail.SetTexture(0);
    trail.SetDrawMode(3);
  }
  rayCount = 0;
}

void cFXInfernoExplosion::Release(PoolObject*) {
  age = accumulator = 0;
  p1.KillAll();
  p2.KillAll();
  for (CEngTrails& trail : trails) trail.Reset();
  rayCount = 0;
}

void cFXInfernoExplosion::Start(const Vector3& at, float size, int bayCount, float extraValue) {
  centre = at;
  radius = size;
  bays = bayCount;
  extra = extraValue;
  const float k = SizeFactor(bays);
  const float core = gvFXInfernoCoreSize.value;
  // Every candidate draws the same values whether it is kept or not: all are
  // drawn first, then cast against the map, and the short ones dropped.
  for (Ray& ray : rays) {
    ray.dir = TurnedByRandomAngles(Vector3{1, 1, 1});
    const Vector3 offset = TurnedByRandomAngles(Vector3{1, 1, 1});
    ray.start = centre + offset * (core * (0.05f + 0.2f * R(0, 1)) * k);
    ray.length = R(gvFXInfernoRayInitSizeMin.value, gvFXInfernoRayInitSizeMax.value);
    ray.speed = R(gvFXInfernoRaySpeedMin.value, gvFXInfernoRaySpeedMax.value) * k;
    // Speed and braking share the factor k, so their ratio does not depend on the bays. At the
    // defaults braking takes at most 950 * 2.5 = 2375 off a speed of at least 14000, both before
    // k, so a ray slows but does not turn back.
    ray.acc = -R(gvFXInfernoRayAccMin.value, gvFXInfernoRayAccMax.value) * k;
  }
  const float shortened = 1 - gvFXInfernoRayRadius.value, least = gvFXInfernoRayMinSize.value;
  rayCount = 0;
  // Packs the array in place: rayCount never passes the candidate's own index, so a write lands on
  // that candidate or on one already read.
  for (const Ray& candidate : rays) {
    const Vector3 end = candidate.start + candidate.dir * radius;
    Vector3 hit;
    float maxLength = kUnbounded;
    if (WorldLineTest(&candidate.start, &end, &hit, nullptr)) maxLength = (hit - candidate.start).Length() * shortened;
    // At the defaults a hit nearer than 150 / 0.7, about 214 units, drops the ray. A ray that
    // meets nothing keeps kUnbounded and passes.
    if (!(maxLength >= least)) continue;
    Ray& kept = rays[rayCount++];
    kept = candidate;
    kept.maxLength = maxLength;
  }
  const float life = gvFXInfernoExplosionTime.value;
  p1.BirthRate = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector3 g = TurnedByRandomAngles(Vector3{1, 1, 1});
    const Vector3 jitter = Jitter(k);
    const float m = core * (0.1f + 0.4f * R(0, 1));
    Place(p1, centre + g * m + jitter, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    p1.RotIni = p1.RotEnd = p1.RotVar = 0;
    p1.SizeLife = 0.25f;
    Sprite(p1, 2);
    p1.LifeTime = (0.4f + 0.1f * R(0, 1)) * life;
    // At k = 0.3 and the default core a glow goes from 300..337.5 to 2812.5..3000 in size.
    p1.SizeIni = (0.8f + 0.1f * R(0, 1)) * core * k;
    p1.SizeEnd = (7.5f + 0.5f * R(0, 1)) * core * k;
    Ramp(p1, kCoreRamp);
    p1.ApplyParams();
    p1.Emit(1, true);
  }
  p1.RotIni = p1.RotEnd = p1.RotVar = 0;
  p1.SizeLife = 0.2f;
  Sprite(p1, 2);
  // Drawn once, so all 81 ring glows share one lifetime, 1.5 to 1.75 s at the defaults, while
  // their sizes and jitter differ. The colour ramp set for the core stays in force.
  p1.LifeTime = (0.6f + 0.1f * R(0, 1)) * life;
  for (const Vector3& h : Ring()) {
    const Vector3 jitter = Jitter(k);
    Place(p1, centre + h * (core * 0.5f) + jitter, h * (core * 0.5f * k), Vector3{0, 0, 0});
    p1.SizeIni = (0.8f + 0.1f * R(0, 1)) * core * k;
    p1.SizeEnd = (2.5f + 0.5f * R(0, 1)) * core * k;
    p1.ApplyParams();
    p1.EmitStaggered(1, true, 0.05f);
  }
}

void cFXInfernoExplosion::Update(PoolObject*, float) {
  const float dt = FXFrameTime();
  age += dt;
  accumulator += dt;
  // Short frames add up until there is enough time for a step: at 4 ms a frame the third one runs
  // Grow with 0.012 s. Grow reads the accumulator as its time step, so it is cleared only
  // afterwards.
  if (accumulator < kWorkPeriod) return;
  Grow();
  accumulator = 0;
}

void cFXInfernoExplosion::Grow() {
  const float life = gvFXInfernoExplosionTime.value;
  const float core = gvFXInfernoCoreSize.value;
  // At the defaults e is age - 1: the rays start to fade 1 s after the start and are gone at 2 s.
  // The fade time setting moves the start of the fade, which itself lasts one second.
  const float e = Clamp01(age - (life - 0.5f - gvFXInfernoExplosionFadeTime.value));
  const int transparency = static_cast<int>(Smooth(Smooth(e)) * 255);
  // The trails hold nothing between steps; they are emptied here and refilled from the rays.
  for (CEngTrails& trail : trails) {
    trail.Clear();
    trail.SetTransparency(transparency);
  }
  int drawn = 0;
  const float least = gvFXInfernoRayMinSize.value, thickness = gvFXInfernoRayRadius.value;
  for (int i = 0; i < rayCount; ++i) {
    Ray& ray = rays[i];
    // A ray may start as short as 20 and stays undrawn until it outgrows the least size, 150 by
    // default. Counting drawn rays instead of using i fills the trails without gaps.
    if (ray.length > least && drawn < kTrails * kRaysPerTrail) {
      CEngTrails& trail = trails[drawn / kRaysPerTrail];
      const float a = thickness * ray.length;
      trail.AddPointFull(ray.start, 0.8f * a, 0x20F5AA19);
      trail.AddPointFull(ray.start + ray.dir * ray.length, a, 0xFFE12D0A);
      ++drawn;
    }
    // The length grows by the old speed before braking changes it, and the ray was drawn above
    // with its length from before this step.
    ray.length += ray.speed * accumulator;
    ray.speed += ray.acc * accumulator;
    if (ray.maxLength < kUnbounded && ray.length > ray.maxLength) {
      ray.length = ray.maxLength;
      // With speed and braking at zero the ray keeps this length for the rest of the blast.
      ray.speed = ray.acc = 0;
    }
  }
  // p2 is only set while the distortion target is on; the rays above do not depend on it.
  if (gvR_SceneDuDvRTarget.value == 0) return;
  // At the defaults h leaves 0 at about 0.23 s and reaches 1 at 2.5 s. The level climbs until h =
  // 0.6, about 1.59 s, then falls, while the sprite's size follows 1 - h downwards.
  const float h = Clamp01((age * 1.1f - 0.25f) / life);
  const int l = h > 0.6f ? 255 - static_cast<int>(EaseOut(EaseOut((h - 0.6f) * 2.5f)) * 255)
                         : static_cast<int>(EaseOut(EaseOut(h / 0.6f)) * 255);
  SetParticleChecked(p2, 0, centre, EaseOut(1 - h) * core * 60, Grey(l), 1, 3.1415927f);
  // The second wave runs the other way: it starts at full level and grows towards 120 core sizes
  // while its level falls over the whole life.
  const float w = Clamp01(1 - age / life);
  const int c = static_cast<int>(Smooth(EaseOut(w)) * 255);
  SetParticleChecked(p2, 1, centre, Smooth(1 - w) * core * 120, Grey(c), 1, 0);
}

namespace {
const EffectRegistration g_cFXInfernoExplosionEffect(44, MakeEffect<cFXInfernoExplosion>);
} // namespace
