// The built program on the sample level, run twice with one script on the
// fixed game clock: the walkers crossing the doorway, the player's ship
// thrusting across the first room and the brazier's fire, seen from the
// first room's camera spot. The two runs log the same positions at every
// report, write the same log and take byte-identical screenshots.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kRepeatScene[] = R"(import math
import Olvex

WATCHED = ("Bruno", "Constable", "Courier", "Patroller", "PlayerShip")
state = {"report": 0}

ship = Olvex.GetEntity("PlayerShip")
ship.UsrControl = -1
ship.Pos = (400.0, 170.0, 500.0)  # ahead of the camera, facing the doorway
# The first room's camera spot, looking along the rooms.
camera = Olvex.CreateEntity("RepeatCam", 250, 150, 500, "Cam")
camera.camPos = (250, 150, 500)
camera.camAng = (0, 90, 0)
Olvex.SetCam(0, camera.Name)

def Report():
    state["report"] += 1
    report = state["report"]
    for name in WATCHED:
        entity = Olvex.GetEntity(name)
        if entity is not None:
            x, y, z = entity.Pos
            Olvex.Print("AT %d %.2f %s %.3f %.3f %.3f\n" % (report, Olvex.GetTime(), name, x, y, z))
    # The ship, thrusting, is led round a loop ahead of the camera.
    ship = Olvex.GetEntity("PlayerShip")
    ship.InCtrl_Acc = 1.0
    ship.MovePos = (600.0 + 200.0 * math.cos(report * 0.4), 170.0, 500.0 + 250.0 * math.sin(report * 0.4))
    ship.MoveTime = 0.25
    if report % 8 == 0:
        Olvex.ScreenShot("Repeat%d" % (report // 8))
    if report == 24:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Report, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Report, ())
)";

constexpr int kRepeatShots = 3;

struct SceneRun {
  ScopedTempDir root;
  ProcessResult run;
  std::vector<std::string> positions; // the "AT" lines, in order
  std::vector<std::string> shots;     // the screenshot files' bytes
  std::string log;                    // log.html
};

// The first line where two texts differ, from each ("" when they are equal).
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  while (true) {
    const bool more = static_cast<bool>(std::getline(left, l)), moreToo = static_cast<bool>(std::getline(right, r));
    if (!more && !moreToo) return "";
    if (more != moreToo || l != r) return "'" + l + "' against '" + r + "'";
  }
}

void RunScene(SceneRun& scene) {
  MakeGameRoot(scene.root.Path());
  WriteWholeFile(scene.root.File("Scripts/RepeatScene.py"), kRepeatScene);
  scene.run = RunProgram(scene.root.File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import RepeatScene"},
                         scene.root.Path());
  std::istringstream lines(scene.run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("AT ", 0) == 0) scene.positions.push_back(line);
  for (int k = 1; k <= kRepeatShots; ++k)
    scene.shots.push_back(ReadWholeFile(scene.root.File("Repeat" + std::to_string(k) + ".pcx")));
  scene.log = ReadWholeFile(scene.root.File("log.html"));
}

TEST(SampleRepeatRun, TwoRunsOfOneScriptLogTheSamePositionsAndTakeTheSamePictures) {
  SceneRun first, second;
  RunScene(first);
  RunScene(second);
  for (const SceneRun* scene : {&first, &second}) {
    ASSERT_FALSE(scene->run.timedOut) << scene->run.output;
    ASSERT_EQ(scene->run.exitStatus, 0) << scene->run.output;
  }
  // Every watched character and the ship reported 24 times, and the scene
  // moved: a run that stood still would repeat itself trivially.
  ASSERT_EQ(first.positions.size(), 24u * 5u) << first.run.output;
  std::set<std::string> places; // name and position, without the report's number and time
  for (const std::string& line : first.positions) {
    std::istringstream words(line);
    std::string at, report, time, place, word;
    words >> at >> report >> time;
    while (words >> word) place += word + " ";
    places.insert(place);
  }
  EXPECT_GT(places.size(), first.positions.size() / 2) << "the walkers and the ship move";
  EXPECT_EQ(first.positions, second.positions);
  EXPECT_EQ(FirstDifference(first.log, second.log), "") << "the logs differ";
  for (int k = 0; k < kRepeatShots; ++k) {
    SCOPED_TRACE("Repeat" + std::to_string(k + 1));
    ASSERT_GT(first.shots[k].size(), 1000u);
    EXPECT_TRUE(first.shots[k] == second.shots[k]) << "the screenshots differ";
    if (k > 0) {
      EXPECT_FALSE(first.shots[k] == first.shots[k - 1]) << "the view changes between shots";
    }
  }
}

} // namespace
