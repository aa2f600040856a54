/*
 * Draws wire shapes over a black frame and reads pixels back to see that the outlines are lit and
 * the inside stays dark. Draw finishes a whole frame, and the Lit and Rgb checks that follow read
 * that frame.
 */
#include "RenderFixture.h"

#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/screen/DebugDraw.h"

namespace {

// With identity view and projection, world x and y are the screen's -1..1.
class DebugShapeDraw : public RenderTest {
protected:
  void Draw(void (*shape)()) {
    BeginScene(0xFF000000);
    RenderSetView(kIdentityMatrix);
    RenderSetProjection(kIdentityMatrix);
    shape();
    EndScene();
  }
  // Whether any pixel of the 3 x 3 block around (x, y) is lit.
  bool Lit(int x, int y) {
    // The block allows for a line that lands one pixel off.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Rgb(x + dx, y + dy) != 0) return true;
    return false;
  }
};

TEST_F(DebugShapeDraw, WireBoxesOfBothFamiliesAppearAsOutlines) {
  const struct {
    const char* name;
    void (*shape)();
  } cases[] = {
      {"engine box", [] { debug_box({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0xFF0000); }},
      {"game box", [] { DebugBox({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0xFF0000); }},
      {"box in a frame", [] {
         // Halving x and y brings the -1..1 box to -0.5..0.5, so every case shares one set of
         // pixels.
         Matrix4 half = kIdentityMatrix;
         half.m[0][0] = half.m[1][1] = 0.5f;
         debug_box_m(half, {-1, -1, 0.5f}, {1, 1, 0.5f}, 0xFF0000);
       }},
  };
  for (const auto& c : cases) {
    Draw(c.shape);
    // The points fit a 64 x 48 target: y 0.5 falls at (1 - 0.5) / 2 * 48 = 12.
    EXPECT_TRUE(Lit(32, 12)) << c.name << ": top edge";
    EXPECT_TRUE(Lit(16, 24)) << c.name << ": left edge";
    EXPECT_EQ(Rgb(32, 24), 0u) << c.name << ": inside stays dark";
    EXPECT_EQ(Rgb(4, 4), 0u) << c.name;
  }
  Draw([] { debug_sphere({0, 0, 0.5f}, 0.5f, 0x00FF00, 8, -1); });
  EXPECT_TRUE(Lit(32, 12)) << "the sphere's top";
  // The limit itself is already refused.
  EXPECT_DEATH(debug_sphere({0, 0, 0.5f}, 0.5f, 0x00FF00, 8, MAX_DIVY_ESFERA), "nEcu < MAX_DIVY_ESFERA");
}

} // namespace
