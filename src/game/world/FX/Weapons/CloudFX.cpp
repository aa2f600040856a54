/*
 * Keeps a cloud of particles centred on the missile that its link holds. Update reads the
 * missile's position, radius and remaining life, then passes the scaled radius to Shell, which
 * rewrites fixed particle slots, and to Puffs, which emits new particles. The counters age and
 * clock advance together from zero, so they stay equal until clock is first reset, and that
 * equality marks the first update of a use. Release has to zero both for the object's next use.
 */
#include "game/world/FX/Weapons/CloudFX.h"

#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

namespace {

constexpr unsigned kCloudRamps[3][9] = {
    {0xff000000, 0xd0110f0d, 0xb4252321, 0xb4252321, 0xb4252321, 0xb4252321, 0xd0110f0d, 0xff000000, 0xff000000},
    {0xff000000, 0xd7171411, 0xbe302d2a, 0xbe302d2a, 0xbe302d2a, 0xbe302d2a, 0xd7171411, 0xff000000, 0xff000000},
    {0xff000000, 0xe11d1915, 0xc83b3733, 0xc83b3733, 0xc83b3733, 0xc83b3733, 0xe11d1915, 0xff000000, 0xff000000}};
constexpr float kGrowTime = 0.9f;
constexpr float kPuffPeriod = 0.07f;
constexpr float kLastPuffs = 1.35f;
constexpr float kCloudHiddenPeriod = 0.1f;

} // namespace

Missile* HeldMissileOrDrift(EntityLink& link, PoolObject* object, float t) {
  Entity* e = HeldEntity(link);
  if (e && e->IsType("Missile")) return static_cast<Missile*>(e);
  // Without its missile the object flies on bare until its life ends.
  object->Move(t);
  return nullptr;
}

void cFXCloud::DrawPhases() {
  // R(0, 2) spans a whole breathing cycle, so the particles start out of step with one another.
  for (float& p : phases) p = R(0, 2);
}

void cFXCloud::Attach(PoolObject* object) {
  node = object->model.HasModel() ? object->model.FindNode("Dummy01") : -1;
  if (!BindParticles(object, particles, "Dummy01")) return;
  DrawPhases();
}

void cFXCloud::Release(PoolObject* object) {
  cFXFollowEntity::Release(object);
  clock = age = 0;
  particles.KillAll();
  DrawPhases();
}

void cFXCloud::Update(PoolObject* object, float t) {
  Missile* missile = HeldMissileOrDrift(entity, object, t);
  if (!missile) return;
  const float dt = FXFrameTime();
  age += dt;
  clock += dt;
  Vector3 at, angles;
  missile->GetCenterPos(at);
  missile->GetCenterAng(angles);
  object->pos = at;
  object->model.SetPos(at);
  object->model.SetAngles(angles);
  const bool seen = object->model.IsVisible();
  // An unseen cloud is refreshed only once clock reaches 0.1 s; the age test lets the very first
  // update through.
  if (!seen) {
    if (age > clock && clock < kCloudHiddenPeriod) return;
    clock = 0;
  }
  float radius = missile->GetSwarmTopRadius();
  const float left = missile->GetLifeTime();
  float g = 1, f = 0;
  // With g at 0.5 a growing cloud has 0.3 + 0.35 = 0.65 of the full radius. Growth is tested
  // first, so it wins when a short life makes both cases true.
  if (FXInRange(age, 0, kGrowTime, &f)) {
    g = Smooth(f);
    radius *= 0.3f + 0.7f * g;
  } else if (left < 1) {
    g = Smooth(left);
    radius *= 0.8f + 0.2f * g;
  }
  Shell(radius, g, dt);
  if (seen && ((left > kLastPuffs && clock > kPuffPeriod) || !(age > clock))) Puffs(radius);
}

void cFXCloud::Shell(float radius, float g, float dt) {
  particles.BirthRate = 0;
  const int n = particles.GetNParticles();
  const float size = 0.85f * radius;
  // g is cut to tenths, so the colour changes in steps: g = 0.57 gives t = 0.5, c = 21 and a top
  // byte of 202.
  const float t = static_cast<float>(static_cast<int>(10 * g)) / 10;
  const unsigned c = static_cast<unsigned>(43 * t);
  const unsigned top = static_cast<unsigned>(std::min(255, 150 + static_cast<int>(105 * (1 - t))));
  const unsigned color = ColorWord(top, c, c, c);
  // k indexes phases, so the two loops may make at most kShell passes, here 8 * 9 = 72.
  int k = 0;
  // Single-precision steps of pi / 4: eight values of a from pi / 4, nine of b.
  for (float a = kQuarterTurn; a < kFXTwoPi; a += kQuarterTurn) {
    for (float b = 0; b < kFXTwoPi; b += kQuarterTurn, ++k) {
      float& p = phases[k];
      p += R(0.6f, 1.0f) * dt;
      float u = 0;
      // The phase runs from 0 to 2 and u folds it into a rise and a fall, so 1.4 gives 0.6. At w =
      // 1 the particle is drawn in from 0.8 to 0.576 of the radius.
      if (p > 2) p = 0;
      else u = p < 1 ? p : 2 - p;
      const float w = Smooth(u);
      const Vector3 h = Turned(Vector3{0, 1, 0}, Vector3{a + 0.05f * w, 0, b - 0.07f * w});
      const float spin = WrapAngle((a + b) * 10 + (k % 2 == 0 ? -0.2f : 0.2f) * w);
      SetParticleChecked(particles, n - 1 - k, h * (0.8f * (1 - 0.28f * w) * radius), size, color, 17, spin);
    }
  }
}

void cFXCloud::Puffs(float radius) {
  clock = 0;
  CEngParticles& p = particles;
  for (int puff = 0; puff < 2; ++puff) {
    const bool first = puff == 0;
    const Vector3 d = RandomDir() * radius;
    const float reach = static_cast<float>(static_cast<int>(first ? R(1.5f, 4.2f) : R(2.5f, 4.5f)));
    Place(p, d * (reach * 0.1f), Vector3{0, 0, 0}, Vector3{0, 0, 0});
    Rotation(p, R(0, 2 * kPi));
    p.RotVar = first ? R(-kPi / 10, kPi / 10) : R(-kPi / 7, kPi / 7);
    p.LifeTime = first ? R(1.6f, 1.8f) : R(1.4f, 1.6f);
    p.SizeIni = (first ? R(0.9f, 1.0f) : R(1.15f, 1.2f)) * radius;
    p.SizeLife = 1;
    if (first) {
      p.SizeEnd = R(1.15f, 1.25f) * p.SizeIni;
      Sprite(p, Random15() % 2 == 0 ? 19 : 44);
    } else {
      Sprite(p, 51);
      p.SizeEnd = R(1.25f, 1.3f) * p.SizeIni;
    }
    Ramp(p, kCloudRamps[Random15() % 3]);
    p.ApplyParams();
    p.Emit(1, false);
  }
}

namespace {
const EffectRegistration g_cFXCloudEffect(42, MakeEffect<cFXCloud>);
} // namespace
