// The engine world without map geometry: settings, camera and fog only.
#include "game/engine3d/engine/Mundo.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/engine/MapGeometry.h"
#include "game/engine3d/engine/MapRender.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/WorldDummy.h"
#include "game/global/StrUtil.h"

CMundo* gMundo = nullptr;

bool CMundo::LoadSky(const char* path, const Vector3&) {
  StrCopy(skyPath, path ? path : "", sizeof skyPath);
  return true;
}

CMundo::~CMundo() {
  // An iteration over the dummies must not outlive them.
  ResetWorldQueries();
  // The map is unloaded while the dummies still exist; the head of the chain is then deleted here,
  // after DeleteChain has dealt with the chain.
  bsp_unload_map();
  if (dummies) dummies->DeleteChain();
  delete dummies;
}

bool CMundo::LoadFloor(const char* path, const Vector3&) {
  // No path counts as success and leaves the stored floor path, the dummies and the map untouched.
  if (!path || !*path) return true;
  // The path is stored first because the dummies' file is looked up in the floor scene's folder.
  StrCopy(floorPath, path, sizeof floorPath);
  LoadMoreDummies("MoreDummies.ini");
  bsp_load_map();
  return true;
}

void CMundo::SetCameraClip(float nearClip, float farClip) {
  // Zero keeps the current plane, so (0, 500) moves only the far one.
  if (nearClip != 0) camera.nearClip = nearClip;
  if (farClip != 0) camera.farClip = farClip;
}

void CMundo::InitDeviceObjects() {
  niebla.InitDevice(_pd3dDevice);
  bsp_create_device_objects();
}

void CMundo::DeleteDeviceObjects() { bsp_release_device_objects(); }

void CMundo::Render() {
  if (_pd3dDevice) niebla.Apply(_pd3dDevice, camera.nearClip, camera.farClip, nullptr);
  bsp_render();
}

void RenderSetWorldCamera() {
  if (!gMundo) return;
  const Matrix4 view = gMundo->camera.GetViewMatrix();
  const Matrix4 projection = gMundo->camera.GetProjMatrix();
  // The renderer and the visibility planes get the same two matrices, so culling matches what is
  // drawn.
  RenderSetView(view);
  RenderSetProjection(projection);
  UpdateVisibilityPlanes(view, projection);
}
