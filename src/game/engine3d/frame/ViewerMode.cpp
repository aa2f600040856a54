/*
 * Flies a free camera through the world and toggles render settings from the viewer's input.
 * CreateViewerCamera has to run first, since ViewerKeys does nothing without the camera. Each
 * ViewerKeys call reads the input, moves the camera unless gvViewerCameraAnim is set, and then
 * handles the switches. The camera either flies by its angles or orbits a target, and its angles,
 * position and target can be saved to a file and restored.
 */
#include "game/engine3d/frame/ViewerMode.h"

#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/RenderModes.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/screen/TimedTexts.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Log.h"
#include "game/global/Maths3D.h"
#include "platform/Paths.h"
#include "platform/input/InputDevices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

CEngCamera* gViewerCamera = nullptr;

namespace {

constexpr const char* kCameraFile = "camera.set";
constexpr float kMinOrbit = 20.0f;
constexpr int kKeyLeftCtrl = 0x1D, kKeyRightCtrl = 0x9D, kKeyLeftShift = 0x2A, kKeyRightShift = 0x36, kKeyF8 = 0x42;

float g_velocityFactor = 1.0f;

bool Held(const unsigned char* keys, int a, int b) { return ((keys[a] | keys[b]) & 0x80) != 0; }

void FlipGVar(GVarInt& var) {
  var = var.value ? 0 : 1;
  LogNotice("%s = %d\n", var.name, var.value);
}

// The orbit about the target after the forward move from `before`.
void Orbit(CEngCamera& camera, const Vector3& before, float horizontal, float vertical, float delta) {
  Vector3 from, to;
  from.Sub(before, camera.target);
  to.Sub(camera.position, camera.target);
  float d = to.Length();
  // A negative dot product means the target now lies behind the move: from 50 units away, a step
  // of 60 ends 10 units beyond it. The camera then goes back to its old side and orbits at 20.
  if (Vector3::Dot(from, to) < 0) {
    // The move would carry the camera past its target.
    camera.position = before;
    d = kMinOrbit;
  } else if (!(d > kMinOrbit)) {
    d = kMinOrbit;
  }
  // The step grows with d, which keeps the turning rate about the target alike near and far. The
  // lines below then set the distance back to d.
  camera.Turn(horizontal * d * delta, vertical * d * delta);
  Vector3 direction;
  direction.Sub(camera.position, camera.target);
  if (direction.Length() != 0) direction.Normalize(direction);
  camera.position.Scale(direction, d).AddTo(camera.target);
}

void MoveViewerCamera(CEngCamera& camera, const ViewerInput& in) {
  camera.farClip = gvViewerClipFar.value;
  camera.nearClip = gvViewerClipNear.value;
  // The GVar is in degrees and the camera's field in radians; zero or less leaves the camera's own
  // value.
  if (gvViewerFOV.value > 0) camera.fov = gvViewerFOV.value * float(kDegToRad);
  camera.SetTargetMode(gvViewerCameraTgt.value != 0);
  // Takes effect at the next call, as the mode for this one was set just above.
  if (in.scorer) gvViewerCameraTgt = gvViewerCameraTgt.value ? 0 : 1;
  if (in.nextWeapon) {
    g_velocityFactor *= 2.0f;
    texto_printf(250, "velocity: x%g", double(g_velocityFactor));
  }
  if (in.prevWeapon) {
    g_velocityFactor *= 0.5f;
    texto_printf(250, "velocity: x%g", double(g_velocityFactor));
  }
  const float delta = EngineTime.frameDelta;
  // With a factor and velocity of 1, a frameDelta of 0.02 gives a step of 2 units.
  const float m = g_velocityFactor * gvViewerCameraVel.value * delta * 100.0f;
  const float vertical = in.up - in.down, horizontal = in.right - in.left;
  const Vector3 before = camera.position;
  camera.MoveForward((in.fire - in.boost) * m);
  const bool strafe = in.bockStrafe > 0.5f;
  if (!camera.IsTargetMode()) {
    if (strafe) {
      camera.Turn(horizontal * m, vertical * m);
    } else {
      // Looking around depends on time alone, so the velocity factor does not change it.
      camera.angles.x += vertical * delta * (gvViewerCameraInv.value == 0 ? -1.0f : 1.0f);
      camera.angles.y += horizontal * delta;
    }
  } else if (strafe) {
    debug_axes_m(kIdentityMatrix, camera.target, 100.0f);
    // Camera and target rise together, which keeps the view direction; horizontal input does
    // nothing here.
    camera.position.y += vertical * m;
    camera.target.y += vertical * m;
  } else {
    Orbit(camera, before, horizontal, vertical, delta);
  }
}

}  // namespace

float ViewerVelocityFactor() { return g_velocityFactor; }

bool ViewerModeOn() {
  // The application's GVar; found once.
  static GVar* viewer = nullptr;
  // A failed lookup is repeated at the next call, so the GVar may be registered later.
  if (!viewer) viewer = FindGVar("Viewer");
  // The kind is tested before the cast, since FindGVar returns the base type.
  return viewer && viewer->kind == GVK_INT && static_cast<GVarInt*>(viewer)->value != 0;
}

void CreateViewerCamera() {
  ENG_CHECK(!gViewerCamera);
  gViewerCamera = new CEngCamera;
  if (gMundo) gViewerCamera->InitFromCamara(*gMundo->GetCamera());
}

void DestroyViewerCamera() {
  delete gViewerCamera;
  gViewerCamera = nullptr;
}

void ViewerKeys() {
  if (!gViewerCamera) return;
  ViewerInput in;
  ReadEngineViewerInput(in);
  if (!gvViewerCameraAnim.value) {
    // Each frame starts by applying the active camera to the world, so
    // applying it again here while it is active would only repeat that work.
    if (GetActiveCamera() != gViewerCamera) SetActiveCamera(gViewerCamera);
    MoveViewerCamera(*gViewerCamera, in);
  }
  unsigned char keys[256] = {};
  ReadKeyboardState(keys);
  // Taken before the Ctrl check, so that F8 pressed with Ctrl held is used up and does not act at
  // a later call. Ctrl blocks the switches below, not the movement above.
  bool f8 = TakeKeyPress(kKeyF8);
  if (Held(keys, kKeyLeftCtrl, kKeyRightCtrl)) return;
  bool shift = Held(keys, kKeyLeftShift, kKeyRightShift);
  if (shift && f8) {
    ResetEngine3D_Textures();
    LogNotice("Textures reloaded\n");
  }
  if (in.laser) StencilEnable(!bSombrasStencil);
  if (in.vulcan) ToggleRenderMode(kRenderModeSpecular);
  if (in.devastator) FlipGVar(gvR_EnvMap);
  if (in.tesla) FlipGVar(gvR_EnvBump);
  if (in.atpc) FlipGVar(gvR_GlowMap);
  // The same input saves with Shift held and restores without it.
  if (in.swarm) SaveRestoreViewerCamera(gViewerCamera, shift);
}

void SaveRestoreViewerCamera(CEngCamera* camera, bool save) {
  if (!camera) return;
  // The file is these nine raw floats, 36 bytes: angles, position, target. Saving and restoring
  // must keep the same order.
  float values[9];
  if (save) {
    const Vector3* parts[3] = {&camera->angles, &camera->position, &camera->target};
    for (int i = 0; i < 3; ++i) std::memcpy(values + 3 * i, parts[i], sizeof(Vector3));
    AtomicFileWriter writer(kCameraFile, "wb");
    // Commit is reached only once the whole record has been written; a failure returns without a
    // message.
    if (!writer.File() || std::fwrite(values, sizeof values, 1, writer.File()) != 1 || !writer.Commit()) return;
    LogNotice("Camera saved: %s\n", kCameraFile);
    return;
  }
  FILE* file = OpenFileResolved(kCameraFile, "rb");
  if (!file) return;
  size_t read = std::fread(values, sizeof values, 1, file);
  std::fclose(file);
  Vector3 read3[3];
  for (int i = 0; i < 3; ++i) std::memcpy(&read3[i], values + 3 * i, sizeof(Vector3));
  // The camera is changed only after the full record was read and its three vectors checked, so a
  // short or invalid file leaves it as it was.
  if (read != 1 || !read3[0].IsValid() || !read3[1].IsValid() || !read3[2].IsValid()) {
    LogError("ERROR: %s holds no camera\n", kCameraFile);
    return;
  }
  camera->angles = read3[0];
  camera->position = read3[1];
  camera->target = read3[2];
  LogNotice("Camera restored: %s\n", kCameraFile);
}
