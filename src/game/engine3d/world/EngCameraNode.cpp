// A camera handle riding a model node: the node's animated camera (or the
// camera of the current segment of a composite cut-scene node) gives the
// view each time the handle is applied.
#include "game/engine3d/world/EngCamera.h"

#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/SceneCameraInfo.h"
#include "game/global/StrUtil.h"

#include <cmath>

namespace {

// A roll below a hundredth of a degree is the exporter's noise, not a tilt.
constexpr float kRollNoise = 0.00017453292f;
constexpr float kDefaultNodeFov = kPi / 2;

}  // namespace

void CEngCamera::FollowNode() {
  CModelo* model = node_->modelo;
  NodoR* camera = node_;
  const Nodo3D* node = camera->Nodo;
  if (node->clase_obj3D() != CLASE_OBJ3D_CAMARA && node->UserProp)
    camera = FindCompositeCamera(model, node->UserProp);
  if (!camera || camera->Nodo->clase_obj3D() != CLASE_OBJ3D_CAMARA) return;

  Matrix4 world;
  float nodeFov = kDefaultNodeFov;
  model->GetNodeTransform(world, static_cast<int>(camera - model->tabNodoR->p), true, 0, nullptr, &nodeFov);
  // Camera nodes look along their own -Y; the engine camera along +Z. The
  // quarter turn about X before the node's matrix only swaps its rows.
  Matrix4 view = world;
  for (int c = 0; c < 4; ++c) {
    view.m[1][c] = world.m[2][c];
    view.m[2][c] = -world.m[1][c];
  }
  SetTargetMode(false);
  position.Set(view.m[3][0], view.m[3][1], view.m[3][2]);
  matrix_get_angles(angles, view);
  if (std::fabs(angles.z) < kRollNoise) angles.z = 0.0f;
  fov = nodeFov;
  if (gvShowSceneCamera.value) StrCopy(gSceneCameraInfo.camera, camera->Nombre(), sizeof gSceneCameraInfo.camera);
}
