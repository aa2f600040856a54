// The built program on the sample data: the level's map is on its first
// pictures, drawn from the lit map file with its textures.
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgb8 {
  int r, g, b;
};

Rgb8 At(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  const uint32_t p = pixels[size_t(y) * width + x];
  return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// The floor's tiles are light and dark grey; the walls' bricks red with
// lighter mortar, reddish wherever the texture is filtered.
bool FloorTile(Rgb8 c) { return c.r > 60 && std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; }
bool Reddish(Rgb8 c) { return c.r > c.g + 15 && c.r > c.b + 25; }
bool Brick(Rgb8 c) { return c.r > c.g + 50 && c.r > c.b + 60; }
// Mortar lines, thin at a distance, lighten the red of the bricks.
bool MortarTinted(Rgb8 c) { return c.g * 2 > c.r; }
bool SkyBlue(Rgb8 c) { return c.b > c.r + 30 && c.b > 120; }

TEST(SampleLevelPicture, EarlyFrameShowsTheTexturedMap) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // The shot is taken once the level runs; the exit waits for its file.
  ProcessResult run = RunProgram(
      root.File("bin/Olvex"),
      {"-FullScreen:0", "-debug:3", "-PythonExecute:import Olvex;Olvex.AddScheduledFunc(0,Olvex.ScreenShot,('map',));"
                        "Olvex.AddScheduledFunc(0.2,Olvex.Exit,())"},
      root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  const std::string log = ReadWholeFile(root.File("log.html"));
  EXPECT_NE(log.find("EMI: List count: 8"), std::string::npos) << "drawn from the lit map file\n" << log;
  EXPECT_EQ(log.find("No hay iluminaci"), std::string::npos) << log;

  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = DecodePcx(ReadWholeFile(root.File("map.pcx")), width, height);
  ASSERT_GT(width, 100);
  ASSERT_GT(height, 100);
  // The camera stands in the first room looking through the doorway: the
  // floor fills the bottom (the lamps' pools tint some of it), the far wall
  // the middle, the side wall the right, the sky the top.
  int floor = 0, sky = 0, samples = 0;
  for (int x = 8; x < width; x += width / 16, ++samples) {
    floor += FloorTile(At(pixels, width, x, height - 10));
    sky += SkyBlue(At(pixels, width, x, 10));
  }
  EXPECT_GE(floor, samples / 2) << "floor tiles along the bottom";
  EXPECT_EQ(sky, samples) << "the sky above the walls";
  int farWall = 0, rightWall = 0, bricks = 0, mortar = 0, rows = 0;
  for (int y = 2 * height / 5; y < 11 * height / 20; ++y, ++rows) {
    farWall += Reddish(At(pixels, width, 3 * width / 4, y));
    rightWall += Reddish(At(pixels, width, width - 5, y));
    bricks += Brick(At(pixels, width, 3 * width / 4, y));
    mortar += MortarTinted(At(pixels, width, 3 * width / 4, y));
  }
  EXPECT_GT(farWall, rows * 9 / 10) << "the far wall";
  EXPECT_GT(rightWall, rows * 9 / 10) << "wall at the right";
  // Textures, not flat colours: the wall has bricks and mortar, the floor
  // changes between light and dark tiles along a row.
  EXPECT_GT(bricks, rows / 3);
  EXPECT_GT(mortar, rows / 10) << "and mortar";
  EXPECT_LT(mortar, rows * 3 / 4);
  // (Along a row beyond the lamp's bright pool at the bottom.)
  int changes = 0, last = -1;
  for (int x = 0; x < width; ++x) {
    const int r = At(pixels, width, x, 3 * height / 4).r;
    const int shade = r > 125 ? 1 : r < 105 ? 0 : last;
    if (last >= 0 && shade != last) ++changes;
    last = shade;
  }
  EXPECT_GT(changes, 8) << "floor checks";
}

} // namespace
