// The built program on the sample level: from the view behind the player's
// ship, a script fires the laser at the target ship ahead and takes
// screenshots while the bolt flies. The bolt's orange beam shows between
// the ship and its target, in the middle of the view, where the shot after
// it has gone has none.
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kLaserBeamShots[] = R"(import Olvex

state = {"shot": 0}

def Fire():
    # Slow motion: the shots fall inside the bolt's flight at any frame rate.
    Olvex.SetTimeSpeed(0.1)
    ship = Olvex.GetEntity("PlayerShip")
    ship.Ammo00 = 100.0
    Olvex.SetCallFunc("!LaserFire")
    Olvex.AddParams(ship.Name)
    Olvex.Execute()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.02, Shot, ())

def Shot():
    state["shot"] += 1
    Olvex.ScreenShot("Bolt%d" % state["shot"])
    if state["shot"] == 3:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.4, After, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.03, Shot, ())

def After():
    Olvex.ScreenShot("After")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())

# A slow bolt (0.2 s over the hall) without its impact sparks, seen from
# the ship's camera in a hall where nothing else moves.
Olvex.Set("LaserMinSpeed", 100.0)
Olvex.SetDebrisSys(Olvex.Get("LaserHitFile"), 0)
Olvex.DeleteScheduledFuncs("CycleRenderEffect")
Olvex.DeleteScheduledFuncs("SwayHaze")
for name in ("Hero", "Sample", "HeatHaze", "BurningCrate", "Carrier", "Rider"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
ship = Olvex.GetEntity("PlayerShip")
ship.Pos = (300.0, 150.0, 500.0)  # facing the target through the doorway
ship.UsrControl = -1
Olvex.SetCam(0, "ShipCam")
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Fire, ())
)";

bool BeamOrange(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r >= 150 && g >= r / 3 && g < r && b < g && b < r / 2;
}

TEST(SampleLaserBeamRun, TheBeamShowsOrangeBetweenTheShipAndItsTarget) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Scripts/BeamShots.py"), kLaserBeamShots);
  ProcessResult run =
      RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import BeamShots"}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  int width = 0, height = 0;
  const std::vector<uint32_t> after = DecodePcx(ReadWholeFile(root.File("After.pcx")), width, height);
  ASSERT_EQ(width, 640);
  int best = 0;
  double bestX = 0, bestY = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::vector<uint32_t> shot =
        DecodePcx(ReadWholeFile(root.File("Bolt" + std::to_string(k) + ".pcx")), width, height);
    int count = 0;
    double x = 0, y = 0;
    for (size_t i = 0; i < shot.size() && i < after.size(); ++i) {
      if (!BeamOrange(shot[i]) || BeamOrange(after[i])) continue;
      ++count;
      x += double(i % size_t(width));
      y += double(i / size_t(width));
    }
    if (count > best) {
      best = count;
      bestX = x / count;
      bestY = y / count;
    }
  }
  EXPECT_GT(best, 500) << "the beam is drawn\n" << run.output;
  // The ship flies towards its target, straight ahead of the camera.
  EXPECT_NEAR(bestX, 320, 120) << best;
  EXPECT_NEAR(bestY, 240, 120) << best;
}

} // namespace
