/*
 * Draws a ship's hook in one of two forms, chosen by plugged. Plug sets up a cable of control
 * points from the ship's mount to a target, which UpdatePlugged bends, fades and lights with
 * glows; Fire sets up a straight beam that UpdateFired redraws from the mount. Step decides when
 * either form ends. For a plugged cable it clears firing, which lets fadeClock run in
 * UpdatePlugged, and it keeps the object until the fade time has passed.
 */
#include "game/world/FX/Weapons/HookCable.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/WeaponMounts.h"
#include "game/global/Check.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/Sparks.h"

#include <algorithm>

using namespace missile_fx;

GVarFloat gvFXHookFadeTime("FXHookFadeTime", 0, 0.2f, "Time of Hook Release Fade");

GVarFloat gvFXHookSize("FXHookSize", 0, 40.0f, "Size of Hook");

GVarFloat gvFXHookTensor("FXHookTensor", 0, 7.0f, "Tensor Power of Hook");


GVarString gvLaserHookSparksFile("LaserHookSparksFile", 0, "Models/Weapons/Laser/HookSparks.M3D",
                                 "default model for the hook sparks");

namespace {

constexpr int kHookSoundSlot = 24;
constexpr float kSparkPeriod = 0.04f;

// k is a distance, measured back from the cable's end in kEndGlows and forward from its start in
// kStartGlows; b is added to the fade byte. Slots must stay distinct: 0 to 4 are the moving glows
// of UpdatePlugged, 5 to 11 the end and 12 to 15 the start.
struct EndGlow {
  int slot;
  float k;
  int b;
  unsigned low;
  float size; // times FXHookSize
};
constexpr EndGlow kEndGlows[] = {{5, 275, 220, 0x5a5aff, 10}, {6, 250, 192, 0x6464ff, 15}, {7, 200, 164, 0x6e6eff, 20},
                                 {8, 100, 128, 0x8080ff, 25}, {9, 70, 64, 0x2020ff, 15},   {10, 40, 0, 0x4040ff, 10},
                                 {11, 0, 0, 0x8080ff, 4}};
constexpr EndGlow kStartGlows[] = {
    {12, 0, 128, 0x4040ff, 6}, {13, 25, 164, 0x6e6eff, 5}, {14, 40, 192, 0x5c5cff, 4}, {15, 50, 220, 0x4040ff, 2}};

Car* HookShip(EntityLink& link) {
  Entity* e = HeldEntity(link);
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}

Vector3 MountOf(Car* ship, int mount) {
  Vector3 at;
  weapon_shots::MountPosition(ship, gvLaserIDAmmo.value, mount, at);
  return at;
}

Vector3 Ahead(Car* ship, float distance) {
  Vector3 angles;
  ship->GetCenterAng(angles);
  return Turned(Vector3{0, 0, -distance}, angles);
}

bool HasShotTarget(Car* ship) {
  const char* name = ship->Weapons().GetTargetName();
  return ship->Weapons().GetTargetPoint() || (name && *name);
}

bool FarAndUnseen(Car* ship) {
  if (ship->GetModel()->IsVisible()) return false;
  Vector3 at;
  ship->GetPos(at);
  const float range = gvHookRange.value;
  return (at - g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer())).LengthSq() >= range * range;
}

// The sum is held at 255 so that it cannot overflow the top byte: with b = 220, a = 0 gives 220
// and a = 100 gives 255.
unsigned Faded(int a, int b, unsigned low) { return static_cast<unsigned>(std::min(255, a + b)) << 24 | low; }

} // namespace

void cFXHook::Attach(PoolObject* object) {
  // Particles are optional: without them the trails are still drawn, and UpdatePlugged stops
  // before its glows.
  if (object->model.HasModel()) BindOptionalParticles(object, particles, "Dummy01");
  for (CEngTrails* trail : {&cable, &glow}) {
    trail->SetSegments(30);
    trail->SetColor(0xffff0000);
  }
  sparkClock = 0;
}

void cFXHook::Release(PoolObject*) {
  particles.KillAll();
  cable.Reset();
  glow.Reset();
  sparkClock = 0;
  emitter.Unlink();
  target.Unlink();
  plugged = firing = false;
  fadeClock = 0;
}

// Writes only control[n]. With no usable entity and no target point to read, the old end stays, so
// a released cable can fade where it was.
void cFXHook::AimEnd(Car* ship) {
  Entity* held = HeldEntity(target);
  if (held && held->IsType("WithLife")) {
    static_cast<Obj*>(held)->GetCenterPos(control[n]);
  } else if (const Vector3* point = firing ? ship->Weapons().GetTargetPoint() : nullptr) {
    control[n] = *point;
  }
}

void cFXHook::Plug(Car* ship, Entity* hooked, int mountIndex) {
  plugged = true;
  CheckText(ship != nullptr, "m_EmitterEntity");
  emitter.Set(ship);
  target.Set(hooked);
  if (!ship->GetModel()->HasModel()) return;
  // This has to be set before AimEnd, which reads the ship's target point only while firing is
  // true.
  firing = true;
  fadeClock = 0;
  mount = mountIndex;
  start = MountOf(ship, mount);
  control[0] = start + Ahead(ship, 500);
  AimEnd(ship);
  // The line is cut into n + 1 steps and control[0] takes the place of the first, so with n = 4
  // the inner points lie at 2/5, 3/5 and 4/5 and control[4] at the end.
  const Vector3 u = (control[n] - start) * (1.0f / static_cast<float>(n + 1));
  for (int i = 2; i <= n; ++i) control[i - 1] = start + u * static_cast<float>(i);
  cable.Reset();
  glow.Reset();
}

void cFXHook::Fire(Car* ship, int mountIndex) {
  plugged = false;
  CheckText(ship != nullptr, "m_EmitterEntity");
  emitter.Set(ship);
  if (!ship->GetModel()->HasModel()) return;
  firing = true;
  mount = mountIndex;
  fadeClock = 0;
  cable.Reset();
}

void cFXHook::Hide() {
  if (!cable.IsActive()) return;
  particles.KillAll();
  cable.Reset();
  glow.Reset();
}

void cFXHook::Update(PoolObject* object, float) {
  // Called for its side effect: it empties the link of an entity that is no longer usable, and the
  // target.Get() test before Sparks relies on that.
  HeldEntity(target);
  Car* ship = HookShip(emitter);
  const float dt = FXFrameTime();
  sparkClock += dt;
  if (ship) {
    Vector3 at;
    ship->GetCenterPos(at);
    object->pos = at;
    object->model.SetPos(at);
    object->model.SetSortBias(-5.0f, 1.0f);
  }
  if (plugged) UpdatePlugged(ship, dt);
  else if (ship) UpdateFired(ship);
}

void cFXHook::UpdatePlugged(Car* ship, float dt) {
  if (ship) {
    start = MountOf(ship, mount);
    control[0] = start + Ahead(ship, 500);
    AimEnd(ship);
    const Vector3 u = (control[n] - start) * (1.0f / static_cast<float>(n + 1));
    // The pull toward the straight line is held within one step, so a long
    // frame cannot throw the inner points past it.
    const float pull = std::min(1.0f, gvFXHookTensor.value * dt);
    // At the default tensor of 7 and a dt of 0.02, pull is 0.14: each inner point loses 14% of its
    // distance from the line, so the cable lags behind a turning ship.
    for (int i = 2; i <= n; ++i) {
      const Vector3 line = start + u * static_cast<float>(i);
      control[i - 1] = control[i - 1] - (control[i - 1] - line) * pull;
    }
  }
  if (!firing) fadeClock += dt;
  if (!ship || FarAndUnseen(ship)) {
    Hide();
    return;
  }
  const float fadeTime = gvFXHookFadeTime.value;
  // A fade time of 0 or less is not divided by; the cable then turns fully transparent as soon as
  // fadeClock runs.
  const int a = fadeTime > 0 ? ByteOf(fadeClock / fadeTime) : (fadeClock > 0 ? 255 : 0);
  // start and control[0] to control[n] make n + 2 points, so n + 1 must not exceed kMaxPoints.
  Vector3 points[kMaxPoints + 1], weighted[kMaxPoints + 1];
  points[0] = start;
  std::copy(control, control + n + 1, points + 1);
  CEngTrails::BezierPrepare(n + 2, points, weighted);
  cable.SetTransparency(a);
  glow.SetTransparency(a);
  const float size = gvFXHookSize.value;
  const int m = cable.GetSegments();
  cable.Clear();
  glow.Clear();
  for (int i = 0; i <= m - 2; ++i) {
    Vector3 p;
    CEngTrails::BezierPoint(n + 2, weighted, &p, static_cast<float>(i) / static_cast<float>(m - 2));
    cable.AddPointFull(p, size, 0x022020ff);
    glow.AddPointFull(p, 3 * size, 0x404040c0);
  }
  if (!particles.IsAttached()) return;
  particles.SetSparks(false);
  particles.SetColorRamp(false);
  for (int i = 0; i < 5; ++i) {
    Vector3 p;
    // The glows sit 0.2 apart, so when glowPhase wraps from 0 to 1 each takes its neighbour's
    // place and no jump shows. At phase 0.5 they are at 0.1, 0.3, 0.5, 0.7 and 0.9, and the
    // falling phase moves them towards the ship.
    CEngTrails::BezierPoint(n + 2, weighted, &p, 0.2f * static_cast<float>(i) + 0.2f * glowPhase);
    SetParticleChecked(particles, i, p, 2.5f * size, static_cast<unsigned>(a) << 24 | 0x002020c0u, 1, 0);
  }
  glowPhase -= 2 * dt;
  if (glowPhase < 0) glowPhase = 1.0f;
  const Vector3 end = control[n];
  // A Bezier curve leaves its ends along the first and last legs of its control points, so dir and
  // out keep the glows close to the cable.
  const Vector3 dir = UnitOrSame(control[n] - control[n - 1]);
  if (ship->followCam && !target.Get() && fadeClock <= 0 && sparkClock > kSparkPeriod) Sparks(ship, end, dir);
  for (const EndGlow& g : kEndGlows)
    SetParticleChecked(particles, g.slot, end - dir * g.k, g.size * size, Faded(a, g.b, g.low), 1, 0);
  const Vector3 out = UnitOrSame(control[0] - start);
  for (const EndGlow& g : kStartGlows)
    SetParticleChecked(particles, g.slot, start + out * g.k, g.size * size, Faded(a, g.b, g.low), 1, 0);
}

void cFXHook::Sparks(Car*, const Vector3& end, const Vector3& dir) {
  ObjPool* pool = g_World->GetObjPool(gvLaserHookSparksFile.Str());
  PoolObject* object = pool->GetFirstOrNew();
  const Vector3& eye = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
  object->pos = eye;
  if (object->model.HasModel()) object->model.SetPos(eye);
  object->life = 1.0f;
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  if (auto* sparks = EffectAs<cFXSparks>(object, pool)) {
    sparks->started = true;
    const Vector3 probe = end + dir * 50;
    WorldLineTestTri hit{};
    // The probe reaches 50 units past the end; when it meets no surface, the sparks take the
    // cable's own direction.
    const Vector3 normal = WorldLineTest(&end, &probe, nullptr, &hit) ? UnitOrSame(hit.normal) : dir;
    // A clock of 0.05 s gives 2 sparks and 0.1 s gives 3, and delayMax spreads them over that same
    // time. sparkClock may therefore be reset only after both uses.
    const int count = 1 + static_cast<int>(25 * sparkClock);
    if (count > 0) {
      SparkBurst b;
      b.count = count;
      b.position = end;
      b.direction = normal;
      b.spread = Vector3{kPi, kPi, kPi};
      b.speedMin = 5500;
      b.speedMax = 6500;
      b.widthMin = 85;
      b.widthMax = 95;
      b.tailWidth = 1.0f;
      b.headWidth = 0.8f;
      b.lifeMin = 0.2f;
      b.lifeMax = 0.24f;
      b.fadeLifeMin = 0.08f;
      b.fadeLifeMax = 0.1f;
      b.delayMax = sparkClock;
      const unsigned gg = 128 + Random15() % 64, rr = 128 + Random15() % 64;
      b.color = ColorWord(0x04, rr, gg, 0xff);
      b.jitterMin = 200;
      b.jitterMax = 800;
      b.pointsMin = 5;
      b.pointsMax = 6;
      b.sprite = 1;
      sparks->AddSparks(b);
    }
  }
  sparkClock = 0;
}

void cFXHook::UpdateFired(Car* ship) {
  if (FarAndUnseen(ship)) {
    Hide();
    return;
  }
  Vector3 s = MountOf(ship, mount);
  const int m = cable.GetSegments();
  const Vector3 step = Ahead(ship, gvHookRange.value) * (1.0f / static_cast<float>(m - 1));
  cable.Clear();
  cable.SetTransparency(0);
  for (int i = 0; i <= m - 2; ++i, s = s + step) cable.AddPointFull(s, 2 * gvFXHookSize.value, 0x64640a0a);
}

bool cFXHook::Step(PoolObject*, ObjPool*) {
  Car* ship = HookShip(emitter);
  if (plugged) {
    // The fadeClock test makes a release final: once the fade has begun, a new shot target does
    // not bring the cable back.
    if (ship && HasShotTarget(ship) && fadeClock <= 0) return true;
    firing = false;
    return fadeClock < gvFXHookFadeTime.value;
  }
  // A fired beam ends when its ship is gone or gains a shot target. Otherwise it lasts as long as
  // the sound in kHookSoundSlot is playing.
  if (!ship || HasShotTarget(ship)) {
    firing = false;
    return false;
  }
  EntitySound* sound = ship->GetSndInterface().GetSound(kHookSoundSlot);
  if (sound && sound->playing) return true;
  firing = false;
  return false;
}

namespace {
const EffectRegistration g_cFXHookEffect(31, MakeEffect<cFXHook>);
} // namespace
