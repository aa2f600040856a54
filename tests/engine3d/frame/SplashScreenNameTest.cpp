/*
 * Checks how GetLoadingScreenName picks a picture from the files on disk, and the exact text of
 * the hardware warning. The names go from general to specific: the default, then a screen for the
 * requested level, then numbered screens for the change from the current level to the requested
 * one.
 */
#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/frame/EngineWindowHooks.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(LoadingScreenName, NumberedScreensNeverRepeatWhileAnotherIsPossible) {
  ScopedTempDir dir;
  EngineHost host;
  host.currentLevel = [] { return "Levels/Menu"; };
  host.requestedLevel = [] { return "Levels/Other"; };
  SetEngineHost(host);
  char name[260];
  GetLoadingScreenName(name, sizeof name);
  EXPECT_STREQ(name, "2D/Loading/Default.dds");
  WriteWholeFile("2D/Loading/Other_00.dds", "x");
  GetLoadingScreenName(name, sizeof name);
  EXPECT_STREQ(name, "2D/Loading/Other_00.dds");
  for (int i = 0; i < 3; ++i) WriteWholeFile("2D/Loading/Menu_Other_0" + std::to_string(i) + ".dds", "x");
  WriteWholeFile("2D/Loading/Menu_Other_04.dds", "x");  // after a gap: not counted
  std::set<std::string> seen;
  std::string previous;
  // Each draw must differ from the one before, and after 40 draws all three numbers must have come
  // up, with 04 left out.
  for (int i = 0; i < 40; ++i) {
    GetLoadingScreenName(name, sizeof name);
    EXPECT_NE(previous, name);
    previous = name;
    seen.insert(name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"2D/Loading/Menu_Other_00.dds", "2D/Loading/Menu_Other_01.dds",
                                         "2D/Loading/Menu_Other_02.dds"}));
  // Puts a default host back so the two level callbacks don't reach later tests.
  SetEngineHost(EngineHost());
}

TEST(HardwareCheck, WarningNamesTheDeviceWhenKnown) {
  std::string text = HardwareWarningText("Some Card 3D");
  EXPECT_EQ(text,
            "Warning: Your graphics card doesn't meet the hardware requirements.\nYou can notice an important "
            "decrement on the quality of the image.\n\nVideo device: Some Card 3D");
  // With an empty device name, the blank line and the device line both drop out.
  EXPECT_EQ(HardwareWarningText(""),
            "Warning: Your graphics card doesn't meet the hardware requirements.\nYou can notice an important "
            "decrement on the quality of the image.\n");
}

} // namespace
