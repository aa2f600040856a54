/*
 * Draws boxes, gauges, a button and the screen effects on a grey screen and reads the pixels back.
 * Ink gives the box around what was drawn, its right and bottom edges inclusive, and Pixel a
 * single colour. The expected places follow from position and size: 60 wide from 100 ends at 159.
 */
#include "MenuFixture.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/menu/SpriteDrawing.h"

namespace {

// Green and blue are compared as one number in which green weighs most: 0xFF0000 passes, while
// 0xFF8000 leaves 0x8000 and does not.
bool IsRed(uint32_t c) { return (c >> 16) > 0xC0 && (c & 0xFFFF) < 0x4040; }
bool IsBlue(uint32_t c) { return (c & 0xFF) > 0xC0 && (c >> 8) < 0x4040; }

TEST_F(MenuTest, BoxOfTheSmallestSizeIsItsFourCorners) {
  CSprite2D tabs("2D/Menu/Tabs.alpha.tga", nullptr, 3, 0x10060);
  tabs.Color = 0xFFFFFFFF;
  Frame([&] { DrawSpriteBox(&tabs, 1, 100, 100, 14, 14); });
  Box box = Ink(Screen());
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 100);
  EXPECT_EQ(box.right, 113);
  EXPECT_EQ(box.bottom, 113);
  EXPECT_FLOAT_EQ(tabs.ScaleX, 1);
  // A larger box fills its inside.
  Frame([&] { DrawSpriteBox(&tabs, 1, 100, 100, 60, 40); });
  box = Ink(Screen());
  EXPECT_EQ(box.right, 159);
  EXPECT_EQ(box.bottom, 139);
  EXPECT_NE(Pixel(130, 120), kGrey);
}

TEST_F(MenuTest, ReversedVerticalGaugeFillsFromTheBottom) {
  CSprite2D white("2D/white.tga", nullptr, 3, 0);
  white.ScaleX = white.ScaleY = 100.0f / 8; // the 8-pixel picture drawn 100 units wide
  const float rect[4] = {0, 0, 1, 1};
  Frame([&] {
    DrawSpriteGauge(&white, 200, 100, 0.25f, GAUGE_VERTICAL | GAUGE_REVERSED, 0, rect, rect, 0xFFFF0000, 0xFF0000FF);
  });
  // A quarter of 100 units filled from below is y 175 to 200, so 177 is still red and 172 already
  // blue; 205 lies past the gauge.
  EXPECT_TRUE(IsRed(Pixel(250, 190))) << std::hex << Pixel(250, 190);
  EXPECT_TRUE(IsRed(Pixel(250, 177)));
  EXPECT_TRUE(IsBlue(Pixel(250, 172))) << std::hex << Pixel(250, 172);
  EXPECT_TRUE(IsBlue(Pixel(250, 105)));
  EXPECT_EQ(Pixel(250, 205), kGrey);
  // Filled whole, a plain gauge is the full colour alone.
  Frame([&] { DrawSpriteGauge(&white, 200, 100, 1, 0, 0, rect, rect, 0xFFFF0000, 0xFF0000FF); });
  EXPECT_TRUE(IsRed(Pixel(205, 105)));
  EXPECT_TRUE(IsRed(Pixel(295, 195)));
}

TEST_F(MenuTest, ButtonBoxIsAsWideAsItsCells) {
  ScorerItem* button = scorer_->AddItem("Start", "Button", true);
  ASSERT_EQ(Set(button, "File", "2D/Menu/Button.alpha.tga"), VAR_TEXT);
  ASSERT_EQ(Set(button, "Text", "Start"), VAR_TEXT);
  button->x = 200, button->y = 200;
  Step(0.05f);
  const Box box = Ink(Screen());
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.right - box.left + 1, static_cast<int>(button->w));
  EXPECT_EQ(box.bottom - box.top + 1, static_cast<int>(button->h));
}

TEST_F(MenuTest, CinemaBandsReachTheirHeightAndTheFadeCoversTheScreen) {
  scorer_->cinema.Set(true, 1);
  // Twelve steps of 0.1 s outlast the 1 s the bands take. At 60 high they cover rows 0 to 59 and,
  // from 480 - 60, rows 420 to 479.
  for (int i = 0; i < 12; ++i) Step(0.1f);
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(screen[59 * kWidth + 320], 0u);
  EXPECT_EQ(screen[60 * kWidth + 320], kGrey);
  EXPECT_EQ(screen[420 * kWidth + 320], 0u);
  EXPECT_EQ(screen[419 * kWidth + 320], kGrey);

  scorer_->fade.Start(0x00000000, 0xFF000000, 0);
  Step(0.05f);
  EXPECT_EQ(Ink(Screen()).count, kWidth * kHeight) << "black to the last pixel";
  EXPECT_EQ(Pixel(320, 240), 0u);
}

} // namespace
