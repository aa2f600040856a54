/*
 * Checks what whole frames put on screen and in which order, and tests the debug helpers that need
 * no frame. The frame tests fill shared engine state (the 2D list, the background request, debug
 * points and timed texts), run Frame, then read pixels or the draw-call counter. That state
 * outlasts a frame, so it has to be emptied before a test ends. The shape and window-text tests
 * instead collect the calls made to a callback.
 */
#include "Screen2DFixture.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/screen/DebugPoints.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/screen/Fondo2D.h"
#include "game/engine3d/screen/ListaGrf2D.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/screen/TimedTexts.h"
#include "game/engine3d/util/WindowUtils.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Layers of one frame: the 2D list (with the scene), the background, the
// game's 2D drawing, then the debug points' count and the timed texts.
TEST_F(Screen2DTest, TwoDimensionalLayersComeInFrameOrder) {
  auto* list = new Grafico2D("2D/white.tga", nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
  // With UnitSize 1 the scales are sizes in screen units, so this quad fills the 640 x 480 screen.
  list->UnitSize = 1;
  list->ScaleX = 640, list->ScaleY = 480;
  list->Color = 0xFFFF0000;
  Motor3D->lista2D->Append(list);
  // A half-transparent white background over it.
  WriteData("2D/haze.alpha.tga", Tga32(4, 4, std::vector<uint32_t>(16, 0x80FFFFFF)));
  CSprite2D game("2D/white.tga", nullptr, 3, SPR2D_UNIT_SCALE);
  game.Color = 0xFF0000FF;
  game.ScaleX = game.ScaleY = 100;
  // A request made now is drawn by the next frame.
  fondo2d_Request("2D/haze.alpha.tga", 0x00FFFFFF);
  Frame([&] { game.Draw(0, 0); });
  // Alpha 0x80 is about half, so white over red keeps red at FF and lifts green and blue to about
  // 7F. With the list drawn last the pixel would be plain red.
  EXPECT_TRUE(Near(Pixel(320, 300), 0xFF7F7F, 6)) << std::hex << Pixel(320, 300) << ": the background over the list";
  EXPECT_TRUE(Near(Pixel(50, 50), 0x0000FF, 4)) << "the game's drawing over both";
  EXPECT_EQ(LogLines::Count("fondo2d_Render(): nuevo fondo: '2D/haze.alpha.tga'"), 1);

  // Without a request there is no background; the list stays.
  debug_add_point({0, 0, 0}, 0xFF0000, -1);
  texto_printf(60000, "Timed message");
  Frame([] {});
  std::vector<uint32_t> screen = Screen();
  EXPECT_TRUE(Near(screen[300 * kWidth + 320], 0xFF0000, 4));
  // "puntos: 1" in blue at (10, 100), the message centred at y 40.
  Box count = Find(screen, [](uint32_t c) { return (c & 0xFFFF00) == 0 && (c & 0xFF) > 0x80; });
  EXPECT_GT(count.count, 10);
  EXPECT_GE(count.left, 9);
  EXPECT_GE(count.top, 99);
  EXPECT_LE(count.bottom, 120);
  // White can read back as FC: a colour passed at a quarter is cut to 63, and 63 * 4 = 252.
  Box message = Find(screen, [](uint32_t c) { return c == 0xFFFFFF || c == 0xFCFCFC; });
  EXPECT_GT(message.count, 10);
  EXPECT_NEAR((message.left + message.right) / 2.0, 320, 4);
  EXPECT_GE(message.top, 34);
  EXPECT_LE(message.bottom, 52);

  Motor3D->lista2D->Delete(list);
  EXPECT_TRUE(Motor3D->lista2D->Empty());
  // The message would last far beyond this test and show up in the frames of later ones.
  texto_clear();
  ClearDebugPoints();
}

// Neighbours in the list that share a picture go to the device as one draw;
// a quad of another picture between them keeps its place in the order.
TEST_F(Screen2DTest, ListNeighboursOfOnePictureAreOneDrawInListOrder) {
  WriteData("2D/green.tga", Tga32(4, 4, std::vector<uint32_t>(16, 0xFF00FF00)));
  auto quad = [](const char* picture, float x, D3DCOLOR color) {
    auto* q = new Grafico2D(picture, nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
    q->UnitSize = 1;
    q->PosX = x, q->PosY = 100;
    q->ScaleX = q->ScaleY = 100;
    q->Color = color;
    return q;
  };
  Frame([] {});
  // The draws of a frame with an empty list are the baseline. Later counts are compared with it,
  // so whatever the frame draws by itself cancels out.
  unsigned before = Grafico2DDrawCalls();
  Frame([] {});
  const unsigned empty = Grafico2DDrawCalls() - before;

  Grafico2D* red = quad("2D/white.tga", 0, 0xFFFF0000);
  Grafico2D* blue = quad("2D/white.tga", 100, 0xFF0000FF);
  Motor3D->lista2D->Append(red);
  Motor3D->lista2D->Append(blue);
  before = Grafico2DDrawCalls();
  Frame([] {});
  // Different colours do not split a batch; only the picture counts.
  EXPECT_EQ(Grafico2DDrawCalls() - before, empty + 1);
  EXPECT_TRUE(Near(Pixel(50, 150), 0xFF0000, 4));
  EXPECT_TRUE(Near(Pixel(150, 150), 0x0000FF, 4));

  // Green between them, over red's right half and under blue's left half.
  Motor3D->lista2D->Remove(blue);
  Motor3D->lista2D->Append(quad("2D/green.tga", 50, 0xFFFFFFFF));
  Motor3D->lista2D->Append(blue);
  before = Grafico2DDrawCalls();
  Frame([] {});
  // White, green, white: the two white quads are no longer neighbours, and joining them would put
  // blue under green or green under red.
  EXPECT_EQ(Grafico2DDrawCalls() - before, empty + 3);
  EXPECT_TRUE(Near(Pixel(25, 150), 0xFF0000, 4));
  EXPECT_TRUE(Near(Pixel(75, 150), 0x00FF00, 4));
  EXPECT_TRUE(Near(Pixel(125, 150), 0x0000FF, 4));
  Motor3D->lista2D->DeleteAll();
}

TEST_F(Screen2DTest, TimedTextsShowInTurnAndExpire) {
  texto_printf(0, "first");
  texto_printf(0, "second");
  EXPECT_EQ(texto_count(), 2);
  // Two messages wait; one is dropped and one added, so the count stays at 2.
  texto_printf(3000, "third");
  EXPECT_EQ(texto_count(), 2) << "a timed message first removes the oldest";
  for (int i = 0; i < 5; ++i) texto_printf(0, "more %d", i);
  EXPECT_EQ(texto_count(), 7);
  Frame([] {});
  std::vector<uint32_t> screen = Screen();
  auto white = [](uint32_t c) { return c == 0xFFFFFF || c == 0xFCFCFC; };
  const int step = int(0.05f * 480);
  // Five lines on screen, the sixth waits.
  EXPECT_GT(Find(screen, white).count, 0);
  // A line step is 0.05 * 480 = 24 pixels, so the fifth line starts at 40 + 4 * 24 = 136 and the
  // limit is 152. A sixth would start at 160 and break it.
  EXPECT_LE(Find(screen, white).bottom, 40 + 4 * step + 16);

  texto_clear();
  texto_printf(-5, "short");
  Frame([] {});
  EXPECT_EQ(texto_count(), 1) << "shown from its first frame on";
  // Longer than the 5 milliseconds the message has, so the next frame drops it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Frame([] {});
  EXPECT_EQ(texto_count(), 0);
  EXPECT_EQ(Find(Screen(), white).count, 0);
}

TEST(DebugPoints, GrowByAQuarterAndStartAgainAtTheLimit) {
  // The points are global. The capacities below start at 1 only if clearing leaves no larger
  // buffer behind.
  ClearDebugPoints();
  std::vector<int> capacities;
  for (int i = 0; i < 8; ++i) {
    debug_add_point({0, 0, 0}, 0, 1);
    if (capacities.empty() || capacities.back() != DebugPointCapacity()) capacities.push_back(DebugPointCapacity());
  }
  // The values fit the needed count times 1.25, rounded down: the fourth point gives 5, the sixth
  // 7.5 and so 7, the eighth 10.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 3, 5, 7, 10}));
  for (int i = 8; i < 4000; ++i) debug_add_point({0, 0, 0}, 0, 1);
  EXPECT_EQ(DebugPointCount(), 4000);
  // One point past the limit discards the full list and becomes its only entry.
  debug_add_point({0, 0, 0}, 0, 1);
  EXPECT_EQ(DebugPointCount(), 1);
  ClearDebugPoints();
  EXPECT_EQ(DebugPointCount(), 0);
}

TEST(DebugShapes, ColoursAndWireGeometry) {
  // Input is red, green, blue, alpha, and alpha moves to the top byte. Half rounds up, 0.5 * 255 =
  // 127.5 to 0x80, and values outside 0..1 are clamped: 2 gives FF and -1 gives 00.
  const float a[4] = {1, 0.5f, 0, 1}, b[4] = {2, -1, 0.5f, 0.5f};
  EXPECT_EQ(color_to_argb(a), 0xFFFF8000u);
  EXPECT_EQ(color_to_argb(b), 0x80FF0080u);

  // Static, so that the lambda needs no capture and can be passed as a plain function pointer.
  static std::vector<std::pair<Vector3, Vector3>> lines;
  static std::vector<D3DCOLOR> colours;
  auto sink = [](const Vector3& from, const Vector3& to, D3DCOLOR c) {
    lines.push_back({from, to});
    colours.push_back(c);
  };
  const D3DCOLOR axes[3] = {1, 2, 3};
  wire::Sphere(sink, {0, 0, 0}, 2, 9, 4, 3, axes);
  // Three axes, then per meridian two lines a ring point and one to the pole.
  EXPECT_EQ(lines.size(), 3u + 4 * (2 * 2 + 1));
  // The axes come first in their own colours, so index 3 is the first line in the sphere's colour.
  EXPECT_EQ(colours[0], 1u);
  EXPECT_EQ(colours[3], 9u);
  // The axes pass this check too, since both their ends lie on the surface.
  for (const auto& [from, to] : lines) {
    EXPECT_NEAR(std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z), 2.0f, 1e-4f);
    EXPECT_NEAR(std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z), 2.0f, 1e-4f);
  }
  lines.clear();
  wire::Box(sink, {0, 0, 0}, {1, 2, 3}, 5);
  EXPECT_EQ(lines.size(), 12u);
  lines.clear();
  wire::Cone(sink, 1.0f, 10.0f);
  EXPECT_EQ(lines.size(), 4u + 16u);
  // The first argument is the full opening angle in radians: an edge of length 10 leans by half of
  // it and ends at y = -10 * cos(0.5), about -8.78.
  EXPECT_NEAR(lines[0].second.y, -10.0f * std::cos(0.5f), 1e-5f);
}

TEST(DebugShapes, WindowTextKeepsItsPosition) {
  static std::vector<std::pair<int, int>> at;
  static const WindowUiHooks hooks = {nullptr, nullptr, nullptr, nullptr,
                                      [](int x, int y, const char*, uint32_t color) {
                                        at.push_back({x, y});
                                        EXPECT_EQ(color, 0x00FFFFu);
                                      }};
  set_window_ui_hooks(&hooks);
  gdi_printf_at(10, 10, "a %d", 1);
  // Relative moves count from the last position given, not from the end of the drawn text: 10 + 0
  // and 10 + 16.
  gdi_printf_rel(0, 16, "b");
  // A null text draws nothing but still sets the position, so the next call lands at (51, 61) and
  // only three entries are recorded.
  gdi_printf_at(50, 60, nullptr);
  gdi_printf_rel(1, 1, "c");
  // The hooks are global; without the reset, later window text would still reach this test's
  // callback.
  set_window_ui_hooks(nullptr);
  EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{10, 10}, {10, 26}, {51, 61}}));
}

} // namespace
