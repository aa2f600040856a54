// The built program on the sample level: a script fires the Vulcan, the
// Devastator, the Tesla and the ATPC of the player's ship in turn at the
// target ship in the second room, each chosen through the ship's weapon
// manager so that its hits are replayed as the weapon's own, and takes a
// screenshot just after each volley from a camera in that room. The log
// shows the target's life falling with every weapon; the Vulcan's hit and
// the Devastator's blast brighten the view around the target.
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kGunShots[] = R"(import Olvex

GUNS = (("Vulcan", 1, 4), ("Devastator", 2, 4), ("Tesla", 3, 4), ("ATPC", 4, 1))


def Life():
    target = Olvex.GetEntity("LaserTarget")
    return target.Life if target is not None else -1


def Call(name, event):
    if name != "ATPC":
        Olvex.SetCallFunc("!%s%s" % (name, event))
        Olvex.AddParams("PlayerShip")
        Olvex.Execute()


def Select(i):
    if i == len(GUNS):
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    name, index, shots = GUNS[i]
    # The target back in place, still, for every weapon.
    target = Olvex.GetEntity("LaserTarget")
    target.Pos = (1400.0, 150.0, 500.0)
    target.Vel = (0.0, 0.0, 0.0)
    Olvex.GetEntity("PlayerShip").AcWeap = index
    Call(name, "Press")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Fire, (i,))


def Fire(i):
    name, index, shots = GUNS[i]
    ship = Olvex.GetEntity("PlayerShip")
    Olvex.Print("GUN %s active %d, target life %d\n" % (name, ship.iWeap, Life()))
    # Slow motion: the screenshot falls inside the shown hit.
    Olvex.SetTimeSpeed(0.1)
    for k in range(shots):
        ship.FireStamp = 0.0
        Olvex.SetCallFunc("!%sFire" % name)
        Olvex.AddParams(ship.Name)
        Olvex.Execute()
    Olvex.Print("GUN %s hit '%s'\n" % (name, ship.Hit_Target))
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.08, Shot, (i,))


def Shot(i):
    name = GUNS[i][0]
    Olvex.ScreenShot(name)
    Olvex.Print("GUN %s done, target life %d\n" % (name, Life()))
    Call(name, "Release")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Select, (i + 1,))


def Before():
    Olvex.ScreenShot("Before")
    Select(0)


Olvex.DeleteScheduledFuncs("CycleRenderEffect")
Olvex.DeleteScheduledFuncs("SwayHaze")
for name in ("Hero", "Sample", "HeatHaze", "BurningCrate", "Carrier", "Rider", "ShipCam"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
# Without its follow camera the ship's guns aim along its nose, through the
# doorway at the target. The view stands in the target's room.
ship = Olvex.GetEntity("PlayerShip")
ship.Pos = (300.0, 150.0, 500.0)
ship.UsrControl = -1
view = Olvex.CreateEntity("GunView", 1900.0, 260.0, 900.0, "Cam")
view.camAng = (8.0, -128.7, 0.0)
Olvex.SetCam(0, "GunView")
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Before, ())
)";

// Pixels of the shot clearly brighter than the view before, near the
// target (which the camera sees right of the middle).
int Brightened(const std::vector<uint32_t>& before, const std::vector<uint32_t>& shot, int width) {
  int count = 0;
  for (size_t i = 0; i < shot.size() && i < before.size(); ++i) {
    const int x = static_cast<int>(i % size_t(width)), y = static_cast<int>(i / size_t(width));
    if (x < 240 || x > 540 || y < 120 || y > 360) continue;
    auto sum = [](uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    count += sum(shot[i]) > sum(before[i]) + 60;
  }
  return count;
}

TEST(SampleGunsRun, EachGunTakesLifeAndTheirHitsShow) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Scripts/GunShots.py"), kGunShots);
  ProcessResult run =
      RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import GunShots"}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find("SampleGuns: PlayerShip carries"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("no native callback"), std::string::npos) << run.output;

  std::map<std::string, std::pair<int, int>> lives;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    char name[32];
    int life;
    if (std::sscanf(line.c_str(), "GUN %31s active %*d, target life %d", name, &life) == 2) lives[name].first = life;
    if (std::sscanf(line.c_str(), "GUN %31s done, target life %d", name, &life) == 2) lives[name].second = life;
  }
  for (const char* gun : {"Vulcan", "Devastator", "Tesla", "ATPC"}) {
    ASSERT_TRUE(lives.count(gun)) << gun << "\n" << run.output;
    EXPECT_LT(lives[gun].second, lives[gun].first) << gun << " takes life\n" << run.output;
  }

  int width = 0, height = 0;
  const std::vector<uint32_t> before = DecodePcx(ReadWholeFile(root.File("Before.pcx")), width, height);
  ASSERT_EQ(width, 640);
  const std::vector<uint32_t> vulcan = DecodePcx(ReadWholeFile(root.File("Vulcan.pcx")), width, height);
  const std::vector<uint32_t> devastator = DecodePcx(ReadWholeFile(root.File("Devastator.pcx")), width, height);
  EXPECT_GT(Brightened(before, vulcan, width), 60) << "the Vulcan's hit flashes on the target";
  EXPECT_GT(Brightened(before, devastator, width), 20000) << "the Devastator's blast fills the view";
}

} // namespace
