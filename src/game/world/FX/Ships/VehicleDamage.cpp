/*
 * Makes a badly damaged ship smoke and burn from two sources. EmitHull throws bursts at sampled
 * points of the hull and motors, LaySmokeTrail leaves puffs behind the moving ship, and Update
 * chooses between them by who is looking. Step reads the ship's life and switches damageActive off
 * once the ship is dead, healed or gone; only Reset turns it on again. Both sources read
 * damageLevel, which is lower the worse the damage. Attach empties the motor list through Reset,
 * so SetVehicle has to come after it.
 */
#include "game/world/FX/Ships/VehicleDamage.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

GVarFloat gvFXVehicleDamageSmokeStep("FXVehicleDamageSmokeStep", 0, 350.0f, "Vehicle Damage Smoke Effect Step");

namespace {

constexpr float kDamageFlashPeriod = 0.04f;

// The smoke spacing; one of 0 or less would lay puffs without end.
float DamageSmokeStep() {
  const float step = gvFXVehicleDamageSmokeStep.value;
  if (step > 0) return step;
  if (FirstNotice("FXVehicleDamageSmokeStep"))
    LogWarning("WARN: FXVehicleDamageSmokeStep %g is not above 0; %g is used\n", step, gvFXVehicleDamageSmokeStep.def);
  return gvFXVehicleDamageSmokeStep.def;
}

// Flash 1 and 2 of a burst: at F, still, sized and timed by l.
void DamageFlash(CEngParticles& p, const Vector3& at, float size0a, float size0b, float size1a, float size1b,
                 float life0, float life1, float l, int sprite) {
  ShotPos(p, at);
  ShotVel(p, Vector3{0, 0, 0});
  // The result is dropped, but the call still takes one number from the random sequence; removing
  // it would shift the draws that follow.
  FXRand(0.5f, 0.6f); // the acceleration's factor, of a zero vector
  ShotAcc(p, Vector3{0, 0, 0});
  p.SizeIni = FXRand(size0a, size0b);
  p.SizeEnd = FXRand(size1a, size1b);
  p.LifeTime = FXRand(life0, life1) * l * 0.75f;
  p.RotIni = FXRand(0, kFXTwoPi);
  p.RotVar = 0;
  p.RotEnd = p.RotIni + FXRand(-kPi / 2, kPi / 2);
  p.SizeLife = FXRand(0.22f, 0.26f);
  ShotSprite(p, sprite);
  EmitOne(p, kRampFlash, false);
}

} // namespace

void cFXVehicleDamage::Reset() {
  motors.count = 0;
  damageActive = true;
  flashClock = 0;
  smoke = SmokeTrailState{};
  following = false;
  damageLevel = 0;
}

void cFXVehicleDamage::Attach(PoolObject* object) {
  model = &object->model;
  if (!BindParticles(object, trail, "Dummy01") || !BindParticles(object, puffs, "Dummy03") ||
      !BindParticles(object, flashes, "Dummy02"))
    return;
  Reset();
}

void cFXVehicleDamage::Release(PoolObject*) {
  Reset();
  ship.Unlink();
}

void cFXVehicleDamage::SetVehicle(Car* vehicle) {
  cFXVehicleBound::SetVehicle(vehicle);
  if (!vehicle || !vehicle->GetModel()->HasModel()) return;
  vehicle->GetModel()->GetPos(smoke.last);
  motors.Build(vehicle);
}

bool cFXVehicleDamage::Step(PoolObject* object, ObjPool* pool) {
  Car* s = HeldShip();
  if (damageActive && s) {
    // Life is read only while damageActive holds, so after the switch-off the old values stay and
    // a later hit cannot revive this object. The percentage is cut to a whole number: 45 of 200
    // gives 22.
    life = s->Life;
    // A ship without a maximum life counts as healthy.
    lifePercent = s->MaxLife > 0 ? life * 100 / s->MaxLife : 100;
  }
  if (s && life > 0 && lifePercent < gvFXSetOnFireLifePercent.value) {
    // Refilled at each step, so the object cannot run out while the ship stays below the limit.
    // When the refill stops, what is left of the 1.5 s lets the last particles fade.
    object->life = kKeepAlive;
  } else {
    // Testing damageActive before clearing it makes the reset of the ship's damage effects happen
    // once, not at each step of the run-out.
    if (s && damageActive) s->Effects().ResetDamageFX();
    damageActive = false;
  }
  return object->DefaultStep(pool);
}

void cFXVehicleDamage::Update(PoolObject* object, float) {
  Car* s = HeldShip();
  const float dt = FXFrameTime();
  CEngModel* hull = s ? s->GetModel() : nullptr;
  if (!hull || !hull->HasModel() || !hull->IsVisible()) {
    following = false;
    return;
  }
  Vector3 pos, angles;
  FollowHull(object, *hull, pos, angles, -hull->GetRadius(), 1);
  if (!damageActive) return;
  const float radius = s->GetRadius();
  const bool viewed = s->followCam != nullptr;
  const int limit = gvFXSetOnFireLifePercent.value;
  // The level follows the share of the fire limit that is left: 10 percent life with a limit of 25
  // aims at 0.4, low enough for fire. Reset starts it at 0, so a new effect begins at its fiercest
  // and eases up to its target. A limit of 0 would divide by zero, hence the fixed 1.
  MoveTowards(damageLevel, limit != 0 ? static_cast<float>(lifePercent) / static_cast<float>(limit) : 1.0f, dt);
  // A ship without its embedded effect hands nothing over.
  EmbeddedFXVehicle* embedded = s->VehicleFX();
  const bool targeted = embedded && embedded->targeted;
  if (targeted) embedded->SetMotorFX(this);
  const bool split = gvSplitScreen.value != 0;
  if (viewed || targeted || split) {
    // A targeted ship has its puffs and flashes hidden in the normal pass because RenderMotorModel
    // shows them for its own draw; left visible they would appear in both.
    puffs.SetVisible(!targeted);
    flashes.SetVisible(!targeted);
    following = true;
    flashClock += dt;
    // The clock runs only in this branch and EmitHull zeroes it, so a long frame yields one
    // emission, not several.
    if (flashClock > kDamageFlashPeriod) EmitHull(s, object->life);
    if (viewed && !split) return;
  }
  // After a spell with the hull hidden, the trail restarts at the present place; otherwise puffs
  // would fill the whole stretch covered meanwhile.
  if (!following) smoke.last = pos;
  following = true;
  // Ships with a radius over 350 get a larger factor: a radius of 800 gives 1 + 450 / 900 = 1.5.
  const float g = radius > 350 ? 1 + (radius - 350) / 900 : 1;
  const SmokeTrailSpec spec{DamageSmokeStep(), radius, g, smoke.first || damageLevel < 0.45f, 250, 300, 0.3f, 0.4f, 1};
  LaySmokeTrail(trail, smoke, spec, pos, angles, dt);
}

void cFXVehicleDamage::EmitHull(Car* s, float remaining) {
  smoke.first = false;
  lastPuffs = lastFirePuffs = lastSparks = 0;
  const float b = FXRand(1400, 1600), h = FXRand(250, 300);
  const float s0 = FXRand(0.15f, 0.22f) * h, s1 = FXRand(0.85f, 1.35f) * h;
  const Vector3& m = s->FxLocalVel;
  // The puffs drift against a quarter of the ship's local motion, plus a steady push along z.
  // Positive m.z adds nothing; with b at 1500 and m.z at -1000 the z part is 375 + 75 = 450.
  const Vector3 v{-0.15f * m.x / 4, -25 - 0.15f * m.y / 4, b / 4 - 0.15f * (m.z > 0 ? 0 : m.z / 2)};
  const Vector3 back = Vector3{}.Scale(v, -1);
  CEngModel* hull = s->GetModel();
  Vector3 points[kHullPoints + kMotorPoints];
  const int sampled = SampleShipPoints(s, motors, points, kHullPoints, kMotorPoints);
  ModelAxes axes;
  Vector3 pos, angles;
  hull->GetPos(pos);
  hull->GetAngles(angles);
  axes.From(pos, angles);

  PrepareEmission(flashes);
  // A level of 0.4 gives int(0.8) = 0, and the lower bound of 1 keeps the remainder below from
  // dividing by zero. Up to a level of 1 n stays 1, so each emission has a burst.
  const int n = std::max(1, static_cast<int>(damageLevel * 2));
  if (FXDraw() % n == 0) {
    const Vector3 f = axes.Local(points[5]);
    const Vector3 d = UnitOrSelf(Vector3{}.Sub(points[5], pos));
    const float l = FXRand(0.7f, 1.3f);
    DamageFlash(flashes, f, 30, 40, 120, 180, 0.32f, 0.40f, l, 2);
    DamageFlash(flashes, f, 10, 20, 285, 315, 0.28f, 0.32f, l, 5);
    flashes.SetSparks(true);
    int emitted = 0;
    // The bound is drawn anew on each pass, between 6 and 13, so a burst has at least 6 and at
    // most 13 sparks, with the high counts rare.
    do {
      const float speed = FXRand(950, 2250);
      const float ay = FXRand(-kPi / 6, kPi / 6), ax = FXRand(-kPi / 6, kPi / 6), az = FXRand(-kPi / 6, kPi / 6);
      Vector3 dir, vel, acc;
      rotate_euler(dir, d, Vector3{ax, ay, az});
      vel.Scale(dir, speed);
      acc.Scale(vel, -FXRand(0.3f, 0.45f));
      acc.y -= 2500;
      ShotPos(flashes, f);
      ShotVel(flashes, vel);
      ShotAcc(flashes, acc);
      flashes.SizeIni = flashes.SizeEnd = FXRand(45, 60);
      flashes.LifeTime = FXRand(0.3f, 0.5f) * l * 0.75f;
      ShotRot(flashes, 0);
      flashes.RotVar = 0;
      flashes.SizeLife = 1;
      flashes.SpriteIni = 65;
      flashes.SpriteEnd = 69;
      flashes.SparkMaxSize = 1;
      EmitOneStaggered(flashes, kRampFlash, FXRand(0, 0.1f), false);
      ++emitted;
    } while (emitted < FXDraw() % 8 + 6);
    lastSparks = emitted;
    // The hull fire further down uses the same particle system, so spark mode must be off again
    // before it.
    flashes.SetSparks(false);
  }

  PrepareEmission(puffs);
  for (int i = 1; i <= 4; ++i) {
    const Vector3 p = axes.Local(points[i]);
    for (int kind = 0; kind < 2; ++kind) {
      // The kinds are ordered by falling threshold, which is why a break is enough: at level 0.8
      // only the first kind is laid, 4 puffs in all, and below 0.65 both are, 8 in all.
      if (damageLevel >= (kind == 0 ? 0.99f : 0.65f)) break;
      ShotPos(puffs, p);
      ShotVel(puffs, v);
      ShotAcc(puffs, Vector3{}.Scale(back, FXRand(0.5f, 0.6f)));
      puffs.SizeIni = FXJitter(s0, 0.35f);
      puffs.SizeEnd = FXJitter(s1, 0.35f);
      puffs.LifeTime = kind == 0 ? FXRand(0.3f, 0.6f) : FXRand(0.225f, 0.525f);
      ShotRot(puffs, FXRand(0, kFXTwoPi));
      puffs.RotVar = kind == 0 ? FXRand(-kPi / 4, kPi / 4) : FXRand(-kPi / 6, kPi / 6);
      puffs.SizeLife = FXRand(0.9f, 1.0f);
      ShotSprite(puffs, 17 + (FXDraw() & 1));
      EmitOne(puffs, kRampSmoke[FXDraw() % 5]);
      ++lastPuffs;
    }
  }

  PrepareEmission(flashes);
  if (damageLevel >= 0 && damageLevel < 0.45f) {
    // Fire thins out as the level rises: 18 points at level 0, which is all 12 hull and 6 motor
    // points, and 8 at level 0.4. The cap keeps the count within the points really sampled.
    const int count = std::min(sampled, static_cast<int>(std::ceil(18 - 25 * damageLevel)));
    const HullFireSpec fire{v, s0, s1, 0.6f, 0.8f, 0.6f, 0.7f, 0.75f, remaining, flashClock};
    lastFirePuffs = EmitHullFire(flashes, axes, points, count, fire);
  }
  // Zeroed last, because the fire above is handed the time passed since the previous emission.
  flashClock = 0;
}

// Counts on Update having hidden puffs and flashes for the targeted ship, and leaves them hidden
// with the trail shown, so the normal pass afterwards is unchanged. In split screen it draws
// nothing.
void cFXVehicleDamage::RenderMotorModel() {
  if (gvSplitScreen.value != 0 || !model || !model->HasModel()) return;
  puffs.SetVisible(true);
  flashes.SetVisible(true);
  trail.SetVisible(false);
  model->RenderNow(0);
  puffs.SetVisible(false);
  flashes.SetVisible(false);
  trail.SetVisible(true);
}

namespace {
const EffectRegistration g_cFXVehicleDamageEffect(38, MakeEffect<cFXVehicleDamage>);
} // namespace
