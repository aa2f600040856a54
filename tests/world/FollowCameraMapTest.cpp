// The follow camera against the walls of the sample map: two rooms of
// 1000 x 1000 side by side along x from the origin, floor at y = 0, walls 300
// high; the wall between them at x = 1000 has a doorway over z = 425 .. 575
// up to y = 200.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/filesys/Packs.h"
#include "support/TempDir.h"
#include "world/WorldFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FollowCameraMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string levels = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels";
    std::filesystem::copy(levels, dir_.File("Levels"), std::filesystem::copy_options::recursive);
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    g_World = new World();  // its grid covers the map
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    delete gMundo;
    gMundo = nullptr;
    ClosePacks();
    gvFullCameraTest = 0;
  }
  // A camera `distance` behind an object at `at` heading `yaw` degrees, with
  // no elevation and the object's own position as the pivot.
  FCam* Behind(const Vector3& at, float yaw, double distance, double nearClip) {
    auto* target = static_cast<Obj*>(g_World->CreateEntity("Target", at.x, at.y, at.z, "Obj"));
    target->SetAng(Vector3{0, yaw * kPi / 180, 0});
    double zero = 0;
    target->GetSetVector("CamTgt", &zero, &zero, &zero, true);
    auto* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, 0, "FCam"));
    const char* name = "Target";
    cam->GetSetString("Target", &name, true);
    cam->GetSetFloat("CamAng", &zero, true);
    cam->GetSetFloat("CamDist", &distance, true);
    cam->GetSetFloat("clipNear", &nearClip, true);
    return cam;
  }
  static Vector3 Where(FCam* cam) {
    Vector3 p;
    cam->GetCamPos(p);
    return p;
  }

  ScopedTempDir dir_;
  LogCapture log_;
};

TEST_F(FollowCameraMapTest, CameraStopsBeforeAWallBehindTheObject) {
  // Facing +z, 200 from the wall z = 0: the camera would stand 400 beyond it.
  const Vector3 at{500, 100, 200};
  FCam* cam = Behind(at, 180, 600, 20);
  for (int frame = 0; frame < 10; ++frame) {
    g_World->Update(0.1f);
    Vector3 p = Where(cam), from = at;
    EXPECT_GT(p.z, 20) << frame;
    EXPECT_NEAR(p.x, 500, 0.01);
    EXPECT_FALSE(WorldLineTest(&from, &p, nullptr, nullptr)) << "nothing between the object and the camera";
    EXPECT_FALSE(WorldSphereCollisionCheck(&p, 25)) << "the camera touches no wall";
    EXPECT_LT(cam->GetDistance(), 200) << "the distance shrank to the contact";
  }
}

TEST_F(FollowCameraMapTest, FullCameraTestSweepsEvenWhenTheWayLooksClear) {
  // Looking through the doorway from room A: the line and the spot in room B
  // are clear, but a sphere wider than the doorway cannot pass.
  const struct {
    int fullTest;
    bool passes;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullTest);
    gvFullCameraTest = c.fullTest;
    FCam* cam = Behind(Vector3{700, 100, 500}, 90, 600, 55);  // a sphere of 90.75
    for (int frame = 0; frame < 3; ++frame) g_World->Update(0.1f);
    const Vector3 p = Where(cam);
    if (c.passes) {
      EXPECT_NEAR(p.x, 1300, 0.01);
      EXPECT_EQ(cam->GetDistance(), 600);
    } else {
      EXPECT_LT(p.x, 1000 - 40);
      EXPECT_GT(p.x, 700);
    }
    EXPECT_NEAR(p.z, 500, 0.01);
    g_World->Clear();
  }
}

} // namespace
