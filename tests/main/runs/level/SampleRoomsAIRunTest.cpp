// The built program on the sample level for a minute with every AI sample
// running and the capture-the-flag match started at once: a script looks at
// the AI ships and walkers twice a second and reports what a player would
// see go wrong. The traffic drones are parked when unseen and put on a
// track again; the drone of the go-to sample stops at its last goal; the
// match's ships shoot each other by their groups' orders; the walkers that
// meet in the doorway get through it.
#include "main/SampleLevelRunFixture.h"

#include <cstdio>
#include <string>

namespace {

const char kWatchRooms[] = R"(import OAI
import Olvex
import SampleMatch
import SampleVehicleAI

DRONES = ("AITraffic1", "AITraffic2", "AITraffic3")
WALKERS = ("Alma", "Bruno")
FREEZE_OBJ_NOT_ACCESS = 10
seen = {"placed": 0, "parked": 0, "replaced": 0, "stopAt": None, "pastGoal": 0.0}
active = {}
doorway = {}  # walker: (since when it stands in the doorway, the longest stand)


def Watch():
    now = Olvex.GetTime()
    for name in DRONES:
        drone = Olvex.GetEntity(name)
        if drone is None:
            continue
        on = drone.Active != 0
        if on and not active.get(name, False):
            seen["placed"] += 1
            if seen["parked"] > 0:
                seen["replaced"] += 1
        if active.get(name, False) and not on:
            seen["parked"] += 1
        active[name] = on
    drone = Olvex.GetEntity("AIDrone")
    if drone is not None and SampleVehicleAI.legs.get("AIDrone", 0) > SampleVehicleAI.LEGS:
        goal = SampleVehicleAI.ROOMS[SampleVehicleAI.LEGS % 2]
        distance = sum((a - b) ** 2 for a, b in zip(drone.Pos, goal)) ** 0.5
        if seen["stopAt"] is None:
            seen["stopAt"] = now
        seen["pastGoal"] = max(seen["pastGoal"], distance)
    for name in WALKERS:
        walker = Olvex.GetEntity(name)
        if walker is None:
            continue
        x, y, z = walker.Pos
        since, longest = doorway.get(name, (None, 0.0))
        if 900 <= x <= 1100 and 380 <= z <= 620:
            since = now if since is None else since
            longest = max(longest, now - since)
        else:
            since = None
        doorway[name] = (since, longest)
    Olvex.AddScheduledFunc(now + 0.5, Watch, ())


def Report():
    Olvex.Print("CHECK traffic = %d %d %d\n" % (seen["placed"], seen["parked"], seen["replaced"]))
    Olvex.Print("CHECK drone = %.1f %.0f\n" % (seen["stopAt"] or -1.0, seen["pastGoal"]))
    lost = sum(SampleMatch.LIFE - Olvex.GetEntity(n).Life for n in SampleMatch.ships if Olvex.GetEntity(n))
    # A pilot that cannot reach the player's parked ship waits frozen on it,
    # as pilots do; the match's own ships must never freeze on each other.
    frozen = [n for n in SampleMatch.ships if OAI.GetStateVehicle(n) == FREEZE_OBJ_NOT_ACCESS
              and Olvex.GetEntity(n).AI_Target in SampleMatch.ships]
    Olvex.Print("CHECK match = %d %d\n" % (lost, len(frozen)))
    Olvex.Print("CHECK doorway = %.1f\n" % max([longest for _, longest in doorway.values()] or [0.0]))
    Olvex.Exit()


# As the menu's Match button, without its page.
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, SampleMatch.Start, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Watch, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 60.0, Report, ())
)";

class SampleRoomsAIRun : public SampleLevelRunFixture {
protected:
  // A minute of play at ten frames a second, a third of the drawing of the
  // usual clock: the ships and walkers step at their own rates all the same.
  static void SetUpTestSuite() {
    MakeRoot("WatchRooms", kWatchRooms);
    run_ = new ProcessResult(RunProgramActing(root_->File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import WatchRooms"},
                                              root_->Path(), {FixedClockSetting(10)}, "", [] {}, ""));
  }
};

TEST_F(SampleRoomsAIRun, TrafficDronesAreParkedUnseenAndPutOnATrackAgain) {
  int placed = 0, parked = 0, replaced = 0;
  ASSERT_EQ(std::sscanf(Reported("traffic").c_str(), "%d %d %d", &placed, &parked, &replaced), 3) << run_->output;
  EXPECT_GT(placed, 0) << "a drone was put on a track";
  EXPECT_GT(parked, 0) << "a drone out of view or at the end of its track was parked";
  EXPECT_GT(replaced, 0) << "a drone was put on a track again after one was parked";
}

TEST_F(SampleRoomsAIRun, TheGoToDroneStopsAtItsLastGoal) {
  float stopAt = 0, pastGoal = 0;
  ASSERT_EQ(std::sscanf(Reported("drone").c_str(), "%f %f", &stopAt, &pastGoal), 2) << run_->output;
  EXPECT_GT(stopAt, 0) << "the drone flew all its legs\n" << run_->output;
  EXPECT_LT(stopAt, 50) << "with time left to watch it hover";
  EXPECT_LT(pastGoal, 5 * 60) << "it stays within a few arrival radii of its goal\n" << run_->output;
}

TEST_F(SampleRoomsAIRun, TheMatchFightsByItsGroups) {
  int lost = -1, frozen = -1;
  ASSERT_EQ(std::sscanf(Reported("match").c_str(), "%d %d", &lost, &frozen), 2) << run_->output;
  EXPECT_GT(lost, 0) << "the match's ships lose life\n" << run_->output;
  EXPECT_EQ(frozen, 0) << "no ship ends frozen on a match ship it cannot reach\n" << run_->output;
}

TEST_F(SampleRoomsAIRun, WalkersGetThroughTheDoorway) {
  const std::string& log = run_->output;
  EXPECT_NE(log.find("SampleWalkerAI: Alma reached the second room"), std::string::npos) << log;
  EXPECT_NE(log.find("SampleWalkerAI: Bruno reached the first room"), std::string::npos);
  float longest = -1;
  ASSERT_EQ(std::sscanf(Reported("doorway").c_str(), "%f", &longest), 1);
  EXPECT_LT(longest, 10) << "no walker stands in the doorway for long";
  EXPECT_EQ(log.find("asked for a route without a loaded"), std::string::npos) << "the graphs load first";
}

} // namespace
