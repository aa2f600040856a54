/*
 * Checks that the camera entity picked with SetCam supplies the render position and view on each
 * drawn frame.
 */
#include "EngineFixture.h"
#include "game/engine3d/render/Render.h"
#include "game/entities/Camera/Cam.h"
#include "game/world/World.h"

namespace {

TEST_F(EngineTest, PlayerCameraEntitySetsTheView) {
  InitEngine3D();
  g_World = new World();
  auto* cam = static_cast<Cam*>(g_World->CreateEntity("View", 0, 0, 0, "Cam"));
  double x = 1000, y = 250, z = -400;
  cam->GetSetVector("camPos", &x, &y, &z, true);
  ASSERT_EQ(g_World->SetCam(0, "View"), 0);
  DrawFrame();
  Vector3 at = RenderGetCameraPos();
  EXPECT_NEAR(at.x, 1000, 0.01);
  EXPECT_NEAR(at.y, 250, 0.01);
  EXPECT_NEAR(at.z, -400, 0.01);
  // Kept as a copy because RenderGetView returns a reference, which after the next frame would
  // show the new matrix.
  const Matrix4 before = RenderGetView();

  double ax = 0, ay = 90, az = 0;
  cam->GetSetVector("camAng", &ax, &ay, &az, true);
  x = -20;
  cam->GetSetVector("camPos", &x, &y, &z, true);
  DrawFrame();
  EXPECT_NEAR(RenderGetCameraPos().x, -20, 0.01) << "each frame takes the camera again";
  EXPECT_NE(std::memcmp(&before, &RenderGetView(), sizeof before), 0);

  // Deleting the world must leave no active camera, and a frame must still draw without either.
  delete g_World;
  g_World = nullptr;
  EXPECT_EQ(GetActiveCamera(), nullptr);
  DrawFrame();
}

} // namespace
