/*
 * Draws a lightning bolt from each flagged weapon mount of a ship to one shared target point, and
 * fades it when firing ends. SetEmitter binds the ship and picks the mounts; after that Step
 * decides whether the effect lives on, while Update advances the clock and redraws. Update finds
 * the target point once through AimPoint, then Mount bends each bolt toward it and may call
 * Sparks. Step and Update share stopTime, which is latched when firing ends and from which the
 * fade is measured. Release clears this state before the pooled object is used again.
 */
#include "game/world/FX/Weapons/TeslaLightning.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Tesla.h"
#include "game/entities/Vehicle/WeaponMounts.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

GVarFloat gvFXTeslaFadeOutTime("FXTeslaFadeOutTime", 0, 0.1f, "Time that use the Tesla to fade out");

GVarFloat gvFXTeslaFollowTime("FXTeslaFollowTime", 0, 0.025f, "Time that use the Tesla to follow the curve");

// Scales a vector of length sqrt(3), so at 500 an inner point can stray about 866 units from the
// straight line.
GVarFloat gvFXTeslaRandRadius("FXTeslaRandRadius", 0, 500.0f, "Random Radius that have the Tesla");

GVarFloat gvFXTeslaStepTime("FXTeslaStepTime", 0, 0.06f, "Time step to change the follow curve for the Tesla");

// Also sets how finely a bolt is divided: Mount shares out the trail segments by span / range.
GVarFloat gvTeslaRange("TeslaRange", 0, 15000.0f, "The maximun range that have the tesla");

namespace {

const ColorRamp kTeslaSparkRamps[2] = {
    {0xFFB9B9ED, 0x80B5B5F0, 0x00B2B2F2, 0x00AFAFF5, 0x20AAAAF9, 0x40A7A7FC, 0x80A3A3FF, 0xC0A3A3FF, 0xFFA3A3FF},
    {0xFF5B5BFF, 0x966464FE, 0x506D6DFD, 0x007878FC, 0x008585FB, 0x409696F9, 0x809B9BF9, 0xC49B9BF9, 0xFF9B9BF9},
};

// A Tesla GVar that must be above 0; another value gives its default (logged).
float TeslaPositive(const GVarFloat& var) {
  // Mount divides by both variables read through here, the step time and the range, so 0 must not
  // get past.
  if (var.value > 0) return var.value;
  if (FirstNotice(var.name))
    LogWarning("WARN: %s %g is not above 0; %g is used\n", var.name, var.value, var.def);
  return var.def;
}

// (1, 1, 1) turned by three random angles drawn a1, a2, a3 and applied as
// (a3, a2, a1).
Vector3 TeslaTwist() {
  const float a1 = FXRand(0, kFXTwoPi), a2 = FXRand(0, kFXTwoPi), a3 = FXRand(0, kFXTwoPi);
  Vector3 v;
  rotate_euler(v, Vector3{1, 1, 1}, Vector3{a3, a2, a1});
  return v;
}

// Where a shot at `body` shows: its centre moved toward the ship by a random
// share of its radius.
Vector3 TowardShip(Car* ship, Obj* body) {
  Vector3 p, centre;
  body->GetCenterPos(p);
  ship->GetCenterPos(centre);
  const Vector3 d = UnitOrSelf(Vector3{}.Sub(centre, p));
  // With a radius of 200 the point lies 40 to 100 units from the centre, on the side facing the
  // ship.
  return p.AddTo(Vector3{}.Scale(d, body->GetRadius() * FXRand(0.2f, 0.5f)));
}

} // namespace

void cFXTesla::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  for (int m = 0; m < kMounts; ++m) texPhase[m] = stepTimer[m] = 0;
  for (int i = 0; i < kMounts * kTrailsPerMount; ++i) {
    CEngTrails& trail = trails[i];
    // Each mount owns four consecutive trails: the first is the core, the second has the scrolling
    // texture, the last two are the thin side strands.
    const bool core = i % kTrailsPerMount == 0;
    trail.SetTexture(core ? 0 : 5);
    trail.SetPremultAlpha(!core);
    trail.SetSegments(30);
    trail.SetSmooth(true);
    trail.SetTexRepeat(1.0f, 0);
  }
}

void cFXTesla::Release(PoolObject*) {
  clock = 0;
  stopTime = -1;
  targetName[0] = '\0';
  target.Unlink();
  emitter.Unlink();
  firing = false;
  for (int m = 0; m < kMounts; ++m) {
    texPhase[m] = stepTimer[m] = 0;
    if (!mounts[m]) continue;
    mounts[m] = false;
    for (int k = 0; k < kTrailsPerMount; ++k) trails[m * kTrailsPerMount + k].Reset();
  }
  mountCount = 0;
  particles.KillAll();
}

void cFXTesla::SetEmitter(Car* ship) {
  emitter.Set(ship);
  target.Unlink();
  targetName[0] = '\0';
  // The current points still hold the bolt of an earlier use; this makes Mount place them afresh
  // instead of easing over from there.
  newCurve = true;
  firing = true;
  mountCount = 0;
  for (int m = 0; m < kMounts; ++m) {
    // A null ship flags no mount, so nothing is drawn.
    mounts[m] = ship && ship->Weapons().TestWeaponFlag(gvTeslaIDWeap.value, m);
    mountCount += mounts[m];
  }
}

bool cFXTesla::Step(PoolObject*, ObjPool*) {
  Entity* e = emitter.Get();
  if (!e || !e->IsType("Car")) return false;
  Car* ship = static_cast<Car*>(e);
  cWeaponManager& weapons = ship->Weapons();
  const bool held = firing && weapons.IsTeslaActive() && ship->Control().trigger1 &&
                    weapons.GetAcWeap() == gvTeslaIDWeap.value && weapons.GetAmmo(gvTeslaIDAmmo.value) > 0;
  if (!held) {
    firing = false;
    // Latched once, so later steps do not restart the fade; Release puts it back to -1.
    if (stopTime < 0) stopTime = clock;
  }
  return stopTime < 0 || clock - stopTime <= gvFXTeslaFadeOutTime.value;
}

void cFXTesla::Update(PoolObject* object, float) {
  Entity* e = emitter.Get();
  if (e && (e->IsQueuedForDeletion() || !e->IsActive() || !e->IsType("Car"))) {
    // Checked again because the link is also dropped for an entity that is no Car, where the cast
    // would be invalid. With the link empty, the next Step ends the effect.
    if (e->IsType("Car")) static_cast<Car*>(e)->Weapons().SetTeslaActive(false);
    emitter.Unlink();
    e = nullptr;
  }
  if (!e) return;
  Car* ship = static_cast<Car*>(e);
  if (!ship->GetModel()->HasModel()) return;
  const float dt = FXFrameTime();
  clock += dt;
  if (!ship->Weapons().IsTeslaActive()) firing = false;
  object->model.SetSortBias(-33, 0);
  object->model.SetPos(weapon_shots::PlayerEye());
  const float fadeOut = gvFXTeslaFadeOutTime.value;
  int fade = 0;
  // No fade time: gone the moment firing ends.
  if (stopTime >= 0) fade = fadeOut > 0 ? std::clamp(static_cast<int>((clock - stopTime) / fadeOut * 255), 0, 255) : 255;
  AimPoint(ship);
  lastSparks = 0;
  for (int m = 0; m < kMounts; ++m)
    if (mounts[m]) Mount(ship, m, fade, dt);
  // Cleared only after the loop, so that every flagged mount sees it in the same update.
  newCurve = false;
}

void cFXTesla::AimPoint(Car* ship) {
  const char* name = ship->HitQueue().GetTargetName();
  if (!*name && target.Get()) {
    target.Unlink();
    targetName[0] = '\0';
  }
  // The world is searched by name only when the name changes; between changes the link is used.
  if (std::strcmp(name, targetName) != 0) {
    std::snprintf(targetName, sizeof targetName, "%s", name);
    target.Set(*name && g_World ? g_World->FindEntity(name) : nullptr);
  }
  Entity* held = HeldEntity(target);
  if (held && held->IsType("Obj")) {
    targetPoint = TowardShip(ship, static_cast<Obj*>(held));
    return;
  }
  // Without a held target the aim decides: a ship found by AdjustAim is taken first, otherwise the
  // ray gives the point. Neither sets the target link, so the bolt keeps its unlocked colours.
  Vector3 aim{ship->Cannon().aimX, ship->Cannon().aimY, 0};
  const float range = TeslaPositive(gvTeslaRange);
  Entity* found = nullptr;
  ship->AdjustAim(aim, range, &found);
  if (found && found->IsType("Car")) {
    targetPoint = TowardShip(ship, static_cast<Car*>(found));
  } else {
    float reached = range;
    Entity* hit = nullptr;
    ship->TraceRay(aim.x, aim.y, reached, targetPoint, &hit, weapon_shots::kShotMask);
  }
  Vector3 d;
  RandomDirection(d);
  // Moves the end by up to 25 units each update so that it flickers; a held target has returned
  // above and gets its variation from TowardShip.
  targetPoint.AddTo(Vector3{}.Scale(d, FXRand(0, 25)));
}

// Shapes and draws one bolt. The arrays next and previous hold offsets from the straight line,
// while current holds world positions; inner points therefore trail behind when the ship or target
// moves, until the follow step catches up.
void cFXTesla::Mount(Car* ship, int m, int fade, float dt) {
  Vector3 from;
  weapon_shots::MountPosition(ship, gvTeslaIDAmmo.value, m, from);
  const Vector3& p = targetPoint;
  Vector3 line[kPoints];
  for (int k = 0; k < kPoints; ++k)
    line[k].Sub(p, from).Scale(line[k], static_cast<float>(k) / (kPoints - 1)).AddTo(from);
  // The ends are set outright, so rounding in the interpolation cannot detach the bolt from its
  // mount or target.
  line[0] = from;
  line[kPoints - 1] = p;
  const float stepTime = TeslaPositive(gvFXTeslaStepTime);
  stepTimer[m] += dt;
  if (newCurve || stepTimer[m] >= stepTime) {
    stepTimer[m] = 0;
    // The old goal becomes the start of the blend, so the curve drifts to its new shape without a
    // jump.
    std::copy(next[m], next[m] + kPoints, previous[m]);
    next[m][0] = next[m][kPoints - 1] = Vector3{0, 0, 0};
    const float radius = gvFXTeslaRandRadius.value;
    for (int k = 1; k < kPoints - 1; ++k) {
      const Vector3 twist = TeslaTwist();
      next[m][k].Scale(twist, FXRand(0, 1) * radius);
    }
    // A fresh bolt starts on its curve. Copying next into previous matters because the timer is 0
    // here, so the blend below reads previous alone and would otherwise pull toward old offsets.
    if (newCurve) {
      for (int k = 0; k < kPoints; ++k) current[m][k].Add(line[k], next[m][k]);
      std::copy(next[m], next[m] + kPoints, previous[m]);
    } else if (stopTime < 0) {
      Sparks(p);
    }
  }
  Vector3* cur = current[m];
  cur[0] = line[0];
  cur[kPoints - 1] = line[kPoints - 1];
  const float follow = gvFXTeslaFollowTime.value;
  // The share of the remaining way covered in this frame: 0.0125 s at a follow time of 0.025 gives
  // 0.5. It is capped at 1 so a long frame cannot overshoot, and a follow time of 0 snaps at once.
  const float f = follow > 0 ? std::min(1.0f, dt / follow) : 1.0f;
  const float g = stepTimer[m] / stepTime;
  for (int k = 1; k < kPoints - 1; ++k) {
    Vector3 d, goal;
    d.Sub(cur[k], line[k]);
    // The blended offset minus the present one. With a goal of 100, a present offset of 60 and f =
    // 0.5, the point moves by 20.
    goal.Scale(next[m][k], g).AddTo(Vector3{}.Scale(previous[m][k], 1 - g)).Sub(goal, d);
    cur[k].AddTo(goal.Scale(goal, f));
  }
  texPhase[m] += dt * 10;
  // Keeps the phase within 0..1: 1.11 becomes 0.11, and a frame long enough to reach 2 restarts at
  // 0.
  if (texPhase[m] > 1) texPhase[m] = texPhase[m] >= 2 ? 0 : texPhase[m] - 1;
  CEngTrails* mountTrails = &trails[m * kTrailsPerMount];
  mountTrails[1].SetTexOffset(1 - texPhase[m], 0);
  const int segments = mountTrails[0].GetSegments();
  const float range = TeslaPositive(gvTeslaRange);
  const float span = Vector3{}.Sub(cur[0], cur[kPoints - 1]).Length();
  // With 30 segments and a range of 15000, a span of 7500 gives 15, hence 14 points. The minimum
  // of 4 also keeps the divisor count - 2 below above 0.
  const int count = std::clamp(static_cast<int>(static_cast<float>(segments) * span / range), 4, std::max(4, segments));
  for (int k = 0; k < kTrailsPerMount; ++k) {
    mountTrails[k].Clear();
    mountTrails[k].SetVisibleSegments(count - 1);
    mountTrails[k].SetTransparency(fade);
  }
  Vector3 weighted[kPoints];
  CEngTrails::BezierPrepare(kPoints, cur, weighted);
  const bool locked = target.Get() != nullptr;
  // A linked target shifts the colour from blue toward red: the core's blue drops from 0xFF to
  // 0xBF while its red rises by 0x40.
  const unsigned h = locked ? 0x40 : 0;
  Vector3 before{0, 0, 0};
  for (int i = 0; i <= count - 2; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(count - 2);
    Vector3 q;
    CEngTrails::BezierPoint(kPoints, weighted, &q, s);
    const float l = i == 0 ? 0 : Vector3{}.Sub(before, q).Length();
    before = q;
    // The first and last points get no side offset, so the strands meet the core at both ends,
    // where the core is also halved to a width of 187.5.
    const bool inner = i > 0 && i < count - 2;
    Vector3 side1 = q, side2 = q;
    if (inner) {
      Vector3 t1 = TeslaTwist();
      // The offset grows with the distance between points, so long and short bolts look equally
      // ragged.
      side1.AddTo(t1.Scale(t1, l * (0.05f + 0.04f * FXRand(0, 1))));
      Vector3 t2 = TeslaTwist();
      side2.AddTo(t2.Scale(t2, l * (0.05f + 0.04f * FXRand(0, 1))));
    }
    const float w = inner ? 1.0f : 0.5f;
    const unsigned red0 = 0x37u + static_cast<unsigned>(FXDraw() % 10) + h;
    const unsigned green0 = 0x37u + static_cast<unsigned>(FXDraw() % 10);
    mountTrails[0].AddPointFull(q, 375 * w, ColorWord(0x40, red0, green0, 0xFFu - h));
    const unsigned blue1 = 0x6Eu + static_cast<unsigned>(FXDraw() % 18) - h;
    const unsigned red1 = 0x22u + static_cast<unsigned>(FXDraw() % 8) + h;
    const unsigned green1 = 0x22u + static_cast<unsigned>(FXDraw() % 8);
    mountTrails[1].AddPointFull(q, 150, ColorWord(0x18, red1, green1, blue1));
    const unsigned sideColour = locked ? 0x28302020 : 0x28202060;
    mountTrails[2].AddPointFull(side1, FXRand(48, 64), sideColour);
    mountTrails[3].AddPointFull(side2, FXRand(48, 64), sideColour);
  }
  const Vector3 dirT = UnitOrSelf(Vector3{}.Sub(p, from));
  auto glow = [&](int slot, const Vector3& at, float size, int t, unsigned rgb, int sprite) {
    // Each mount has six particle slots of its own; mount 2 uses 12 to 17.
    SetParticleChecked(particles, 6 * m + slot, at, size, TopByte(t, rgb), sprite, 0);
  };
  glow(0, p, 350 + 100 * FXRand(0, 1), fade, 0xA4A4FF, 1);
  glow(1, p, 650 + 200 * FXRand(0, 1), fade, 0x5C5CFF, 2);
  // A negative step along the bolt direction sets this glow back from the target toward the mount.
  glow(2, Vector3{}.Scale(dirT, -80).AddTo(p), 550 + 100 * FXRand(0, 1), fade + 32, 0x5C5CC0, 2);
  glow(3, Vector3{}.Scale(dirT, -180).AddTo(p), 550 + 100 * FXRand(0, 1), fade + 92, 0x4040C0, 2);
  glow(4, from, 700 + 100 * FXRand(0, 1), fade + 32, 0x4040FF, 2);
  glow(5, from, 320 + 40 * FXRand(0, 1), fade, 0xC4C4FF, 1);
}

void cFXTesla::Sparks(const Vector3& at) {
  CEngParticles& p = particles;
  for (int n = 0; n < 4; ++n) {
    const float a1 = FXRand(0, kFXTwoPi), a2 = FXRand(0, kFXTwoPi), a3 = FXRand(0, kFXTwoPi);
    Vector3 d;
    rotate_euler(d, Vector3{1, 1, 1}, Vector3{a2, a1, a3});
    // The same particle set draws the glows, so spark mode is on only around the emission.
    p.SetSparks(true);
    p.BirthRate = 0;
    ShotPos(p, Vector3{}.Scale(d, FXRand(10, 15)).AddTo(at));
    // Uses the same direction as the start offset, so each spark flies straight away from the
    // target point.
    ShotVel(p, Vector3{}.Scale(d, FXRand(2500, 3500)));
    ShotAcc(p, Vector3{0, -9800, 0});
    p.LifeTime = FXRand(0.22f, 0.28f);
    ShotRot(p, 0);
    p.RotVar = 0;
    p.SpriteIni = 65;
    p.SpriteEnd = 69;
    p.SparkMaxSize = 1.1f;
    p.SizeIni = p.SizeEnd = FXRand(200, 300);
    p.ApplyParams();
    p.SetColorRamp(true);
    p.SetColorRampTable(kTeslaSparkRamps[FXDraw() % 2]);
    // The identity matrix leaves the position as it is, since it is already in world coordinates.
    static const Matrix4 world = Matrix4{}.SetIdentity();
    p.EmitStaggeredAt(1, false, FXRand(0, 0.05f), world);
    p.SetSparks(false);
    ++lastSparks;
  }
}

namespace {
const EffectRegistration g_cFXTeslaEffect(33, MakeEffect<cFXTesla>);
} // namespace
