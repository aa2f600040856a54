// The camera handle: defaults, settings copied and moved, and handles riding
// the animated camera nodes of a cut-scene model (a plain camera node and a
// composite node switching cameras by frame ranges).
#include "CutSceneFiles.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/SceneCameraInfo.h"
#include "support/LogCapture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace m3d;

class CameraHandleTest : public M3DTest {
 protected:
  void SetUp() override {
    M3DTest::SetUp();
    gMundo = new CMundo;
    Put("Cut/Cut.m3d", cutscene::CutSceneFile(true));
    Put("Cut/Plain.m3d", cutscene::CutSceneFile(false));
    Put("Cut/Cut_anim.m3d", cutscene::AnimFile());
    Put("Cut/NoFov_anim.m3d", cutscene::AnimFile(false));
  }
  void TearDown() override {
    delete gMundo;
    gMundo = nullptr;
    models_delete_all();
    M3DTest::TearDown();
  }
  // Plays the animation on channel 0 and stands it at `frame`.
  static void PlayAt(CEngModel& model, float frame, const char* anim = "Cut/Cut_anim.m3d") {
    if (!model.GetChannelControl(0)) model.SetAnim(model.LoadAnim(anim), 0);
    model.SetAnimTime(0, frame / cutscene::kFps, nullptr);
    model.GetChannelControl(0)->control.frame = frame;  // without the rounding of a time
  }
  static Vector3 NodeAxis(CEngModel& model, const char* node, const Vector3& axis) {
    Matrix4 m;
    model.GetNodeMatrix(m, model.FindNode(node), true, nullptr, 0);
    Vector3 out;
    transform_normal(out, axis, m);
    return out;
  }
  LogCapture log_;
};

void ExpectSameVector(const Vector3& a, const Vector3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraHandle, DefaultsCopyAndMoves) {
  ScopedGVar<GVarFloat, float> aspect(gvCameraDefViewAspect, 1.5f);
  CEngCamera a;
  EXPECT_EQ(a.nearClip, 10.0f);
  EXPECT_EQ(a.farClip, 100000.0f);
  EXPECT_FLOAT_EQ(a.fov, kPi / 2);
  EXPECT_EQ(a.aspect, 1.5f);
  EXPECT_FALSE(a.IsTargetMode());
  EXPECT_EQ(a.GetNode(), nullptr);

  a.position.Set(1, 2, 3);
  a.angles.Set(0.1f, 0.2f, 0.3f);
  a.target.Set(7, 8, 9);
  a.nearClip = 2;
  a.farClip = 20;
  a.fov = 1;
  a.aspect = 2;
  a.SetTargetMode(true);
  CEngCamera b;
  b.CopyFrom(a);
  EXPECT_EQ(std::memcmp(&a.position, &b.position, 13 * sizeof(float)), 0) << "the 13 setting floats";
  EXPECT_TRUE(b.IsTargetMode());

  // Free: forward is +z for zero angles; panning moves without turning.
  CEngCamera c;
  c.MoveForward(5);
  ExpectSameVector(c.position, {0, 0, 5}, 1e-5f);
  c.Turn(2, 3);
  ExpectSameVector(c.position, {2, 3, 5}, 1e-5f);
  ExpectSameVector(c.angles, {0, 0, 0}, 0);
  // Target mode: after panning it looks at the target again.
  c.target.Set(2, 3, 100);
  c.SetTargetMode(true);
  c.Turn(0, 10);
  EXPECT_NEAR(c.position.y, 13, 1e-4f);
  EXPECT_GT(c.angles.x, 0) << "looks down at the target";
  EXPECT_NEAR(c.angles.y, 0, 1e-5f);

  // From an engine camera, mode included.
  Camara engine;
  engine.position.Set(4, 5, 6);
  engine.fov = 0.25f;
  engine.kind = CAMARA_FREE;
  c.InitFromCamara(engine);
  EXPECT_EQ(c.position.z, 6);
  EXPECT_EQ(c.fov, 0.25f);
  EXPECT_FALSE(c.IsTargetMode());
}

TEST_F(CameraHandleTest, FollowsTheAnimatedCameraNode) {
  ScopedGVar<GVarInt, int> show(gvShowSceneCamera, 1);
  CEngModel model("Cut/Plain.m3d");
  ASSERT_TRUE(model.HasModel());
  CEngCamera cam;
  cam.SetTargetMode(true);
  ASSERT_TRUE(cam.AttachToNode(&model, -1)) << "Camera_01 without a composite node";
  ASSERT_NE(cam.GetNode(), nullptr);
  EXPECT_EQ(cam.GetNode()->Refs, 1);

  PlayAt(model, 40);
  const Camara* view = cam.ApplyToEngine();
  EXPECT_FALSE(cam.IsTargetMode());
  ExpectSameVector(cam.position, {40, 300, 0}, 1e-3f);
  EXPECT_NEAR(cam.fov, cutscene::Fov(40), 1e-5f);
  EXPECT_EQ(view->fov, cam.fov);
  // The engine camera looks where the node's camera looks (its -y), with
  // the node's +z up.
  ExpectSameVector(view->forward, NodeAxis(model, "Camera_01", {0, -1, 0}), 1e-4f);
  ExpectSameVector(view->up, NodeAxis(model, "Camera_01", {0, 0, 1}), 1e-4f);
  EXPECT_STREQ(gSceneCameraInfo.camera, "Camera_01");

  // A roll under a hundredth of a degree is none; a larger one stays.
  struct Case {
    float frame, roll;
  } cases[] = {{40, 0.0f}, {200, cutscene::kRealRoll}};
  for (const Case& c : cases) {
    PlayAt(model, c.frame);
    cam.ApplyToEngine();
    const float nodeRoll = std::asin(NodeAxis(model, "Camera_01", {0, 0, 1}).x);
    const float keyedRoll = c.frame < 150 ? cutscene::kTinyRoll : cutscene::kRealRoll;
    EXPECT_NEAR(std::fabs(nodeRoll), keyedRoll, 2e-5f) << "the node's own roll";
    if (c.roll == 0) {
      EXPECT_EQ(cam.angles.z, 0.0f) << c.frame;
    }
    else EXPECT_NEAR(std::fabs(cam.angles.z), c.roll, 1e-4f) << c.frame;
    EXPECT_NEAR(cam.angles.x, 0, 1e-4f) << "level";
  }

  // Moving the model moves the view; a moved handle is put back each apply.
  model.SetPos({0, 0, 1000});
  cam.position.Set(-1, -1, -1);
  cam.ApplyToEngine();
  EXPECT_NEAR(cam.position.z, 1000, 1e-2f);

  // Detaching gives the node back and leaves the last view.
  NodoR* node = cam.GetNode();
  EXPECT_TRUE(cam.AttachToNode(nullptr, -1));
  EXPECT_EQ(cam.GetNode(), nullptr);
  EXPECT_EQ(node->Refs, 0);
  cam.position.Set(1, 2, 3);
  EXPECT_EQ(cam.ApplyToEngine()->position.x, 1);
}

TEST_F(CameraHandleTest, CameraKeysWithoutAFieldOfViewGiveARightAngle) {
  CEngModel model("Cut/Plain.m3d");
  CEngCamera cam;
  cam.fov = 1;
  ASSERT_TRUE(cam.AttachToNode(&model, -1));
  PlayAt(model, 40, "Cut/NoFov_anim.m3d");
  cam.ApplyToEngine();
  EXPECT_FLOAT_EQ(cam.fov, kPi / 2);
  EXPECT_NEAR(cam.position.x, 40, 1e-3f) << "still follows the keys";
  cam.AttachToNode(nullptr, -1);
}

TEST_F(CameraHandleTest, CompositeCameraSwitchesByFrameRanges) {
  CEngModel model("Cut/Cut.m3d");
  ASSERT_TRUE(model.HasModel());
  CEngCamera cam;
  ASSERT_TRUE(cam.AttachToNode(&model, -1));
  EXPECT_STREQ(cam.GetNode()->Nombre(), "D_Cam-Composite");
  CArchINI* props = cam.GetNode()->Nodo->UserProp;
  ASSERT_NE(props, nullptr);

  // Start frames 0, 100, 250: segment 3 names "Camera_0?", a case-sensitive
  // pattern whose first match is Camera_01.
  struct Case {
    float frame;
    int segment;
    float x;
  } cases[] = {{0, 1, 0}, {99, 1, 99}, {100, 2, 500}, {249, 2, 500}, {250, 3, 250}, {299, 3, 299}};
  for (const Case& c : cases) {
    PlayAt(model, c.frame);
    cam.ApplyToEngine();
    EXPECT_EQ(gSceneCameraInfo.segment, c.segment) << c.frame;
    EXPECT_EQ(gSceneCameraInfo.frame, c.frame);
    EXPECT_EQ(gSceneCameraInfo.rate, cutscene::kFps);
    EXPECT_NEAR(cam.position.x, c.x, 1e-3f) << c.frame;
  }
  EXPECT_FALSE(log_.Contains("CAM-COMPOSITE"));

  // A first segment starting at 10: frames before it show no camera and say
  // nothing; the view keeps its values.
  props->SetFloat("Cam-Composite", "01_StartFrame", 10, 0);
  PlayAt(model, 5);
  cam.position.Set(7, 7, 7);
  cam.ApplyToEngine();
  EXPECT_EQ(gSceneCameraInfo.segment, 0);
  EXPECT_EQ(cam.position.x, 7);
  EXPECT_FALSE(log_.Contains("CAM-COMPOSITE"));

  // A camera the model lacks: both lines, the view unchanged.
  props->Clear();
  for (const char* line : {"[Cam-Composite]", "01_StartFrame = 0", "01_Camera = Camera_01", "02_StartFrame = 100",
                           "02_Camera = camera_02"})
    props->AddLine(line, -1);
  PlayAt(model, 150);
  cam.ApplyToEngine();
  EXPECT_EQ(cam.position.x, 7) << "names compare with case";
  EXPECT_TRUE(log_.Contains("CAM-COMPOSITE camera not found: camera_02"));
  EXPECT_TRUE(log_.Contains("CAM-COMPOSITE information invalid on model: Cut.m3d"));

  // Every segment started (99 of them) or a segment without a camera key.
  props->Clear();
  props->AddLine("[Cam-Composite]", -1);
  char line[64];
  for (int n = 1; n <= 99; ++n) {
    std::snprintf(line, sizeof line, "%02d_StartFrame = %d", n, n);
    props->AddLine(line, -1);
  }
  LogCapture::Lines().clear();
  cam.ApplyToEngine();
  EXPECT_EQ(gSceneCameraInfo.segment, -1);
  EXPECT_TRUE(log_.Contains("CAM-COMPOSITE information invalid on model: Cut.m3d"));
  EXPECT_FALSE(log_.Contains("camera not found"));
  PlayAt(model, 1);
  LogCapture::Lines().clear();
  cam.ApplyToEngine();
  EXPECT_EQ(gSceneCameraInfo.segment, 1);
  EXPECT_TRUE(log_.Contains("CAM-COMPOSITE information invalid on model: Cut.m3d"));
  EXPECT_EQ(cam.position.x, 7);
  cam.AttachToNode(nullptr, -1);
}

TEST_F(CameraHandleTest, ModelsWithoutCameraNodesLeaveTheHandleDetached) {
  Put("Cut/Empty.m3d", File({.materials = {Material({}, 0)}, .nodes = {Node({.name = "Box"})}}));
  CEngModel model("Cut/Empty.m3d"), none;
  ASSERT_TRUE(model.HasModel());
  CEngModel cut("Cut/Plain.m3d");
  CEngCamera cam;
  ASSERT_TRUE(cam.AttachToNode(&cut, -1));
  EXPECT_FALSE(cam.AttachToNode(&model, -1));
  EXPECT_EQ(cam.GetNode(), nullptr);
  EXPECT_TRUE(log_.Contains("Camera node not found in model: Empty.m3d"));
  EXPECT_FALSE(cam.AttachToNode(&none, -1));
  EXPECT_EQ(cam.GetNode(), nullptr);
}

}  // namespace
