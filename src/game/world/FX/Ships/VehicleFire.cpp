/*
 * Sets a ship alight for as long as its FireRemainTime runs. Step copies that time into the
 * object's life and clears the render effect when it is used up; Update fades the look and, each
 * time emissionClock passes the period, emits flames at freshly sampled points. Flames on the ship
 * are placed in its axes, while the outer ones are emitted in world space and stay behind it.
 * Attach empties the motor list, so SetVehicle must follow it.
 */
#include "game/world/FX/Ships/VehicleFire.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

namespace {

constexpr float kFirePeriod = 0.04f;

// The burning look of the ship: in over 0.2 s, out over the object's last 0.2 s.
float FireLook(float age, float left) {
  // Age 0.1 gives 0.5, and so does 0.1 s left later on; the fade-in wins when both apply.
  if (age <= 0.2f) return age * 5;
  return left > 0.2f ? 1 : left * 5;
}

} // namespace

void cFXVehicleFire::Attach(PoolObject* object) {
  if (!BindParticles(object, fire, "Dummy01") || !BindParticles(object, outer, "Dummy02")) return;
  emissionClock = 0;
  motors.count = 0;
}

void cFXVehicleFire::Release(PoolObject*) {
  ship.Unlink();
  age = emissionClock = 0;
  motors.count = 0;
}

void cFXVehicleFire::SetVehicle(Car* vehicle) {
  cFXVehicleBound::SetVehicle(vehicle);
  motors.Build(vehicle);
}

bool cFXVehicleFire::Step(PoolObject* object, ObjPool* pool) {
  Car* s = LinkedShip();
  if (!s) return false;
  const float left = s->FireRemainTime;
  // With no fire time left DefaultStep is passed over, and control falls through to the cleanup
  // and the end of the object.
  if (left > 0) {
    object->life = left;
    if (object->DefaultStep(pool)) return true;
  }
  if (s->IsActive()) s->SetRenderEffect(0);
  return false;
}

void cFXVehicleFire::Update(PoolObject* object, float t) {
  DropGoneShip(false);
  const float dt = FXFrameTime();
  age += dt;
  emissionClock += dt;
  Car* s = HeldShip();
  CEngModel* hull = s ? s->GetModel() : nullptr;
  if (!hull || !hull->HasModel() || !hull->IsVisible()) return;
  Vector3 pos, angles;
  FollowHull(object, *hull, pos, angles, -49, 0);
  s->SetRenderEffect(7);
  s->SetRenderEffectParam(0, FireLook(age, object->life - t));
  if (!(object->life > 0 && emissionClock > kFirePeriod && s->FireRemainTime > 0.5f)) return;
  const float e = emissionClock;
  // The ship's factor damps the flames: 0 gives 0.75 and 1 gives 0.5625.
  const float c = (1 - s->FireAtenuationFactor * 0.25f) * 0.75f;
  const float radius = s->GetRadius();
  const float s0 = FXRand(0.2f, 0.4f) * radius, s1 = FXRand(0.85f, 1.10f) * radius;
  const Vector3& m = s->FxLocalVel;
  // Flames drift against the ship's local motion. Positive m.z adds nothing, while -400 gives 0.55
  // * 200 = 110.
  const Vector3 w{-0.55f * m.x / 4, -0.55f * m.y / 4, -0.55f * (m.z > 0 ? 0 : m.z / 2)};
  Vector3 points[kHullPoints + kMotorPoints];
  const int sampled = SampleShipPoints(s, motors, points, kHullPoints, kMotorPoints);
  ModelAxes axes;
  axes.From(pos, angles);
  const float life = object->life;
  PrepareEmission(fire);
  lastOuterFlames = 0;
  lastFirePuffs = EmitHullFire(fire, axes, points, sampled, HullFireSpec{w, s0, s1, 0.7f, 0.9f, 0.7f, 0.8f, c, life, e});
  if (!s->followCam && s->Speed > 250) {
    PrepareEmission(outer);
    // Masking with 7 picks one of the first eight points, within the 24 slots. The points are used
    // as sampled, without axes.Local, because EmitWorld takes world places.
    ShotStill(outer, points[FXDraw() & 7]);
    const float a = FXRand(1, 1.5f);
    outer.SizeIni = FXJitter(s0 * a, 0.35f);
    const float b = FXRand(2.2f, 3.4f);
    outer.SizeEnd = FXJitter(s1 * b, 0.35f);
    // Capped by the object's life so that the flame does not outlast the effect.
    outer.LifeTime = std::min(FXRand(0.25f, 0.35f), life);
    ShotRot(outer, FXRand(0, kFXTwoPi));
    outer.RotVar = FXRand(-kPi / 12, kPi / 12);
    outer.SizeLife = 1;
    ShotSprite(outer, (FXDraw() & 1) ? 17 + (FXDraw() & 1) : 33 + FXDraw() % 4);
    EmitWorld(outer, kRampFire[FXDraw() % 3]);

    ShotPos(outer, points[FXDraw() & 7]);
    ShotVel(outer, Vector3{0, FXRand(125, 285), 0});
    ShotAcc(outer, Vector3{0, FXRand(550, 650), 0});
    const float a2 = FXRand(2, 2.8f);
    outer.SizeIni = FXJitter(s0 * a2, 0.35f);
    const float b2 = FXRand(3.7f, 4.9f);
    outer.SizeEnd = FXJitter(s1 * b2, 0.35f);
    outer.LifeTime = std::min(FXRand(0.74f, 0.95f), life);
    ShotRot(outer, FXRand(0, kFXTwoPi));
    outer.RotVar = FXRand(-kPi / 12, kPi / 12);
    outer.SizeLife = 1;
    if (FXDraw() & 1) {
      outer.SpriteIni = static_cast<unsigned char>(33 + (FXDraw() & 1));
      outer.SpriteEnd = 36;
    } else {
      ShotSprite(outer, 17 + (FXDraw() & 1));
    }
    const unsigned* dark = kRampDarkSmoke[FXDraw() & 1];
    // The start is spread over a third of the time since the last emission, up to 0.015 s for e =
    // 0.045, so the smoke does not come in visible beats.
    EmitWorldStaggered(outer, dark, FXRand(0, e / 3));
    lastOuterFlames = 2;
  }
  emissionClock = 0;
}

namespace {
const EffectRegistration g_cFXVehicleFireEffect(49, MakeEffect<cFXVehicleFire>);
} // namespace
