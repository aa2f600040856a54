// The active camera handle gives the frame the view and projection of its
// engine camera.
#include "EngineFixture.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/SceneCameraInfo.h"

#include <cstring>

namespace {

void ExpectSameMatrix(const Matrix4& a, const Matrix4& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

TEST_F(EngineTest, ActiveHandleSetsTheViewAndProjectionOfItsCamera) {
  InitEngine3D();
  CEngCamera handle;
  handle.position.Set(100, 50, -300);
  handle.angles.Set(0.2f, -0.7f, 0.05f);
  handle.nearClip = 5;
  handle.farClip = 5000;
  handle.fov = 1.1f;
  handle.aspect = 1.6f;
  for (bool target : {false, true}) {
    SCOPED_TRACE(target);
    handle.target.Set(0, 0, 0);
    handle.SetTargetMode(target);
    SetActiveCamera(&handle);
    DrawFrame();
    Camara* camera = handle.ApplyToEngine();
    ExpectSameMatrix(RenderGetView(), camera->GetViewMatrix());
    ExpectSameMatrix(RenderGetProjection(), camera->GetProjMatrix());
    EXPECT_EQ(camera->fov, 1.1f);
    EXPECT_EQ(camera->aspect2, 1.6f);
    EXPECT_EQ(camera->aspect1, gvPhysicalAspectRatio.value);
    EXPECT_NEAR(RenderGetCameraPos().x, 100, 1e-3f);
  }
  // A handle is no longer the active camera before it goes.
  SetActiveCamera(nullptr);
}

// Bright pixels of one colour (green 0x00FF00 or white) in the rows of the
// cut-scene camera line.
int BrightPixels(EngineTest& t, bool green) {
  int n = 0;
  for (int y = 395; y < 470; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t p = t.Pixel(x, y);
      const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += green ? (r == 0 && b == 0 && g >= 0xF0) : (r >= 0xF0 && g == r && b == r);
    }
  return n;
}

TEST_F(EngineTest, CutSceneCameraLineIsDrawnWhenAsked) {
  InitEngine3D();
  gSceneCameraInfo.segment = 2;
  gSceneCameraInfo.frame = 75;
  gSceneCameraInfo.rate = 30;
  std::strcpy(gSceneCameraInfo.camera, "Camera_02");
  DrawFrame();
  EXPECT_EQ(BrightPixels(*this, true), 0);
  const int whiteBefore = BrightPixels(*this, false);
  gvShowSceneCamera.value = 1;
  DrawFrame();
  gvShowSceneCamera.value = 0;
  EXPECT_GT(BrightPixels(*this, true), 100) << "segment, frame and time";
  EXPECT_GT(BrightPixels(*this, false), whiteBefore + 10) << "the camera's name";
}

}  // namespace
