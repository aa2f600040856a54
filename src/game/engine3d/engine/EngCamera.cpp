/*
 * Translates a camera handle's public fields into the engine camera it owns. ApplyToEngine
 * rewrites that camera from the handle on every call, so the movement methods call it first, work
 * on the resulting angles and then copy the new position back; without the copy the next call
 * would undo the move. In target mode the angles are computed from position and target, and the
 * handle's own angles are ignored.
 */
#include "game/engine3d/engine/EngCamera.h"

#include "game/engine3d/engine/Motor.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"

#include <cmath>

GVarFloat gvPhysicalAspectRatio("PhysicalAspectRatio", 0, 1.333333f, "Physical aspect ratio\n");
GVarFloat gvCameraDefViewAspect("CameraDefViewAspect", 0, 1.333333f, "Default logical viewport aspect ratio");

namespace {

// The angles that look from `from` at `to` (no roll).
Vector3 AimAngles(const Vector3& from, const Vector3& to) {
  // A target straight along +x gives a yaw of pi/2, and one above the viewer gives a negative
  // pitch, hence the minus on d.y.
  Vector3 d;
  d.Sub(to, from);
  return Vector3{std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f};
}

Vector3 Axis(const Vector3& angles, float x, float y, float z) {
  Vector3 out;
  rotate_euler(out, Vector3{x, y, z}, angles);
  return out;
}

}  // namespace

// The default aspect is read once here, so later changes to that variable do not reach existing
// handles; the physical ratio is read again at each apply.
CEngCamera::CEngCamera() : aspect(gvCameraDefViewAspect.value) {}

CEngCamera::~CEngCamera() { ENG_CHECK(GetActiveCamera() != this); }

void CEngCamera::MoveForward(float distance) {
  Camara* camera = ApplyToEngine();
  Vector3 step;
  step.Scale(Axis(camera->angles, 0, 0, 1), distance);
  camera->position.AddTo(step);
  position = camera->position;
}

void CEngCamera::Turn(float right, float up) {
  Camara* camera = ApplyToEngine();
  Vector3 sideways, upwards;
  sideways.Scale(Axis(camera->angles, 1, 0, 0), right);
  upwards.Scale(Axis(camera->angles, 0, 1, 0), up);
  camera->position.AddTo(sideways).AddTo(upwards);
  // Aiming comes after both moves, so the two pan steps use the same axes and the new angles fit
  // the final position.
  if (targetMode_) camera->angles = AimAngles(camera->position, target);
  position = camera->position;
  angles = camera->angles;
}

void CEngCamera::InitFromCamara(const Camara& camera) {
  position = camera.position;
  angles = camera.angles;
  target = camera.target;
  fov = camera.fov;
  // Target mode would override the angles just copied.
  targetMode_ = false;
}

Camara* CEngCamera::ApplyToEngine() {
  camera_.position = position;
  camera_.angles = targetMode_ ? AimAngles(position, target) : angles;
  camera_.nearClip = nearClip;
  camera_.farClip = farClip;
  camera_.fov = fov;
  camera_.target = target;
  camera_.kind = CAMARA_FREE;
  camera_.aspect1 = gvPhysicalAspectRatio.value;
  camera_.aspect2 = aspect;
  camera_.UpdateAxes();
  return &camera_;
}

void CEngCamera::ApplyToWorld(Camara& world) {
  const Camara* view = ApplyToEngine();
  world.position = view->position;
  world.angles = view->angles;
  world.target = view->target;
  world.nearClip = view->nearClip;
  world.farClip = view->farClip;
  world.fov = view->fov;
  world.aspect1 = view->aspect1;
  world.aspect2 = view->aspect2;
  world.kind = view->kind;
  // The axes are not copied, so they are rebuilt once the new angles are in place.
  world.UpdateAxes();
}
