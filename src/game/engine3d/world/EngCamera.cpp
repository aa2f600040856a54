/*
 * Holds a view in plain fields and copies it into an engine camera whenever it is applied; moving
 * and panning apply first, then read the result back. Activating a handle also copies that view
 * into the world's camera, so fields changed later show only after it is set again. Handles
 * attached to a node are kept in a shared list, through which they are detached when the node's
 * model loses its nodes. A handle must be deactivated before it is destroyed.
 */
#include "game/engine3d/world/EngCamera.h"

#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/world/Mundo.h"

#include <algorithm>
#include <vector>

GVarFloat gvPhysicalAspectRatio("PhysicalAspectRatio", 0, 1.333333f, "Physical aspect ratio\n");
GVarFloat gvCameraDefViewAspect("CameraDefViewAspect", 0, 1.333333f, "Default logical viewport aspect ratio");

// The aspect is copied here, so a later change of the variable reaches new handles only, while the
// physical ratio is read again on every apply.
CEngCamera::CEngCamera() : aspect(gvCameraDefViewAspect.value) { camera_.kind = CAMARA_FREE; }

CEngCamera::~CEngCamera() {
  SetNode(nullptr);
  ENG_CHECK(GetActiveCamera() != this);
}

namespace {

// The handles that hold a node, so that a model can free them before its
// nodes go.
std::vector<CEngCamera*>& AttachedCameras() {
  static std::vector<CEngCamera*> attached;
  return attached;
}

CEngCamera* g_activeCamera = nullptr;

}  // namespace

void CEngCamera::SetNode(NodoR* node) {
  std::vector<CEngCamera*>& attached = AttachedCameras();
  if (node_) {
    // Only the old node's count changes here; the new node arrives with its reference already
    // taken.
    --node_->Refs;
    attached.erase(std::find(attached.begin(), attached.end(), this));
  }
  node_ = node;
  if (!node_) return;
  attached.push_back(this);
  AddModelNodesGoneHook(&CEngCamera::ReleaseNodesOf);
}

void CEngCamera::ReleaseNodesOf(const CModelo* model) {
  std::vector<CEngCamera*>& attached = AttachedCameras();
  // Runs backwards because SetNode erases the current entry: the ones that shift down have been
  // visited already.
  for (size_t i = attached.size(); i-- > 0;) {
    CEngCamera* camera = attached[i];
    if (camera->node_->modelo != model) continue;
    CEngineLog::Warning("WARN: Camera released from a node of a model that goes: %s", camera->node_->Nombre());
    camera->SetNode(nullptr);
  }
}

void CEngCamera::CopyFrom(const CEngCamera& other) {
  // An attached node could overwrite the copied view on the next apply.
  ENG_CHECK(!node_);
  position = other.position;
  angles = other.angles;
  target = other.target;
  nearClip = other.nearClip;
  farClip = other.farClip;
  fov = other.fov;
  aspect = other.aspect;
  SetTargetMode(other.IsTargetMode());
}

void CEngCamera::MoveForward(float distance) {
  Camara* camera = ApplyToEngine();
  camera->MoveForward(distance);
  position = camera->position;
}

void CEngCamera::Turn(float right, float up) {
  Camara* camera = ApplyToEngine();
  camera->Strafe(right, up);
  // The shift changes the direction to the target, so the angles are worked out again before both
  // are stored back.
  if (IsTargetMode()) camera->AimAtTarget();
  position = camera->position;
  angles = camera->angles;
}

// The clipping distances and the aspect keep this handle's values.
void CEngCamera::InitFromCamara(const Camara& camera) {
  position = camera.position;
  angles = camera.angles;
  target = camera.target;
  fov = camera.fov;
  SetTargetMode(camera.kind == CAMARA_TARGET);
}

Camara* CEngCamera::ApplyToEngine() {
  // Comes first, because the node's view replaces the fields that are copied below.
  if (node_) FollowNode();
  camera_.position = position;
  camera_.angles = angles;
  camera_.target = target;
  camera_.nearClip = nearClip;
  camera_.farClip = farClip;
  camera_.fov = fov;
  camera_.aspect1 = gvPhysicalAspectRatio.value;
  camera_.aspect2 = aspect;
  // The axes that moving and panning use follow the view the camera shows.
  if (IsTargetMode()) camera_.AimAtTarget();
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
  world.UpdateAxes();
}

void SetActiveCamera(CEngCamera* camera) {
  // Setting the same handle again does not return early, since that is how its changed fields
  // reach the world's camera.
  if (!camera && !g_activeCamera) return;
  g_activeCamera = camera;
  // Flushes before the world's camera is overwritten; the renderer takes the new view only after
  // that.
  if (_pd3dDevice) RenderFlush();
  if (camera && gMundo) camera->ApplyToWorld(*gMundo->TakeOwnCamera());
  if (_pd3dDevice) RenderSetWorldCamera();
}

CEngCamera* GetActiveCamera() { return g_activeCamera; }
