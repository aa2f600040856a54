#include "EngineFixture.h"
#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/screen/EngineFonts.h"

#include <algorithm>

namespace {

bool Bright(uint32_t pixel) { return (pixel & 0xC0C0C0) == 0xC0C0C0; }

// Whether the band of a statistics line placed at y (its glyphs fill the
// rows below y) holds white text on the blue background.
bool TextAt(EngineTest& test, int x, int y, int width = 200) {
  for (int row = y + 1; row < y + 9; ++row)
    for (int col = x; col < x + width; ++col)
      if (Bright(test.Pixel(col, row))) return true;
  return false;
}

using RenderStatsTest = EngineTest;

TEST_F(RenderStatsTest, EachLevelShowsItsLinesWhereThePagePlacesThem) {
  InitEngine3D();
  Motor3D->EscenaGlobal->background = {0x20, 0x40, 0x60, 0xFF, 1.0f};
  struct Page {
    int level;
    std::vector<int> textRows;    // rows of lines the page shows
    std::vector<int> emptyRows;   // rows it leaves alone
  } pages[] = {
      {0, {}, {0, 16, 32, 48, 64, 80, 112, 128, 160}},
      {1, {10}, {32, 64}},
      {2, {0, 16, 32, 48, 64, 80, 120, 140, 160}, {112}},  // with the stencil shadows' counters
      {3, {0, 16, 32, 64}, {48, 80, 112}},
      {4, {0, 16, 32, 64, 160}, {}},  // the graph rises through the other rows
      {5, {0, 16, 64, 112, 128, 144, 288, 310}, {32, 48, 80}},
  };
  for (const Page& p : pages) {
    ScopedGVar<GVarInt, int> level(gvR_ShowInfo, p.level);
    DrawFrame();
    for (int y : p.textRows) EXPECT_TRUE(TextAt(*this, 10, y)) << "level " << p.level << " row " << y;
    for (int y : p.emptyRows) EXPECT_FALSE(TextAt(*this, 10, y)) << "level " << p.level << " row " << y;
  }
}

bool g_printCounters = false;
constexpr int kCounters[8] = {11, 22, 33, 44, 55, 66, 77, 88};

// The game's 2D drawing runs just before the statistics: it gives the frame
// known counters, or prints the line they make itself.
bool SetOrPrintCounters() {
  const int* c = kCounters;
  if (!g_printCounters)
    std::copy(c, c + 8, RenderStats.counters);
  else
    EngineDebugText(2, 10, 16, 0, 0xFFFFFFFF, "tri: %d %d %d %d %d %d %d %d", c[0], c[1], c[2], c[3], c[4], c[5], c[6],
                    c[7]);
  return true;
}

TEST_F(RenderStatsTest, TheCounterLineShowsTheFramesCounters) {
  InitEngine3D();
  Motor3D->EscenaGlobal->background = {0x20, 0x40, 0x60, 0xFF, 1.0f};
  SetEngineCallback(SetOrPrintCounters, 1);
  std::vector<uint32_t> shown, expected;
  {
    ScopedGVar<GVarInt, int> level(gvR_ShowInfo, 2);
    g_printCounters = false;
    DrawFrame();
    for (int y = 17; y < 27; ++y)
      for (int x = 10; x < 400; ++x) shown.push_back(Pixel(x, y));
  }
  g_printCounters = true;
  DrawFrame();
  SetEngineCallback(nullptr, 1);
  for (int y = 17; y < 27; ++y)
    for (int x = 10; x < 400; ++x) expected.push_back(Pixel(x, y));
  EXPECT_EQ(shown, expected);
}

// The collision cache's counters as the profile page shows them: set before
// the statistics, or printed in the same place with the same format.
bool SetOrPrintCacheCounters() {
  if (!g_printCounters) {
    gCollisionQuery.stamp = 4321;
    gCollisionQuery.cacheHits = 17;
    gCollisionQuery.cacheMisses = 5;
    gCollisionQuery.maxTests = 9;
    gCollisionQuery.totalTests = 60;
  } else {
    EngineDebugText(2, 10, 310, 0, 0xFFFFFFFF, "ncomp: %-5d  hit: %-5d  miss: %-5d  peak: %-5d  total: %-5d", 4321, 17, 5,
                    9, 60);
  }
  return true;
}

TEST_F(RenderStatsTest, TheProfilePageShowsTheCollisionCacheAndClearsItsCounts) {
  const CollisionQueryCounters saved = gCollisionQuery;
  InitEngine3D();
  Motor3D->EscenaGlobal->background = {0x20, 0x40, 0x60, 0xFF, 1.0f};
  SetEngineCallback(SetOrPrintCacheCounters, 1);
  std::vector<uint32_t> shown, expected;
  {
    ScopedGVar<GVarInt, int> level(gvR_ShowInfo, 5);
    g_printCounters = false;
    DrawFrame();
    for (int y = 311; y < 321; ++y)
      for (int x = 10; x < 500; ++x) shown.push_back(Pixel(x, y));
  }
  EXPECT_EQ(gCollisionQuery.stamp, 4321u) << "the stamp runs on";
  EXPECT_EQ(gCollisionQuery.cacheHits + gCollisionQuery.cacheMisses + gCollisionQuery.maxTests, 0u);
  EXPECT_EQ(gCollisionQuery.totalTests, 0u);
  g_printCounters = true;
  DrawFrame();
  SetEngineCallback(nullptr, 1);
  g_printCounters = false;
  for (int y = 311; y < 321; ++y)
    for (int x = 10; x < 500; ++x) expected.push_back(Pixel(x, y));
  EXPECT_EQ(shown, expected);
  gCollisionQuery = saved;
}

TEST_F(RenderStatsTest, TheGraphPageDrawsTheFrameTimesAboveItsScale) {
  InitEngine3D();
  Motor3D->EscenaGlobal->background = {0x20, 0x40, 0x60, 0xFF, 1.0f};
  ScopedGVar<GVarInt, int> level(gvR_ShowInfo, 4);
  for (int i = 0; i < 31; ++i) DrawFrame();
  // White bars rise from the origin (10, 460); "x%.1f" stands at (10, 460).
  bool bar = false;
  for (int y = 380; y < 460 && !bar; ++y)
    for (int x = 10; x < 130 && !bar; ++x) bar = Bright(Pixel(x, y));
  EXPECT_TRUE(bar);
  EXPECT_TRUE(TextAt(*this, 10, 460, 60));
  // The level ends with the page's graphic given back before the materials go.
  EndEngine3D();
}

} // namespace
