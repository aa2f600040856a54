// A ship's step against the map and other ships: the slide, the elastic
// contact between two ships, and the crash measure with its sounds and
// camera quake.
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

GVarFloat gvVehicleCrashAccLo("VehicleCrashAccLo", 0, 168000, "Maximun SpeedChange to detect crash in cm/seg^2");
GVarFloat gvVehicleCrashAccMed("VehicleCrashAccMed", 0, 336000, "Beyond this value, is a medium crash cm/seg^2");
GVarFloat gvVehicleCrashAccHi("VehicleCrashAccHi", 0, 504000, "Beyond this value, is a serious crash cm/seg^2");
GVarFloat gvVehicleCrashAccHev("VehicleCrashAccHev", 0, 672000, "Beyond this value, is a Heavy crash cm/seg^2");
GVarFloat gvVehicleCrashMinTime("VehicleCrashMinTime", 0, 1, "Safe Last crash time detector.");

namespace {

constexpr float kQuakeTime = 0.2f;
constexpr int kFirstCrashSlot = 27;

} // namespace

void Car::ResolveMove(const Vector3& from, float dt) {
  Speed = velocity.Length();
  Vector3 to = position;
  to.y = std::min(to.y, gvTopLimit.value);
  if (!Vector3::Equal(to, from) && traffic_.MoveSphere(from, to, WRadius, position, Speed, &collisionCache)) {
    LastContactTime = stepTime_;
    Vector3 moved;
    moved.Sub(position, from).Scale(moved, 1.0f / dt);
    const float s = moved.Length();
    if (s < Speed) {
      velocity = moved;
      Speed = s;
    }
  }
  if (g_World && traffic_.AllowsEntityCollision() && g_World->Grid().GridOk()) {
    const float radius = sphere_.GetRadius();
    const Vector3 end = position;
    if (g_World->TestSphere(this, CMASK_VEHICLE, from, radius, nullptr, false, &end)) {
      LastContactTime = stepTime_;
      Vector3 target, step;
      target.Add(from, step.Scale(velocity, dt));
      traffic_.MoveSphere(from, target, WRadius, position, Speed, &collisionCache);
      if (g_World->TestSphere(this, CMASK_VEHICLE, position, radius, nullptr, true, nullptr)) position = from;
    }
  }
  if (position.y > gvTopLimit.value) position = from;
}

void Car::OnCollide(Entity* other, const Vector3&, const Vector3& normal) {
  if (!other || !(other->GetCMask() & CMASK_VEHICLE)) return;
  LastContactTime = stepTime_;
  // Another kind carrying the ship bit has no flight to answer with.
  if (!other->IsType("Car")) return;
  Car& o = *static_cast<Car*>(other);
  Vector3 rv, d;
  rv.Sub(velocity, o.velocity);
  d.Sub(position, o.position);
  const float dist = d.Length();
  const Vector3 ownBefore = velocity, theirsBefore = o.velocity;
  Vector3 own = velocity, theirs = o.velocity;
  if (!std::isfinite(dist) || !std::isfinite(rv.LengthSq())) return;
  const bool parting = Vector3::Dot(d, rv) > 0 || rv.LengthSq() < 1 || dist < 10;
  if (parting && !move.IsMoving() && !o.move.IsMoving()) {
    LogDetail("LOW LEVEL WARNING : Problematic Collision between %s %s\n", o.GetName(), GetName());
    Vector3 n{1, 0, 0};
    if (dist > 0) n.Sub(o.position, position).Scale(n, 1.0f / dist);
    const float overlap = o.sphere_.GetRadius() + sphere_.GetRadius() - dist;
    // Each ship is pushed away from the other, so that they part. The push
    // that clears the overlap in one step stays in the velocities: ships
    // that overlap deeply (placed on one spot) would be flung across the
    // level, so it is held to the faster ship's top speed.
    const float k = std::min(overlap / GetStepPeriod() + 10, std::max({MaxSpeed, o.MaxSpeed, 10.0f}));
    Vector3 push;
    push.Scale(n, k);
    velocity.Sub(own, push);
    theirs.Add(theirs, push);
  } else {
    ElasticImpact(normal, Mass, o.Mass, own, theirs);
    velocity = own;
  }
  o.SetVel(theirs);
  NoteNetContact(o, ownBefore, theirsBefore);
}

void Car::MeasureCrash() {
  const float now = stepTime_;
  const float t = now - lastMeasureTime;
  if (t <= 0.001f) return;
  Speed = velocity.Length();
  Vector3 a, b;
  a.Sub(lastVelocity, velocity).Scale(a, 1.0f / t);
  b.Add(a, lastDeceleration);
  float measure = a.Length();
  if (now - LastContactTime < gvVehicleCrashMinTime.value && CrashMeasure > gvVehicleCrashAccLo.value) {
    PlayCrash(b, b.Length());
    measure = 0;
  }
  lastMeasureTime += t;
  lastVelocity = velocity;
  lastSpeed = Speed;
  lastDeceleration = a;
  CrashMeasure = measure;
}

void Car::PlayCrash(const Vector3&, float strength) {
  static const float kQuake[] = {0.008726646f, 0.011635528f, 0.017453292f, 0.023271056f};
  int level = 3;
  if (strength < gvVehicleCrashAccMed.value) level = 0;
  else if (strength < gvVehicleCrashAccHi.value) level = 1;
  else if (strength < gvVehicleCrashAccHev.value) level = 2;
  if (followCam) {
    followCam->QuakeTime = kQuakeTime;
    followCam->QuakeFactor = kQuake[level];
  }
  if (EntitySound* s = sounds.GetSound(kFirstCrashSlot + level)) s->PlayAt(this);
}

void Car::AvoidCrash() {
  lastSpeed = velocity.Length();
  lastVelocity = velocity;
  lastDeceleration.Set(0, 0, 0);
  CrashMeasure = 0;
}
