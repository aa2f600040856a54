/*
 * Checks the 256-entry gamma ramps that BuildGammaRamp fills from a GammaSettings, with no device
 * involved.
 */
#include "game/engine3d/render/RenderGamma.h"
#include "platform/device/D3DTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderGamma, TablesMatchTheBrightnessFormula) {
  struct Entry {
    int index;
    WORD value;
  };
  struct Case {
    GammaSettings settings;
    std::vector<Entry> entries;
  };
  GammaSettings gamma2, doubled, half, greenHalf;
  gamma2.gamma = 2.0f;
  doubled.gamma2x = true;
  half.gamma = 0.5f;
  greenHalf.scaleGreen = 0.5f;
  // Each value is a level from 0 to 255 times 257. At gamma 2, entry 9 gives sqrt(9 / 256) * 256 =
  // 48, and 48 * 257 = 12336. Doubling entry 128 would pass 255, so it stops at 65535.
  const Case cases[] = {
      // Black floor 8: entries 0 to 8 share the value of entry 8.
      {gamma2, {{0, 11565}, {8, 11565}, {9, 12336}, {255, 65535}}},
      {doubled, {{0, 0}, {1, 514}, {127, 65278}, {128, 65535}, {255, 65535}}},
      {half, {{0, 0}, {128, 16448}, {255, 65278}}},
      {GammaSettings(), {{0, 0}, {1, 257}, {128, 32896}, {255, 65535}}},
  };
  for (const Case& c : cases) {
    D3DGAMMARAMP ramp;
    BuildGammaRamp(c.settings, ramp);
    for (const Entry& e : c.entries) {
      EXPECT_EQ(ramp.red[e.index], e.value) << "gamma " << c.settings.gamma << " entry " << e.index;
      EXPECT_EQ(ramp.blue[e.index], e.value);
    }
  }
  D3DGAMMARAMP ramp;
  BuildGammaRamp(greenHalf, ramp);
  EXPECT_EQ(ramp.red[255], 65535);
  EXPECT_EQ(ramp.green[255], 32639); // (65280 * 0.5 / 256) * 257
}

TEST(RenderGamma, UnusableGammaKeepsTheNeutralRamp) {
  for (float g : {0.0f, -1.0f}) {
    GammaSettings s;
    s.gamma = g;
    // The scale of 3 must not show either: entry 100 stays 25700.
    s.scale = 3.0f;
    D3DGAMMARAMP ramp;
    BuildGammaRamp(s, ramp);
    for (int i : {0, 100, 255}) EXPECT_EQ(ramp.red[i], i * 257);
  }
}

} // namespace
