// The sample character drawn with its walk cycle, seen from the side and
// read back from the screen: the picture follows the time set in the walk.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/Camara.h"

#include <memory>
#include <vector>

namespace {

class WalkingCharacterDrawTest : public RenderTest {
protected:
  static constexpr int kW = 160, kH = 120;
  static constexpr D3DCOLOR kBackground = 0xFF404040;
  WalkingCharacterDrawTest() : RenderTest(kW, kH) {}

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    sample_ = std::make_unique<SampleModelsFolder>();
    savedAmbient_ = RenderAmbient;
    RenderAmbient = 0xFFFFFFFF;
    hero_ = std::make_unique<CEngModel>("Models/Chars/Sample/SampleChar.M3D");
    hero_->Model->AlwaysVisible = 1;
    walk_ = hero_->LoadAnim("Models/Chars/Sample/SampleChar_walk.M3D");
    ASSERT_GE(walk_, 0);
    hero_->SetAnim(walk_, 0);
    // From the character's left, at hip height, the whole body in view.
    Camara camera;
    camera.position = {-400, 90, 0};
    camera.target = {0, 90, 0};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
  }
  void TearDown() override {
    hero_.reset();
    models_delete_all();
    sample_.reset();
    RenderAmbient = savedAmbient_;
    RenderTest::TearDown();
  }
  // The whole picture with the walk at `seconds`.
  std::vector<uint32_t> DrawAt(float seconds) {
    EXPECT_TRUE(hero_->SetAnimTime(0, seconds, nullptr));
    hero_->Model->Animate(0, -1);
    BeginScene(kBackground);
    hero_->Model->Render();
    RenderFlush();
    EndScene();
    std::vector<uint32_t> picture;
    picture.reserve(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) picture.push_back(Rgb(x, y));
    return picture;
  }
  // Pixels that are not the background, in rows [top, bottom).
  static int Drawn(const std::vector<uint32_t>& picture, int top = 0, int bottom = kH) {
    int n = 0;
    for (int i = top * kW; i < bottom * kW; ++i) n += picture[size_t(i)] != (kBackground & 0xFFFFFF);
    return n;
  }
  static int Different(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int top, int bottom) {
    int n = 0;
    for (int i = top * kW; i < bottom * kW; ++i) n += a[size_t(i)] != b[size_t(i)];
    return n;
  }

  std::unique_ptr<SampleModelsFolder> sample_;
  std::unique_ptr<CEngModel> hero_;
  int walk_ = -1;
  DWORD savedAmbient_ = 0;
  LogLines log_;
};

} // namespace

TEST_F(WalkingCharacterDrawTest, TheLegsSwingBetweenTwoTimesAndTheSameTimeDrawsTheSamePicture) {
  float length = 0, fps = 0;
  ASSERT_TRUE(hero_->GetAnimLength(walk_, &length, &fps));
  ASSERT_GT(length, 0.0f);
  // The thighs hang straight at the start and swing furthest a quarter in.
  const std::vector<uint32_t> straight = DrawAt(0), swung = DrawAt(length / 4), again = DrawAt(0);
  // The camera looks at the hips: the legs fill the lower half.
  const int middle = kH / 2;
  EXPECT_GT(Drawn(straight), 600) << "the character shows";
  EXPECT_GT(Drawn(swung), 600);
  EXPECT_GT(Drawn(straight, middle, kH), 200) << "its legs show below the hips";
  EXPECT_GT(Different(straight, swung, middle, kH), 300) << "the legs move with the walk";
  EXPECT_EQ(Different(straight, again, 0, kH), 0) << "the pose follows the walk's time alone";
}
