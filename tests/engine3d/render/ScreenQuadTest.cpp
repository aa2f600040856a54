/*
 * Checks the geometry of screen-space rectangles without a graphics device. A table of setups,
 * each with its own fresh Grafico2D, goes through MakeRect, and the four vertices are compared
 * with corners worked out by hand. Further tests cover the texture corner for each rotation and
 * the primitive count per vertex count.
 */
#include "game/engine3d/render/Grafico2D.h"

#include <gtest/gtest.h>

namespace {

struct RectCase {
  const char* name;
  Grafico2D::Layout layout;
  void (*setUp)(Grafico2D&);
  float left, top, right, bottom;
  float u0, v0; // texture corner shown at the top-left vertex
};

TEST(ScreenQuad, RectangleFollowsPivotScalesRotationAndVirtualScreen) {
  // The expected edges lie half a pixel up and left of the plain result. In the first case, left
  // is 100 - 0.5 * 64 - 0.5 = 67.5 and top is 200 - 1 * 32 - 0.5 = 167.5.
  const RectCase cases[] = {
      {"pixels with a pivot", {64, 32, 1, 1},
       [](Grafico2D& g) { g.PosX = 100, g.PosY = 200, g.PivotX = 0.5f, g.PivotY = 1.0f; }, 67.5f, 167.5f, 131.5f,
       199.5f, 0, 0},
      {"virtual position and size on 1024 x 768", {64, 32, 1.28f, 1.28f},
       [](Grafico2D& g) { g.PosX = 400, g.PosY = 300, g.VirtualPos = g.VirtualSize = 1; }, 511.5f, 383.5f,
       511.5f + 64 * 1.28f, 383.5f + 32 * 1.28f, 0, 0},
      {"a quarter turn swaps the sides", {64, 32, 1, 1}, [](Grafico2D& g) { g.Rotation = 1; }, -0.5f, -0.5f, 31.5f,
       63.5f, 0, 1},
      {"centred, scaled, part of the texture", {64, 32, 1, 1},
       [](Grafico2D& g) {
         // Centered overrides the 0.9 pivot. Showing half the texture halves the width: 64 * 2 *
         // 0.5 = 64, so left is 50 - 32 - 0.5 = 17.5.
         g.PosX = 50, g.PosY = 50, g.Centered = 1, g.PivotX = 0.9f;
         g.ScaleX = 2, g.SizeY = 0.5f, g.U0 = 0.25f, g.U1 = 0.75f;
       },
       17.5f, 41.5f, 81.5f, 57.5f, 0.25f, 0},
      {"unit size takes the factors alone", {1, 1, 1, 1},
       [](Grafico2D& g) { g.UnitSize = 1, g.ScaleX = 10, g.ScaleY = 5; }, -0.5f, -0.5f, 9.5f, 4.5f, 0, 0},
  };
  for (const RectCase& c : cases) {
    Grafico2D g;
    c.setUp(g);
    Vertex2D v[4];
    g.MakeRect(c.layout, v);
    EXPECT_FLOAT_EQ(v[0].x, c.left) << c.name;
    EXPECT_FLOAT_EQ(v[0].y, c.top) << c.name;
    EXPECT_FLOAT_EQ(v[3].x, c.right) << c.name;
    EXPECT_FLOAT_EQ(v[3].y, c.bottom) << c.name;
    EXPECT_FLOAT_EQ(v[0].u, c.u0) << c.name;
    EXPECT_FLOAT_EQ(v[0].v, c.v0) << c.name;
    // With v[0] top left and v[3] bottom right, these two pin v[1] to the right edge and v[2] to
    // the bottom.
    EXPECT_EQ(v[1].x, v[3].x) << c.name;
    EXPECT_EQ(v[2].y, v[3].y) << c.name;
  }
}

TEST(ScreenQuad, EachQuarterTurnShowsItsCornerAtTheTopLeft) {
  const float expected[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (unsigned char turn = 0; turn < 4; ++turn) {
    Grafico2D g;
    g.Rotation = turn;
    Vertex2D v[4];
    g.MakeRect({8, 8, 1, 1}, v);
    EXPECT_EQ(v[0].u, expected[turn][0]) << int(turn);
    EXPECT_EQ(v[0].v, expected[turn][1]) << int(turn);
  }
}

TEST(ScreenQuad, PrimitiveCounts) {
  // A list uses three vertices per triangle, 6 / 3 = 2; strips and fans give n - 2.
  EXPECT_EQ(Grafico2DPrimitiveCount(D3DPT_TRIANGLELIST, 6), 2);
  EXPECT_EQ(Grafico2DPrimitiveCount(D3DPT_TRIANGLESTRIP, 3), 1);
  EXPECT_EQ(Grafico2DPrimitiveCount(D3DPT_TRIANGLEFAN, 5), 3);
  EXPECT_DEATH(Grafico2DPrimitiveCount(D3DPT_TRIANGLESTRIP, 2), "nVert > 2");
  EXPECT_DEATH(Grafico2DPrimitiveCount(D3DPT_TRIANGLELIST, 4), "nVert%3");
}

} // namespace
