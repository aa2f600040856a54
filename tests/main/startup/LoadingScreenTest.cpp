#include "engine3d/Screen2DFixture.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Language.h"
#include "game/main/AppGVars.h"
#include "game/menu/LoadingScreens.h"

namespace {

// The console version's loading screens on the sample data.
class LoadingScreen : public Screen2DTest {
protected:
  void SetUp() override {
    Screen2DTest::SetUp();
    ASSERT_TRUE(LoadLanguage("English", true));
  }
  void TearDown() override {
    FreeLanguage();
    Screen2DTest::TearDown();
    DeleteSectors(); // those of the level a test starts
  }
  static bool TipColour(uint32_t c) { return Near(c, 0xD7E7FF, 40) && c != 0xFFFFFF; }
  ScopedGVar<GVarInt, int> console_{gvIsXbox, 1};
};

TEST_F(LoadingScreen, LevelStartShowsTheTipInItsFontAndBox) {
  gvLoadMsgString.value.Assign("Fly low between the towers of the old town to shake off the police ships that chase you.");
  SetEngineCallback(DrawLoadingTip, 3);
  next_ = "Levels/Other";
  LevelEndEngine3D();
  SetLevelPath("Levels/Other", "Map/Map3D.m3d", 1, 1, 1);
  LevelInitEngine3D();
  const std::vector<uint32_t> screen = Screen();
  ProgressBarCount();
  SetEngineCallback(nullptr, 3);
  next_ = "Levels/Menu";

  // Two lines of Horatio at y 376 and 398 (centred on 320), the loading word
  // at the box's top left; the box runs from y 354 to 420.
  const Box text = Find(screen, TipColour);
  ASSERT_GT(text.count, 200);
  EXPECT_GE(text.top, 354 - 22 - 10);
  EXPECT_LE(text.bottom, 420);
  EXPECT_GE(text.left, 52);
  EXPECT_LE(text.right, 588);
  int inFirstLine = 0, inSecondLine = 0;
  for (int x = 52; x < 588; ++x) {
    inFirstLine += TipColour(screen[376 * kWidth + x]);
    inSecondLine += TipColour(screen[398 * kWidth + x]);
  }
  EXPECT_GT(inFirstLine, 5);
  EXPECT_GT(inSecondLine, 5);
  // The box: its frame tints the loading screen along its edges.
  EXPECT_NE(screen[354 * kWidth + 320], screen[340 * kWidth + 320]);
  EXPECT_EQ(CountSprite2D, 1) << "the tip's sprites live for its frame only";
}

TEST_F(LoadingScreen, QuickLoadingScreenAnimatesItsWordAndIcon) {
  StartLoadingAnimation();
  ASSERT_TRUE(IsLoadingAnimationOn());
  DrawProgressBar(-1);
  const std::vector<uint32_t> screen = Screen();
  StopLoadingAnimation();
  EXPECT_FALSE(IsLoadingAnimationOn());
  // "Loading" in the tip colour on the line at y 408, the icon around (320, 390).
  int wordPixels = 0, left = kWidth, right = 0;
  for (int y = 408; y < 430; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (TipColour(screen[size_t(y) * kWidth + x])) {
        ++wordPixels;
        left = std::min(left, x), right = std::max(right, x);
      }
  EXPECT_GT(wordPixels, 20);
  EXPECT_NEAR((left + right) / 2.0, 320, 20);
  int icon = 0;
  for (int y = 374; y < 406; ++y)
    for (int x = 304; x < 336; ++x) icon += Near(screen[size_t(y) * kWidth + x], 0xFFFFFF, 60);
  EXPECT_GT(icon, 30);
}

} // namespace
