#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Obj.h"
#include "world/WorldFixture.h"

#include <cfloat>

namespace {

class CameraTest : public WorldTest {
protected:
  void SetUp() override {
    gMundo = new CMundo;
    WorldTest::SetUp();
  }
  void TearDown() override {
    WorldTest::TearDown();
    EXPECT_EQ(GetActiveCamera(), nullptr) << "the world leaves no camera of its own active";
    delete gMundo;
    gMundo = nullptr;
    gvSplitScreen = 0;
    gvR_SplitScreen = 0;
    gvR_SplitScreenCamera = 0;
  }
  Cam* NewCam(const char* name, const Vector3& p) {
    return static_cast<Cam*>(world().CreateEntity(name, p.x, p.y, p.z, "CAM"));
  }
};

TEST_F(CameraTest, PlayerCamerasDriveTheEngineCamera) {
  Cam* a = NewCam("CamA", Vector3{100, 200, 300});
  Cam* b = NewCam("CamB", Vector3{-5, 0, 0});
  new Obj("Prop", 0, 0, 0);
  EXPECT_EQ(world().SetCam(4, "CamA"), 1);
  EXPECT_EQ(world().SetCam(-1, "CamA"), 1);
  EXPECT_EQ(world().SetCam(0, "Prop"), 2);
  EXPECT_EQ(world().SetCam(0, "Nobody"), 2);
  EXPECT_STREQ(world().GetCamName(0), "");
  EXPECT_EQ(GetActiveCamera(), nullptr);
  EXPECT_EQ(world().MinCamDistSq(Vector3{0, 0, 0}), FLT_MAX);

  EXPECT_EQ(world().SetCam(0, "CamA"), 0);
  EXPECT_STREQ(world().GetCamName(0), "CamA");
  EXPECT_STREQ(world().GetCamName(7), "");
  EXPECT_EQ(a->UsrControl, 0);
  EXPECT_EQ(GetActiveCamera(), &a->EngineCamera());
  EXPECT_EQ(gMundo->camera.position.z, 300) << "the engine's world camera is the player's";
  EXPECT_FLOAT_EQ(world().MinCamDistSq(Vector3{100, 200, 310}), 100);

  // The view follows the camera entity.
  double x = 1, y = 2, z = 3;
  a->GetSetVector("camPos", &x, &y, &z, true);
  SetActiveCamera(GetActiveCamera());  // as each drawn frame does
  EXPECT_EQ(gMundo->camera.position.x, 1);
  world().Update(0.1f);
  EXPECT_FLOAT_EQ(world().MinCamDistSq(Vector3{1, 2, 3}), 0) << "the stored position follows each update";

  EXPECT_EQ(world().SetCam(0, "CamB"), 0);
  EXPECT_EQ(a->UsrControl, -1);
  EXPECT_EQ(b->UsrControl, 0);
  EXPECT_EQ(world().SetCam(1, "CamA"), 0);
  EXPECT_EQ(world().SetCam(1, ""), 0);
  EXPECT_EQ(a->UsrControl, -1);
  EXPECT_EQ(GetActiveCamera(), nullptr);
  EXPECT_EQ(world().MinCamDistSq(Vector3{-5, 0, 0}), 0) << "player 1 no longer counts";

  // Deleting the camera of player 0 leaves player 0 without one.
  b->Delete();
  world().Update(0.1f);
  EXPECT_STREQ(world().GetCamName(0), "");
}

TEST_F(CameraTest, Attributes) {
  Cam* c = NewCam("C", Vector3{0, 0, 0});
  double fov = 0;
  int usr = 0;
  c->GetSetFloat("Fov", &fov, false);
  EXPECT_NEAR(fov, 90, 1e-5);
  fov = 60;
  c->GetSetFloat("Fov", &fov, true);
  EXPECT_NEAR(c->EngineCamera().fov, kPi / 3, 1e-6);
  EXPECT_TRUE(c->GetSetInt("UsrControl", &usr, false));
  EXPECT_EQ(usr, -1);
  usr = 2;
  EXPECT_FALSE(c->GetSetInt("UsrControl", &usr, true)) << "read only";
  EXPECT_EQ(c->UsrControl, -1);
  double n = 0, f = 0;
  c->GetSetFloat("clipNear", &n, false);
  c->GetSetFloat("clipFar", &f, false);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(f, 400000);
  double ax = 90, ay = 0, az = 0;
  c->GetSetVector("camAng", &ax, &ay, &az, true);
  EXPECT_NEAR(c->EngineCamera().angles.x, kPi / 2, 1e-6);

  // A link to anything but an object with a camera node leaves the camera free.
  new Entity("Plain", 0, 0, 0);
  new Obj("NoModel", 0, 0, 0);
  for (const char* target : {"C", "Plain", "NoModel", "Nobody", ""}) {
    const char* link = target;
    EXPECT_TRUE(c->GetSetString("EntityLink", &link, true)) << target;
    const char* read = nullptr;
    c->GetSetString("EntityLink", &read, false);
    EXPECT_STREQ(read, "") << target;
    EXPECT_FALSE(c->EngineCamera().IsTargetMode());
  }
}

TEST_F(CameraTest, SplitScreenRendersEachPlayersCameraInTurn) {
  gvSplitScreen = 1;
  gvR_SplitScreen = 1;
  Cam* a = NewCam("A", Vector3{1, 0, 0});
  Cam* b = NewCam("B", Vector3{2, 0, 0});
  world().SetCam(0, "A");
  world().SetCam(1, "B");
  EXPECT_EQ(GetActiveCamera(), nullptr) << "in split screen the update chooses";
  gvR_SplitScreenCamera = 1;
  world().Update(0.1f);
  EXPECT_EQ(GetActiveCamera(), &b->EngineCamera());
  EXPECT_EQ(gvR_SplitScreenUpdate.value, 1);
  gvR_SplitScreenCamera = 0;
  world().Update(0.1f);
  EXPECT_EQ(GetActiveCamera(), &a->EngineCamera());
  gvR_SplitScreenCamera = 9;
  world().Update(0.1f);

  // The active camera may be deleted; the engine is not left with it.
  a->Delete();
  world().Update(0.1f);
  EXPECT_EQ(GetActiveCamera(), nullptr);
  // A player's camera name that comes to name another kind of entity is
  // reported and dropped.
  world().SetCam(0, "B");
  world().SetCam(1, "B");
  b->Delete();
  world().Update(0.1f);
  EXPECT_STREQ(world().GetCamName(0), "B");
  new Entity("B", 0, 0, 0);
  gvR_SplitScreenCamera = 0;
  world().Update(0.1f);
  EXPECT_TRUE(log.Contains("camera 'B' of player 0 is no camera"));
  EXPECT_STREQ(world().GetCamName(0), "");
}

} // namespace

#include "engine3d/CutSceneFiles.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/filesys/Packs.h"

namespace {

// A camera riding the model of an object: the object may drop its model or
// go while the camera still rides it.
class RidingCameraTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    OpenPackFile("Data", "", 0);
    std::filesystem::create_directories("Cut");
    WriteWholeFile("Cut/Plain.m3d", cutscene::CutSceneFile(false));
  }
  void TearDown() override {
    CameraTest::TearDown();
    models_delete_all();
    ClosePacks();
  }
  ScopedTempDir dir_;
};

std::string Link(Cam* camera, const char* target) {
  camera->GetSetString("EntityLink", &target, true);
  const char* read = nullptr;
  camera->GetSetString("EntityLink", &read, false);
  return read;
}

TEST_F(RidingCameraTest, ObjectLosingItsModelOrDeletedFreesTheCamera) {
  Cam* c = NewCam("C", Vector3{0, 0, 0});
  Cam* d = NewCam("D", Vector3{0, 0, 0});
  auto* ship = new Obj("Ship", 0, 0, 0);
  ship->SetModel("Cut/Plain.m3d", 1, 1, 1, 0);
  ASSERT_TRUE(ship->GetModel()->HasModel());
  EXPECT_EQ(Link(c, "Ship"), "Ship");
  EXPECT_EQ(Link(d, "Ship"), "Ship");
  EXPECT_EQ(Link(d, "Ship"), "Ship") << "linked again, counted once";
  EXPECT_EQ(ship->ridingCameras, 2);
  ASSERT_NE(c->EngineCamera().GetNode(), nullptr);

  // A new model with a camera node carries the riders on; without a model
  // they get off before the old one goes.
  ship->SetModel("Cut/Plain.m3d", 1, 1, 1, 0);
  EXPECT_NE(c->EngineCamera().GetNode(), nullptr);
  EXPECT_EQ(c->GetRidden(), ship);
  ship->SetModel("", 1, 1, 1, 0);
  EXPECT_EQ(c->EngineCamera().GetNode(), nullptr);
  EXPECT_STREQ(c->GetEntityLink(), "");
  EXPECT_EQ(d->GetRidden(), nullptr);
  EXPECT_EQ(ship->ridingCameras, 0);

  // A camera handle riding the model outside any camera entity is released
  // by the engine when the model goes.
  ship->SetModel("Cut/Plain.m3d", 1, 1, 1, 0);
  {
    CEngCamera handle;
    ASSERT_TRUE(handle.AttachToNode(ship->GetModel(), -1));
    ship->SetModel("", 1, 1, 1, 0);
    EXPECT_EQ(handle.GetNode(), nullptr);
  }
  EXPECT_TRUE(log.Contains("WARN: Camera released from a node of a model that goes: Camera_01"));

  // The object deleted while cameras ride it; a deleted camera gets off first.
  ship->SetModel("Cut/Plain.m3d", 1, 1, 1, 0);
  EXPECT_EQ(Link(c, "Ship"), "Ship");
  EXPECT_EQ(Link(d, "Ship"), "Ship");
  d->Delete();
  world().Update(0.1f);
  EXPECT_EQ(ship->ridingCameras, 1);
  ASSERT_NE(c->EngineCamera().GetNode(), nullptr);
  const Vector3 last = c->EngineCamera().position;
  ASSERT_TRUE(ship->Delete());
  world().Update(0.1f);
  EXPECT_EQ(c->EngineCamera().GetNode(), nullptr);
  EXPECT_EQ(c->GetRidden(), nullptr);
  EXPECT_STREQ(c->GetEntityLink(), "") << "the camera stays, free";
  EXPECT_EQ(c->EngineCamera().ApplyToEngine()->position.x, last.x) << "keeps its last view";
}

}  // namespace
