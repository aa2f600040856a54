#include "Screen2DFixture.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/sound/SoundDebugText.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

TEST_F(Screen2DTest, TextOfEverySampleFontLandsInItsMeasuredBox) {
  for (const char* name :
       {"Terminal8", "Terminal8Fixed", "BigNumbers", "OlvexBig", "OlvexMedium", "Horatio", "HoratioSmall"}) {
    CFont* font = GetFontByName(name);
    ASSERT_NE(font, nullptr) << name;
    float w = 0, h = 0;
    font->GetTextSize(&w, &h, 0, 0, "Text 42");
    Frame([&] { font->PrintColor(200, 100, 0xFFFFFF, "Text 42"); });
    Box ink = Ink(Screen());
    ASSERT_GT(ink.count, 20) << name;
    EXPECT_GE(ink.left, 199) << name;
    EXPECT_LE(ink.right, 200 + int(std::ceil(w))) << name;
    EXPECT_GE(ink.top, 99) << name;
    EXPECT_LE(ink.bottom, 100 + int(std::ceil(h))) << name;
    EXPECT_GT(ink.right - ink.left, int(w) / 2) << name;
    EXPECT_NEAR(font->CursorX, 200 + w, 0.01) << name << ": the cursor stands after the text";

    // Centred on a point: the ink's middle is the point.
    Frame([&] { font->PrintAlignedColor(320, 240, 4, 0xFFFFFF, "Text 42"); });
    ink = Ink(Screen());
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 320, 3 + w * 0.1) << name;
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 240, 2 + h * 0.25) << name;
  }
}

TEST_F(Screen2DTest, SoundDebugLinesContinueWhereTheLastTextEnded) {
  float end = 0, second = 0;
  Frame([&] {
    end = DrawSoundDebugText(100, 200, 0x00FF00, "SoundDX8:");
    second = DrawSoundDebugText(end, 200, 0xFFFF00, " 42");
  });
  float w = 0;
  fntTerminal8->GetTextSize(&w, nullptr, 0, 0, "SoundDX8:");
  EXPECT_NEAR(end, 100 + w, 0.01);
  EXPECT_GT(second, end);
  const auto screen = Screen();
  const Box green = Find(screen, [](uint32_t c) { return Near(c, 0x00FF00, 24); });
  const Box yellow = Find(screen, [](uint32_t c) { return Near(c, 0xFFFF00, 24); });
  ASSERT_GT(green.count, 10);
  ASSERT_GT(yellow.count, 3);
  EXPECT_GE(green.left, 99);
  EXPECT_LT(green.right, yellow.left);
  EXPECT_GT(Find(screen, [](uint32_t c) { return Near(c, 0, 16); }).count, 0) << "a black shadow";
}

TEST_F(Screen2DTest, ShadowOutlineAndWobbleDrawAroundTheText) {
  CFont* font = fntHoratio;
  ASSERT_NE(font, nullptr);
  auto bright = [](uint32_t c) { return Green(c) > 0x60; };
  auto dark = [](uint32_t c) { return Green(c) < 0x30; };

  Frame([&] { font->PrintColor(100, 100, 0xFFFFFF, "HHHH"); });
  const Box plain = Find(Screen(), bright);
  ASSERT_GT(plain.count, 0);

  Frame([&] { font->PrintColorShadow(100, 100, 0xFFFFFF, "HHHH"); });
  std::vector<uint32_t> screen = Screen();
  const Box shadow = Find(screen, dark);
  EXPECT_EQ(shadow.right, plain.right + 1) << "the black copy lies one unit right";
  EXPECT_EQ(shadow.bottom, plain.bottom + 1) << "and one unit down";
  EXPECT_EQ(Find(screen, bright).left, plain.left);

  font->Effects = FONT_OUTLINE;
  Frame([&] { font->PrintEx(100, 100, FONT_USE_COLOR | FONT_USE_EFFECTS, "HHHH"); });
  const Box rim = Find(Screen(), dark);
  EXPECT_LE(rim.left, plain.left - 1) << "a dark rim on every side";
  EXPECT_LE(rim.top, plain.top - 1);
  EXPECT_GE(rim.right, plain.right + 1);
  EXPECT_GE(rim.bottom, plain.bottom + 1);

  font->Effects = FONT_WOBBLE;
  font->EffectScale = 1.5f;
  Frame([&] { font->PrintEx(100, 100, FONT_USE_COLOR | FONT_USE_EFFECTS, "HHHH"); });
  const Box wobble = Find(Screen(), bright);
  EXPECT_GT(wobble.bottom - wobble.top, plain.bottom - plain.top + 2) << "stretched glyphs stand taller";
  font->ResetEffects();
  font->Effects = 0;
  EXPECT_FLOAT_EQ(font->Font->Quad->ScaleX, 1.0f);

  // The wobble sets the glyph's scales itself, whatever the font's own, and
  // leaves the quad at scale (1, 1): a glyph at an even place stands 1.5
  // times its height.
  CFuente3* f = font->Font;
  Frame([&] { f->PrintColor(100, 100, 0xFFFFFF, "H"); });
  const Box plainH = Find(Screen(), bright);
  f->SetScale(2, 2);
  Frame([&] { f->PrintWobble(100, 100, 0xFFFFFF, 1.5f, "H"); });
  const Box one = Find(Screen(), bright);
  EXPECT_FLOAT_EQ(f->Quad->ScaleX, 1.0f);
  EXPECT_FLOAT_EQ(f->Quad->ScaleY, 1.0f);
  EXPECT_NEAR(float(one.bottom - one.top + 1), 1.5f * float(plainH.bottom - plainH.top + 1), 2.0f);
}

TEST_F(Screen2DTest, TextStopsAtTheScreenEdgeIsBatchedAndKeepsItsOrder) {
  Frame([&] { fntHoratio->PrintColor(600, 300, 0xFFFFFF, "WWWWWWWWWW"); });
  const Box ink = Ink(Screen());
  EXPECT_EQ(ink.right, kWidth - 1);
  EXPECT_GE(ink.left, 600);

  // Prints in one font wait for each other: one draw for the font's glyphs
  // and one for the Unicode font's, however many prints and colours.
  const std::string line(200, 'x');
  const unsigned before = Grafico2DDrawCalls();
  Frame([&] {
    fntTerminal8->PrintColor(0, 20, 0xFFFF00, "%s", line.c_str());
    fntTerminal8->PrintColor(0, 40, 0x00FFFF, "%s\x01" "0416%s", line.c_str(), line.c_str());
    fntTerminal8->PrintColor(0, 60, 0xFF00FF, "%s", line.c_str());
  });
  EXPECT_EQ(Grafico2DDrawCalls() - before, 2u) << "one draw per texture, not one per glyph or print";

  // Anything drawn between prints still comes in order: the box hides the
  // first text and the second text lies on it.
  CSprite2D box("2D/white.tga", nullptr, 0, SPR2D_UNIT_SCALE);
  box.Color = 0xFF0000FF;
  box.ScaleX = 100, box.ScaleY = 40;
  Frame([&] {
    fntHoratio->PrintColor(100, 200, 0xFFFFFF, "HHHHHHHH");
    box.Draw(90, 190);
    fntHoratio->PrintColor(100, 210, 0xFF0000, "HHHH");
  });
  const std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(Find(screen, [](uint32_t c) { return c == 0xFFFFFF || c == 0xFCFCFC; }).left, 190)
      << "white text only right of the box";
  const Box red = Find(screen, [](uint32_t c) { return (c >> 16) > 0xC0 && (c & 0xFFFF) < 0x4040; });
  EXPECT_GT(red.count, 20);
  EXPECT_LT(red.left, 110);
}

// A picture of one colour and alpha drawn in each blend mode over grey.
TEST_F(Screen2DTest, SpritesBlendInEachMode) {
  WriteData("2D/orange.alpha.tga", Tga32(8, 8, std::vector<uint32_t>(64, 0x40FF8000)));
  const int sprites = CountSprite2D;
  const struct {
    int mode;
    uint32_t expected;
  } modes[] = {{0, 0xFF8000}, {1, 0xFFC040}, {2, 0x806040}, {3, 0x705030},
               {4, 0xD07010}, {5, 0x402000}, {6, 0xFFB030}};
  for (const auto& m : modes) {
    CSprite2D sprite("2D/orange.alpha.tga", nullptr, m.mode, SPR2D_UNIT_SCALE);
    sprite.ScaleX = sprite.ScaleY = 64;
    Frame([&] { sprite.Draw(100, 100); });
    const uint32_t c = Pixel(130, 130);
    EXPECT_TRUE(Near(c, m.expected, 6)) << "mode " << m.mode << " gave " << std::hex << c;
    EXPECT_EQ(Pixel(99, 130), kGrey) << m.mode;
    EXPECT_EQ(Pixel(164, 130), kGrey) << m.mode;
  }
  EXPECT_EQ(CountSprite2D, sprites);
}

TEST_F(Screen2DTest, AtlasFramesMirrorsAndPrimitives) {
  // Two 4 x 4 cells: red, and one whose left half is blue and right half green.
  std::vector<uint32_t> pixels(8 * 4);
  std::vector<uint8_t> index(8 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      pixels[y * 8 + x] = x < 4 ? 0xFFFF0000 : x < 6 ? 0xFF0000FF : 0xFF00FF00;
      index[y * 8 + x] = x < 4 ? 1 : 2;
    }
  WriteData("2D/cells.tga", Tga32(8, 4, pixels));
  WriteData("2D/cells.index.bmp", IndexBmp(8, 4, index));
  CSprite2D sprite("2D/cells.tga", nullptr, 0, SPR2D_ATLAS);
  sprite.Color = 0xFFFFFFFF;
  ASSERT_EQ(sprite.GetFrameCount(), 3);
  // The material's diffuse map hands out the same table; an empty slot none.
  CMultiSprite* table = sprite.Sprite->Mat->BuildMultiSpriteTable(MAPA_TEXTURA);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Count(), 3);
  EXPECT_EQ(sprite.Sprite->Mat->BuildMultiSpriteTable(MAPA_GLOW), nullptr);
  sprite.ScaleX = sprite.ScaleY = 10;
  Frame([&] {
    sprite.DrawFrame(1, 0, 0);
    sprite.DrawFrame(2, 100, 0);
    sprite.DrawFrameEx(2, 200, 0, 0, 1);
  });
  // Colours pass at a quarter and come back four times (DiffuseMod4x).
  EXPECT_TRUE(Near(Pixel(20, 20), 0xFF0000u, 4));
  EXPECT_TRUE(Near(Pixel(110, 20), 0x0000FFu, 4));
  EXPECT_TRUE(Near(Pixel(130, 20), 0x00FF00u, 4));
  EXPECT_TRUE(Near(Pixel(210, 20), 0x00FF00u, 4)) << "mirror bit 1 swaps left and right";
  EXPECT_TRUE(Near(Pixel(230, 20), 0x0000FFu, 4));
  float mn[2], mx[2];
  EXPECT_FALSE(sprite.GetFrameTexCoords(0, mn, mx));
  EXPECT_TRUE(sprite.GetFrameTexCoords(2, mn, mx));
  EXPECT_FLOAT_EQ(mn[0], 0.5f);

  // A triangle fan over the sprite's rectangle; an unknown type is logged.
  sprite.Mirror = 0;
  const float square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  Frame([&] {
    sprite.PosX = 300, sprite.PosY = 100;
    sprite.DrawPrimitive(square, nullptr, nullptr, 4, D3DPT_TRIANGLEFAN);
    sprite.DrawPrimitive(square, nullptr, nullptr, 4, 7);
  });
  EXPECT_NE(Pixel(320, 130), kGrey);
  EXPECT_EQ(Pixel(320, 190), kGrey);
  EXPECT_EQ(LogLines::Count("ERROR: CSprite2D: Unsupported primitive type: 7"), 1);
}

// Graphics of one animated image share its material, but each runs its own
// frame counter. A frame of the test takes the most scaled time a frame may
// (0.1 s): half a picture at 5 pictures a second.
TEST_F(Screen2DTest, EachQuadAnimatesOnItsOwnClock) {
  const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2D/blink.%03d.tga", i);
    WriteData(name, Tga32(4, 4, std::vector<uint32_t>(16, colours[i])));
  }
  WriteData("2D/blink.000.txa", "[anim]\nfps = 5\nciclo = 0\n");
  auto make = [] {
    auto* g = new Grafico2D("2D/blink.000.tga", nullptr, 0);
    g->UnitSize = 1;
    g->ScaleX = g->ScaleY = 20;
    return g;
  };
  std::unique_ptr<Grafico2D> first(make());
  Frame([&] { first->Render(); });
  EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000, 4));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  std::unique_ptr<Grafico2D> second(make());
  EXPECT_EQ(second->Mat, first->Mat);
  Frame([&] {
    first->Render();
    second->PosX = 100;
    second->Render();
  });
  EXPECT_TRUE(Near(Pixel(10, 10), 0x00FF00, 4)) << std::hex << Pixel(10, 10) << ": the first is on its second frame";
  EXPECT_TRUE(Near(Pixel(110, 10), 0xFF0000, 4)) << std::hex << Pixel(110, 10) << ": the second starts at its first";
}

// A loop frame beyond the sequence would run the counter past every number
// it can hold: it is refused with a warning and the sequence loops to its
// first picture.
TEST_F(Screen2DTest, ALoopFrameOutsideTheSequenceLoopsToTheFirst) {
  for (int i = 0; i < 2; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2D/wrap.%03d.tga", i);
    WriteData(name, Tga32(4, 4, std::vector<uint32_t>(16, i ? 0xFF00FF00 : 0xFFFF0000)));
  }
  WriteData("2D/wrap.000.txa", "[anim]\nfps = 20\nciclo = 2147483647\n");
  Grafico2D g("2D/wrap.000.tga", nullptr, 0);
  const CFrameCounter* counter = g.Mat->obt_mapa(MAPA_TEXTURA)->AnimMat;
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->loopFrame, 0);
  EXPECT_EQ(LogLines::Count("Invalid ciclo 2147483647 of 2 frames"), 1);
}

TEST_F(Screen2DTest, QuadsShareMaterialsUnlessTheyOwnOne) {
  Grafico2D a("2D/white.tga", nullptr, 3), b("2D/white.tga", nullptr, 3);
  Grafico2D own("2D/white.tga", nullptr, GRF2D_OWN_MATERIAL), other("2D/white.tga", nullptr, GRF2D_OWN_MATERIAL);
  EXPECT_EQ(a.Mat, b.Mat);
  EXPECT_NE(own.Mat, a.Mat);
  EXPECT_NE(own.Mat, other.Mat);
  const int materials = ListaMat.Count();
  own.Free();
  EXPECT_EQ(ListaMat.Count(), materials - 1);
  a.Free();
  EXPECT_EQ(ListaMat.Count(), materials - 1) << "a shared material stays for the next user";
  // The loading option keeps the image uncompressed, in a material of its own
  // kind; a sprite asks for it with its flag 0x100.
  Grafico2D exact("2D/white.tga", nullptr, 3 | GRF2D_LOAD_OPTION);
  EXPECT_EQ(exact.Mat->obt_mapa(MAPA_TEXTURA)->uncompressed, 1);
  EXPECT_EQ(b.Mat->obt_mapa(MAPA_TEXTURA)->uncompressed, 0);
  EXPECT_NE(exact.Mat, b.Mat);
  CSprite2D sprite("2D/white.tga", 0x100);
  EXPECT_EQ(sprite.Sprite->Mat->obt_mapa(MAPA_TEXTURA)->uncompressed, 1);
}

} // namespace
