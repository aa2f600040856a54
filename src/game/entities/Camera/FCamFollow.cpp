// The follow camera behind its target: the orbit turns once per fixed step
// of the target, the view is placed once per frame, out of the map.
#include "game/entities/Camera/FCam.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

GVarFloat gvWalkCameraCenter("WalkCameraCenter", 2, 0.0f,
                             "0 is none else is the time to back to the standard view.\n");

namespace {

// A frame longer than this starts the catch-up: the next turns snap.
constexpr float kLongFrame = 1.0f / 15.0f;
// Above this game time speed the catch-up snaps the orbit.
constexpr float kCatchUpTimeSpeed = 0.25f;
// The camera's sphere against the map, per unit of near clipping distance.
constexpr float kSphereRadiusPerNear = 1.65f;
// The box known free of the map is built this much wider than the pivot and
// the camera's sphere (and its skin against the tests' tolerances), so that
// it serves while they move a little.
constexpr float kFreeBoxMargin = 50;
constexpr float kFreeBoxSkin = 1;
// Entities that keep a walking character's camera off: ships and walkers.
constexpr int kWalkerCameraMask = CMASK_VEHICLE | CMASK_WALKER;

// The part of an angle error still left after `step` seconds: 1 / ((S - 1) k
// + 1) of it survives each tenth of a second. A stiffness below 1 would turn
// away from the goal ever faster until the angle is no number; it counts as
// 1, which never turns.
float SurvivingFraction(float stiffness, float k, float step) {
  const float base = std::max((stiffness - 1) * k + 1, 1.0f);
  return std::pow(base, -10 * step);
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void FCam::Turn(float s) {
  Obj* t = GetTarget();
  if (!t) return;
  Vector3 a;
  t->GetModelAng(a);
  if (AddTurnSpeed != 0) AddTurn += s * AddTurnSpeed;
  const Orbit goal{a.x, a.y + AddTurn};
  // A target turned to no number leaves the orbit where it is.
  if (!std::isfinite(goal.pitch) || !std::isfinite(goal.yaw)) return;
  previous = current;
  const float k = 1001 / (distance + 1);
  MoveTowards(HSpeed, hSpeedGoal, s * hSpeedRate);
  MoveTowards(VSpeed, vSpeedGoal, s * vSpeedRate);
  if (distance <= 1 || (catchUp > 0 && GetWorldTimeSpeed() > kCatchUpTimeSpeed)) {
    current = goal;
    return;
  }
  // The error is taken against the shown orbit.
  current.pitch += WrapAngle(goal.pitch - shown.pitch) * (1 - SurvivingFraction(VSpeed, k, s));
  current.yaw += WrapAngle(goal.yaw - shown.yaw) * (1 - SurvivingFraction(HSpeed, k, s));
}

void FCam::Follow(float f) {
  Obj* t = GetTarget();
  if (!t || *entityLink) return;
  const float d = g_World->Clock().GetDeltaTime();
  if (d > kLongFrame) catchUp = std::max(catchUp, 1);
  else catchUp = catchUp > 1 ? catchUp - 1 : 0;
  const float r = d * RetSpd;

  Vector3 p;  // the point orbited
  t->GetModelPos(p);
  shown = Orbit{(1 - f) * current.pitch + f * previous.pitch, (1 - f) * current.yaw + f * previous.yaw};
  camera.angles.y = shown.yaw + kPi;
  camera.angles.x = CamRot - shown.pitch;
  float sideAngle = 0;
  if (targetIsWalker && gvWalkCameraCenter.value != 0) {
    MoveTowards(sideLook, sideLookGoal, std::fabs(sideLook - sideLookGoal) * d);
    sideAngle = sideLook * kPi / 6;
  }
  // The view offset turned by the orbit (as RotatePitchYaw), and the
  // direction to the camera: elevation CamAng + pitch - pi/2, heading yaw
  // less the side look; one sine and cosine per angle.
  const float sinPitch = std::sin(shown.pitch), cosPitch = std::cos(shown.pitch);
  const float sinYaw = std::sin(shown.yaw), cosYaw = std::cos(shown.yaw);
  const Vector3& o = t->GetViewOffset();
  const float y1 = o.y * cosPitch - o.z * sinPitch, z1 = o.y * sinPitch + o.z * cosPitch;
  p.AddTo(Vector3{o.x * cosYaw + z1 * sinYaw, y1, z1 * cosYaw - o.x * sinYaw});
  const float rise = CamAng + shown.pitch;  // sin(rise - pi/2) = -cos(rise), cos(rise - pi/2) = sin(rise)
  const float sinElevation = -std::cos(rise), cosElevation = std::sin(rise);
  const float sinHeading = sideAngle == 0 ? sinYaw : std::sin(shown.yaw - sideAngle);
  const float cosHeading = sideAngle == 0 ? cosYaw : std::cos(shown.yaw - sideAngle);
  const Vector3 dir{-(sinHeading * sinElevation), -cosElevation, -(cosHeading * sinElevation)};
  // A longer distance is cut at once, a shorter one grows back at RetSpd.
  if (CamDist - r > distance) distance += r;
  else distance = CamDist;

  Vector3 wanted;
  wanted.Add(p, Vector3{}.Scale(dir, distance));
  if (!IsFinite(wanted)) {
    // The target stands at no number (or impossibly far): the camera stays.
    if (!badPlaceLogged)
      LogFault("ERROR : '%s' follows '%s', which is at no place: the camera stays where it is\n", GetName(),
               t->GetName());
    badPlaceLogged = true;
    camera.angles.z = 0;
    return;
  }
  badPlaceLogged = false;
  PlaceOutOfMap(p, wanted);
  Vector3 hit, gap;
  if (targetIsWalker && g_World->TestLine(t, kWalkerCameraMask, p, camera.position, hit, nullptr, true)) {
    distance = gap.Sub(hit, p).Length();
    camera.position.Add(p, Vector3{}.Scale(dir, distance));
  }
  camera.angles.z = 0;
  camera.angles.x += Shake;
  ApplyQuake(d);
}

void FCam::PlaceOutOfMap(const Vector3& from, const Vector3& wanted) {
  Vector3 p = from, q = wanted;
  const float radius = kSphereRadiusPerNear * camera.nearClip;
  SetCollisionEpsilonNormal(false);
  // Nothing in the way at the wanted distance: no sweep.
  if (!gvFullCameraTest.value && distance == CamDist &&
      (SegmentFreeCacheTest(&p, &q, radius + kFreeBoxSkin, kFreeBoxMargin, &freeBox) ||
       (!WorldLineTest(&p, &q, nullptr, nullptr) && !WorldSphereCollisionTest(&q, &q, radius, nullptr, nullptr)))) {
    camera.position = q;
  } else {
    Vector3 contact, gap;
    if (WorldSphereCollisionTest(&p, &q, radius, &contact, nullptr)) {
      camera.position = contact;
      distance = gap.Sub(contact, p).Length();
    } else {
      camera.position = q;
    }
  }
  SetCollisionEpsilonNormal(true);
}

void FCam::ApplyQuake(float s) {
  if (!(QuakeTime > 0 && QuakeFactor > 0)) return;
  camera.angles.z += RandomInRange(-QuakeFactor, QuakeFactor);
  camera.angles.x += RandomInRange(-QuakeFactor, QuakeFactor);
  camera.angles.y += RandomInRange(-QuakeFactor, QuakeFactor);
  QuakeTime -= s;
}
