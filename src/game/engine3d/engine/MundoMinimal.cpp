// The engine world without map geometry: settings, camera and fog only.
#include "game/engine3d/engine/Mundo.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/WorldDummy.h"
#include "game/global/StrUtil.h"

#include <cmath>

CMundo* gMundo = nullptr;

void Camara::GetView(Matrix4& out) const {
  // The inverse of the camera's placement: back along its position, then
  // its rotation undone.
  Matrix4 rotation, inverse;
  rotation.SetIdentity();
  rotation.RotateEuler(angles);
  inverse.SetIdentity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inverse.m[i][j] = rotation.m[j][i];
  for (int j = 0; j < 3; ++j)
    inverse.m[3][j] = -(position.x * inverse.m[0][j] + position.y * inverse.m[1][j] + position.z * inverse.m[2][j]);
  out = inverse;
}

void Camara::GetProjection(Matrix4& out) const {
  float ys = 1.0f / std::tan(fov * 0.5f), xs = ys / aspect;
  float q = farClip / (farClip - nearClip);
  out.SetIdentity();
  out.m[0][0] = xs;
  out.m[1][1] = ys;
  out.m[2][2] = q;
  out.m[2][3] = 1.0f;
  out.m[3][2] = -nearClip * q;
  out.m[3][3] = 0.0f;
}

bool CMundo::LoadSky(const char* path, const Vector3&) {
  StrCopy(skyPath, path ? path : "", sizeof skyPath);
  return true;
}

CMundo::~CMundo() {
  // An iteration over the dummies must not outlive them.
  ResetWorldQueries();
  if (dummies) dummies->DeleteChain();
  delete dummies;
}

bool CMundo::LoadFloor(const char* path, const Vector3&) {
  if (!path || !*path) return true;
  StrCopy(floorPath, path, sizeof floorPath);
  LoadMoreDummies("MoreDummies.ini");
  return true;
}

void CMundo::SetCameraClip(float nearClip, float farClip) {
  if (nearClip != 0) camera.nearClip = nearClip;
  if (farClip != 0) camera.farClip = farClip;
}

void CMundo::InitDeviceObjects() { niebla.InitDevice(_pd3dDevice); }

void CMundo::DeleteDeviceObjects() {}

void CMundo::Render() {
  if (_pd3dDevice) niebla.Apply(_pd3dDevice, camera.nearClip, camera.farClip, nullptr);
}

void RenderSetWorldCamera() {
  if (!gMundo) return;
  Matrix4 view, projection;
  gMundo->camera.GetView(view);
  gMundo->camera.GetProjection(projection);
  RenderSetView(view);
  RenderSetProjection(projection);
  UpdateVisibilityPlanes(view, projection);
}
