/*
 * Runs the lightning and the glows around a missile. Update moves the object to the missile,
 * advances live bolts, tries to start new ones and then refreshes the core. LiveBolt and SpawnBolt
 * share three point sets per bolt: a is the shape aimed for, b the one before it and c the one
 * drawn. The glows share one particle system, in which slot 0 is the core and slots 2i + 1 and 2i
 * + 2 belong to bolt i. The spawn loop has to run before CoreBurst, which resets the burstClock
 * that both wait on.
 */
#include "game/world/FX/Weapons/EMIField.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Weapons/CloudFX.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

GVarFloat gvEMILowRadiusFactor("EMILowRadiusFactor", 0, 0.2f, "EMI Low Radius Factor");

GVarString gvEMIThunder1Sound("EMIThunder1Sound", 0, "EMIThunder1Sound", "EMI first thunder sound");

GVarString gvEMIThunder2Sound("EMIThunder2Sound", 0, "EMIThunder2Sound", "EMI second thunder sound");

GVarFloat gvEMIThunderSoundAttEnd("EMIThunderSoundAttEnd", 0, 0.0f, "EMI thunder sound attenuation end");

GVarFloat gvEMIThunderSoundAttIni("EMIThunderSoundAttIni", 0, 0.0f, "EMI thunder sound attenuation ini");

GVarFloat gvEMIThunderSoundVol("EMIThunderSoundVol", 0, 1.0f, "EMI thunder sound volume");

GVarFloat gvFXEMIFollowTime("FXEMIFollowTime", 0, 0.025f, "EMI lightning follow time");

GVarFloat gvFXEMIRandRadius("FXEMIRandRadius", 0, 850.0f, "EMI lightning random radius");

GVarFloat gvFXEMIStepTime("FXEMIStepTime", 0, 0.04f, "EMI lightning step time");

namespace {

// EmitGlow adds 0 or 1 to firstRamp, so with these three rows firstRamp may be at most 1.
constexpr unsigned kEMIGlow[3][9] = {
    {0xffb9b9ed, 0xa4b5b5f0, 0x80b2b2f2, 0x60afaff5, 0x80aaaaf9, 0xa4a7a7fc, 0xc0a3a3ff, 0xffa3a3ff, 0xffa3a3ff},
    {0xff7d73ed, 0xa47979f0, 0x807676f2, 0x607373f5, 0x806e6ef9, 0xa46b6bfc, 0xc06767ff, 0xff6767ff, 0xff6767ff},
    {0xff47e2e2, 0x803bb9ff, 0x603ea4ff, 0x404296ff, 0x604787ff, 0x804a7eff, 0xc04165db, 0xff000000, 0xff000000}};
constexpr float kStormHiddenPeriod = 0.2f;
constexpr float kFirstBolts = 0.2f;
constexpr float kBurstPeriod = 0.04f;
constexpr float kFarEnd = 10000;
constexpr int kEntityMask = 19;

// Where a bolt that reaches the entity ends: a little off its centre.
Vector3 OnEntity(Obj* body) {
  Vector3 c;
  body->GetCenterPos(c);
  return c + RandomDir() * (body->GetRadius() / 6);
}

// One glow of the storm, still where it is born: turned at random when
// `spin`, its life, sizes and ramp (one of two from `firstRamp`) drawn in
// that order.
struct StormGlow {
  bool spin;
  // The end sizes are multiples of the rt given to EmitGlow, whereas ini0 and ini1 are plain
  // sizes.
  float life0, life1, end0, end1, sizeLife;
  int sprite, firstRamp;
  float ini0 = 25, ini1 = 30;
};

void EmitGlow(CEngParticles& s, const Vector3& at, const StormGlow& g, float rt) {
  Place(s, at, Vector3{0, 0, 0}, Vector3{0, 0, 0});
  s.RotVar = 0;
  Rotation(s, g.spin ? R(0, 2 * kPi) : 0);
  s.LifeTime = R(g.life0, g.life1);
  s.SizeIni = R(g.ini0, g.ini1);
  s.SizeEnd = R(g.end0, g.end1) * rt;
  s.SizeLife = g.sizeLife;
  Sprite(s, g.sprite);
  Ramp(s, kEMIGlow[g.firstRamp + (Random15() & 1)]);
  s.ApplyParams();
  s.Emit(1, false);
}

} // namespace

bool cFXEMI::Holds(const Entity* e) const {
  // Without the null test, a null e would match any bolt whose link is empty.
  for (const EntityLink& link : links)
    if (e && link.Get() == e) return true;
  return false;
}

void cFXEMI::Attach(PoolObject* object) {
  node = object->model.HasModel() ? object->model.FindNode("Dummy01") : -1;
  if (!BindParticles(object, particles, "Dummy01")) return;
  for (int i = 0; i < kBolts; ++i) {
    CEngTrails& trail = trails[i];
    // LiveBolt clamps its visible segments between K and this count, so the count must not fall
    // below K, which is 6.
    trail.SetSegments(16);
    trail.SetSmooth(true);
    trail.SetColor(0x00c0c0ff);
    trail.SetTexture(i % 2 == 0 ? 9 : 8);
    trail.SetPremultAlpha(true);
    trail.SetTexScale(0.25f, 1.0f);
    bolts[i] = Bolt{};
  }
  burstClock = 0;
}

void cFXEMI::Release(PoolObject* object) {
  cFXFollowEntity::Release(object);
  hiddenClock = age = burstClock = 0;
  for (int i = 0; i < kBolts; ++i) {
    trails[i].Reset();
    bolts[i].timer = -1;
    bolts[i].stepTimer = 0;
    links[i].Unlink();
  }
  particles.KillAll();
}

bool cFXEMI::Step(PoolObject* object, ObjPool* pool) {
  // The storm ends as soon as its link is empty; unlike the cloud, it does not drift on until its
  // life runs out.
  if (!entity.Get()) return false;
  return object->DefaultStep(pool);
}

void cFXEMI::Update(PoolObject* object, float t) {
  Missile* missile = HeldMissileOrDrift(entity, object, t);
  if (!missile) return;
  const float dt = FXFrameTime();
  hiddenClock += dt;
  age += dt;
  burstClock += dt;
  Vector3 p;
  missile->GetCenterPos(p);
  object->pos = p;
  object->model.SetPos(p);
  const bool seen = object->model.IsVisible();
  if (!seen) {
    // Unseen, the storm is refreshed once hiddenClock reaches 0.2 s, and until then the trails of
    // live bolts are reset so that no frozen bolt stays in them. Hidden bolts do not age, because
    // LiveBolt runs only when the storm is seen.
    if (age > hiddenClock && hiddenClock < kStormHiddenPeriod) {
      for (int i = 0; i < kBolts; ++i)
        if (bolts[i].timer > 0) trails[i].Reset();
      return;
    }
    hiddenClock = 0;
  }
  const float factor = gvEMILowRadiusFactor.value;
  const float rt = missile->GetSwarmTopRadius() * factor, rr = missile->GetSwarmRadius() * factor;
  const float left = missile->GetLifeTime();
  if (age > kFirstBolts) {
    for (int i = 0; i < kBolts; ++i) {
      // Births stop with 0.8 s left, more than the longest bolt timer of 0.5 s, so bolts that stay
      // in view run out before the missile does.
      if (seen && bolts[i].timer > 0) LiveBolt(i, p, dt, rt);
      else if (left > 0.8f && burstClock > kBurstPeriod) SpawnBolt(i, missile, p, rt);
    }
  }
  if (left > 0.6f && burstClock > kBurstPeriod) CoreBurst(p, left, rt, rr);
}

void cFXEMI::LiveBolt(int i, const Vector3& p, float dt, float rt) {
  Bolt& bolt = bolts[i];
  CEngTrails& trail = trails[i];
  bolt.timer -= dt;
  if (bolt.timer <= 0) {
    EndBolt(i);
    return;
  }
  int x = 0;
  // The bolt fades over its last 0.05 s. Counting dt once more brings full transparency by the
  // last drawn frame: a timer of 0.03 with dt at 0.01 gives 0.6.
  if (bolt.timer < 0.05f) x = ByteOf(1 - 20 * (bolt.timer - dt));
  trail.SetTransparency(x);
  bolt.a[0] = p;
  // A wall bolt, or one whose entity is gone, finds nothing here and keeps its last end point.
  auto* held = static_cast<Obj*>(links[i].Get());
  if (held) {
    bolt.a[K - 1] = OnEntity(held);
    Vector3 at;
    held->GetPos(at);
    // A timer of 0 still lets this update draw the bolt; the check at the bottom then ends it.
    if ((at - p).Length() > kFarEnd) bolt.timer = 0;
  }
  bolt.stepTimer += dt;
  if (bolt.stepTimer >= gvFXEMIStepTime.value) {
    bolt.stepTimer = 0;
    std::copy(bolt.a, bolt.a + K, bolt.b);
    for (int k = 1; k < K - 1; ++k) {
      const Vector3 on = bolt.a[0] + (bolt.a[K - 1] - bolt.a[0]) * (static_cast<float>(k) / (K - 1));
      const Vector3 d = RandomDir();
      bolt.a[k] = on + d * R(0, gvFXEMIRandRadius.value);
    }
  }
  const float follow = gvFXEMIFollowTime.value > 0 ? gvFXEMIFollowTime.value : 1;
  bolt.c[0] = bolt.a[0];
  bolt.c[K - 1] = bolt.a[K - 1];
  const float f = std::min(1.0f, dt / follow), s = bolt.stepTimer / follow;
  trail.SetTexOffset(1 - s, 0);
  // With dt and stepTimer at 0.01 and follow at 0.025, s and f are both 0.4: the point goes 0.4 of
  // the way to a mix of 40% a and 60% b. The cap of 1 on f keeps a long frame from carrying it
  // past that mix.
  for (int k = 1; k < K - 1; ++k)
    bolt.c[k] = bolt.c[k] + ((bolt.a[k] - bolt.c[k]) * s + (bolt.b[k] - bolt.c[k]) * (1 - s)) * f;
  const int m = trail.GetSegments();
  const int n = std::clamp(static_cast<int>((bolt.c[0] - bolt.c[K - 1]).Length() / bolt.width), K, m);
  trail.SetVisibleSegments(n);
  trail.Clear();
  Vector3 weighted[K];
  CEngTrails::BezierPrepare(K, bolt.c, weighted);
  Vector3 previous{0, 0, 0};
  for (int j = 0; j <= m - 2; ++j) {
    Vector3 q;
    CEngTrails::BezierPoint(K, weighted, &q, static_cast<float>(j) / static_cast<float>(m - 2));
    if (j == 0) previous = q;
    float base;
    if (j > 0 && j < n) {
      const Vector3 d = RandomDir();
      const float r = R(0, 1);
      // The shift lies between 1.5 and half the gap to the previous point, so a gap of 100 gives
      // 1.5 to 50.
      q = q + d * (1.5f + r * ((previous - q).Length() / 2 - 1.5f));
      base = R(145, 170);
    } else {
      base = R(215, 235);
    }
    const unsigned c1 = static_cast<unsigned>(R(36, 42)), c2 = static_cast<unsigned>(R(36, 42)),
                   c3 = static_cast<unsigned>(R(14, 38));
    trail.AddPointFull(q, base * bolt.width, ColorWord(c3, c1, c2, 0xff));
    previous = q;
  }
  const Vector3& end = bolt.c[K - 1];
  SetParticleChecked(particles, 2 * i + 1, end, 500, static_cast<unsigned>(x) << 24 | 0x008080ffu, 2, 0);
  SetParticleChecked(particles, 2 * i + 2, end, 1800, ColorWord(std::min(255, x + 92), 0x40, 0x40, 0xff), 2, 0);
  // stepTimer is exactly 0 right after the re-shape above, which gives one flash for each new
  // shape.
  if (held && bolt.stepTimer == 0) {
    particles.BirthRate = 0;
    EmitGlow(particles, bolt.a[K - 1], StormGlow{true, 0.3f, 0.35f, 1.35f, 1.75f, 1, 2, 0}, rt);
  }
  if (bolt.timer <= 0) EndBolt(i);
}

void cFXEMI::EndBolt(int i) {
  // Unlinking a link that holds nothing does nothing.
  links[i].Unlink();
  particles.KillParticles(2 * i + 1, 2 * i + 3);
  trails[i].Reset();
}

void cFXEMI::SpawnBolt(int i, Missile* missile, const Vector3& p, float rt) {
  const Vector3 d = RandomDir();
  enum { None, Wall, Body } kind = None;
  Vector3 target{0, 0, 0};
  const Vector3 reach = p + d * rt;
  WorldLineTestTri hit{};
  Vector3 point;
  // A wall hit by this one random ray is a fallback: an entity accepted below replaces its target.
  if (WorldLineTest(&p, &reach, &point, &hit)) {
    kind = Wall;
    target = point + hit.normal * 50;
  }
  Entity* found = nullptr;
  Obj* body = nullptr;
  // The whole top radius: the low-radius factor shapes only the looks.
  g_World->TestSphere(missile, kEntityMask, p, missile->GetSwarmTopRadius(), &found, true, nullptr);
  if (found && found->IsType("Obj") && !Holds(found)) {
    body = static_cast<Obj*>(found);
    kind = Body;
    target = OnEntity(body);
    // An entity with no Life left, or a car whose EMICounter is not above 0, cancels the whole
    // try, even when the ray had found a wall. One that is inactive or queued for deletion still
    // gives the target point, but body is cleared.
    const bool lifeless = found->IsType("WithLife") && static_cast<WithLife*>(found)->Life <= 0;
    const bool immune = found->IsType("Car") && !(static_cast<Car*>(found)->EMICounter > 0);
    if (lifeless || immune) kind = None;
    else if (found->IsQueuedForDeletion() || !found->IsActive()) body = nullptr;
  }
  if (kind == None) return;
  // With rt at 2000, a wall target must lie at least 1200 from the drawn ends of the other live
  // bolts, and an entity target 200.
  const float spacing = (kind == Wall ? 0.6f : 0.1f) * rt;
  for (int j = 0; j < kBolts; ++j)
    if (j != i && bolts[j].timer > 0 && (target - bolts[j].c[K - 1]).Length() < spacing) return;
  Bolt& bolt = bolts[i];
  bolt.timer = R(0.09f, 0.5f);
  bolt.width = R(0.75f, 1.2f);
  if (kind == Body) links[i].Set(body);
  bolt.a[0] = p;
  bolt.a[K - 1] = target;
  for (int k = 1; k < K - 1; ++k) {
    const Vector3 on = p + (target - p) * (static_cast<float>(k) / (K - 1));
    const Vector3 r = RandomDir();
    bolt.a[k] = on + r * R(50, 950);
  }
  // b and c start equal to a, so no points of an earlier bolt in this slot enter the first blend.
  std::copy(bolt.a, bolt.a + K, bolt.b);
  std::copy(bolt.a, bolt.a + K, bolt.c);
  const char* sound = Random15() % 2 == 0 ? gvEMIThunder2Sound.Str() : gvEMIThunder1Sound.Str();
  PlaySoundAt(sound, target, gvEMIThunderSoundVol.value, gvEMIThunderSoundAttIni.value,
              gvEMIThunderSoundAttEnd.value);
}

void cFXEMI::CoreBurst(const Vector3& p, float left, float rt, float rr) {
  burstClock = 0;
  // q falls from 1 at 1 s left to 0.2 at 0.6 s, the caller's limit, so the top byte climbs from
  // 128 to 230 and stays below 256; 0.75 s left gives 192.
  const float q = std::min(1.0f, 2 * (left - 0.5f));
  const float coreSize = R(4, 4.5f) * rr;
  SetParticleChecked(particles, 0, p, coreSize,
                     ColorWord(static_cast<unsigned>(128 + static_cast<int>(128 * (1 - q))) & 0xFF, 0x80, 0x80, 0xff),
                     2, 0);
  const Vector3 d = RandomDir();
  particles.BirthRate = 0;
  // The longest life of each glow here is shorter than the time left that its own test or the
  // caller demands, in this case 0.6 against 0.8, so it is gone before the missile's time is up.
  if (left > 0.8f) EmitGlow(particles, p + d * (rt * 0.15f), StormGlow{true, 0.55f, 0.6f, 2.55f, 2.85f, 1, 51, 0}, rt);
  const float inner = R(0, 0.05f);
  EmitGlow(particles, p + d * (rt * inner), StormGlow{false, 0.4f, 0.45f, 0.85f, 1.15f, 0.5f, 2, 0}, rt);
  EmitGlow(particles, p, StormGlow{true, 0.4f, 0.45f, 1.15f, 1.45f, 1, 10, 0}, rt);
  if (left > 0.85f) {
    const Vector3 d2 = RandomDir();
    const float out = R(0.05f, 0.15f);
    StormGlow halo{true, 0.35f, 0.4f, 3.35f, 3.75f, 1, 53, 1};
    halo.ini0 = 55;
    halo.ini1 = 90;
    EmitGlow(particles, p + d2 * (rt * out), halo, rt);
  }
}

namespace {
const EffectRegistration g_cFXEMIEffect(35, MakeEffect<cFXEMI>);
} // namespace
