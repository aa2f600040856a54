#include "EngineFixture.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/ViewerMode.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/Mundo.h"
#include "game/main/AppGVars.h"
#include "game/main/ViewerControls.h"
#include "input/InputFixture.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr int kUp = 0xC8, kLeftCtrl = 0x1D, kLeftShift = 0x2A, kKey6 = 0x07, kTab = 0x0F;

// The engine with the game's ship controls on injected keys and the viewer on.
class ViewerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    EngineHost host;
    host.currentLevel = [] { return current_; };
    host.requestedLevel = [] { return next_; };
    host.viewerInput = ReadViewerControls;
    SetEngineHost(host);
    StartInjectedInput(0);
    SetCurrentActionSet(SET_RACER);
    InitEngine3D();
    ASSERT_NE(gViewerCamera, nullptr);
  }
  void TearDown() override {
    StopInjectedInput();
    EngineTest::TearDown();
  }
  // One game frame: the devices are read, then the engine draws.
  void Frame() {
    UpdateInput(0.02f);
    DrawFrame();
  }
  ScopedGVar<GVarInt, int> viewer_{gvViewer, 1};
  ScopedGVar<GVarInt, int> target_{gvViewerCameraTgt, 0};
};

TEST_F(ViewerTest, FliesTheCameraFromTheShipControls) {
  Frame();
  Vector3 start = gViewerCamera->position;
  InjectKey(kLeftCtrl, true);  // Fire: forward
  InjectKey(kUp, true);        // Up: the nose rises (inverted rotation by default)
  for (int i = 0; i < 10; ++i) Frame();
  InjectKey(kLeftCtrl, false);
  InjectKey(kUp, false);
  Frame();  // the world takes the camera as the frame begins
  EXPECT_EQ(GetActiveCamera(), gViewerCamera);
  EXPECT_GT(gViewerCamera->angles.x, 0.0f);
  Vector3 moved;
  moved.Sub(gViewerCamera->position, start);
  EXPECT_GT(moved.Length(), 1.0f);
  // The world draws from the viewer camera.
  EXPECT_EQ(gMundo->GetCamera()->position.z, gViewerCamera->position.z);
  EXPECT_EQ(gMundo->GetCamera()->nearClip, gvViewerClipNear.value);

  // With the camera animation on it stays where it is.
  ScopedGVar<GVarInt, int> anim(gvViewerCameraAnim, 1);
  Vector3 stopped = gViewerCamera->position;
  InjectKey(kLeftCtrl, true);
  for (int i = 0; i < 3; ++i) Frame();
  InjectKey(kLeftCtrl, false);
  EXPECT_EQ(gViewerCamera->position.z, stopped.z);
}

TEST_F(ViewerTest, SwitchKeysAndTheSavedCamera) {
  ScopedGVar<GVarInt, int> envMap(gvR_EnvMap, 1);
  InjectKey(0x04, true);  // 3: Devastator flips R_EnvMap
  Frame();
  InjectKey(0x04, false);
  Frame();
  EXPECT_EQ(gvR_EnvMap.value, 0);
  EXPECT_EQ(LogLines::Count("R_EnvMap = 0"), 1);
  InjectKey(kTab, true);  // Scorer: target mode at the next frame
  Frame();
  InjectKey(kTab, false);
  EXPECT_EQ(gvViewerCameraTgt.value, 1);

  // Swarm with Shift saves the camera, without it restores it.
  gViewerCamera->position = {1, 2, 3};
  gViewerCamera->angles = {0.1f, 0.2f, 0.3f};
  gViewerCamera->target = {4, 5, 6};
  ScopedGVar<GVarInt, int> anim(gvViewerCameraAnim, 1);
  InjectKey(kLeftShift, true);
  InjectKey(kKey6, true);
  Frame();
  InjectKey(kKey6, false);
  InjectKey(kLeftShift, false);
  Frame();
  EXPECT_EQ(std::filesystem::file_size("camera.set"), 36u);
  EXPECT_EQ(LogLines::Count("Camera saved: camera.set"), 1);
  gViewerCamera->position = {9, 9, 9};
  InjectKey(kKey6, true);
  Frame();
  InjectKey(kKey6, false);
  EXPECT_EQ(gViewerCamera->position.y, 2.0f);
  EXPECT_EQ(gViewerCamera->target.z, 6.0f);
  EXPECT_EQ(LogLines::Count("Camera restored: camera.set"), 1);
  // A damaged file changes nothing; a missing one neither.
  WriteWholeFile("camera.set", "short");
  SaveRestoreViewerCamera(gViewerCamera, false);
  EXPECT_EQ(gViewerCamera->position.y, 2.0f);
  EXPECT_EQ(LogLines::Count("camera.set holds no camera"), 1);
  std::filesystem::remove("camera.set");
  SaveRestoreViewerCamera(gViewerCamera, false);
  EXPECT_EQ(gViewerCamera->position.y, 2.0f);
}

// The geometry of one viewer step with given controls and a frame of 0.1 s.
ViewerInput g_input;

class ViewerStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineHost host;
    host.viewerInput = [](ViewerInput& in) { in = g_input; };
    SetEngineHost(host);
    gViewerCamera = &camera_;
    EngineTime.frameDelta = 0.1f;
  }
  void TearDown() override {
    SetActiveCamera(nullptr);
    gViewerCamera = nullptr;
    SetEngineHost(EngineHost());
    g_input = ViewerInput();
  }
  CEngCamera camera_;
  ScopedGVar<GVarInt, int> anim_{gvViewerCameraAnim, 0};
  ScopedGVar<GVarFloat, float> vel_{gvViewerCameraVel, 1.0f};
};

TEST_F(ViewerStepTest, TargetModeKeepsItsDistanceAndNeverPassesTheTarget) {
  ScopedGVar<GVarInt, int> target(gvViewerCameraTgt, 1);
  struct Case {
    float startZ, fire;
    float endZ;
  } cases[] = {
      {-10, 0, -20},    // closer than 20: pushed out to 20
      {-50, 0, -50},    // no move
      {-50, 1, -40},    // forward by 1 x 1 x 0.1 x 100
      {-30, 4, -20},    // a move past the target is undone, the radius becomes 20
  };
  for (const Case& c : cases) {
    camera_.position = {0, 0, c.startZ};
    camera_.target = {0, 0, 0};
    g_input = ViewerInput();
    g_input.fire = c.fire;
    ViewerKeys();
    EXPECT_NEAR(camera_.position.z, c.endZ, 1e-3) << c.startZ << " " << c.fire;
    EXPECT_NEAR(camera_.position.x, 0, 1e-3);
  }
  // Sideways input orbits at the same distance.
  camera_.position = {0, 0, -50};
  g_input = ViewerInput();
  g_input.right = 1;
  ViewerKeys();
  EXPECT_GT(camera_.position.x, 1.0f);
  EXPECT_NEAR(camera_.position.Length(), 50.0f, 1e-2);
}

TEST_F(ViewerStepTest, FreeModeTurnsOrPansWithBockStrafe) {
  ScopedGVar<GVarInt, int> target(gvViewerCameraTgt, 0);
  camera_.position = {0, 0, 0};
  camera_.angles = {0, 0, 0};
  g_input.up = 1;
  ViewerKeys();
  EXPECT_NEAR(camera_.angles.x, 0.1f, 1e-5);  // ViewerCameraInv 1: the sign stays
  EXPECT_NEAR(camera_.position.y, 0, 1e-5);
  {
    ScopedGVar<GVarInt, int> inv(gvViewerCameraInv, 0);
    ViewerKeys();
    EXPECT_NEAR(camera_.angles.x, 0.0f, 1e-5);
  }
  g_input.bockStrafe = 1;
  ViewerKeys();
  EXPECT_NEAR(camera_.angles.x, 0.0f, 1e-5);
  EXPECT_NEAR(camera_.position.y, 10.0f, 1e-3);  // along the up vector by 1 x 10
  // NextWeapon doubles the velocity factor.
  float factor = ViewerVelocityFactor();
  g_input = ViewerInput();
  g_input.nextWeapon = true;
  ViewerKeys();
  EXPECT_EQ(ViewerVelocityFactor(), factor * 2);
  g_input.nextWeapon = false;
  g_input.prevWeapon = true;
  ViewerKeys();
  EXPECT_EQ(ViewerVelocityFactor(), factor);
}

} // namespace
