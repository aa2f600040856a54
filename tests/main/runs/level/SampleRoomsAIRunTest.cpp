// The built program on the sample level for a minute, once for each sample
// whose AI ships fly there: a script looks at the AI ships and walkers four
// times a second and reports what a player would see go wrong. No AI ship
// leaves the level's box or rises over the walls of the room it flies in
// (both read from the map); the traffic drones are parked when unseen and
// put on a track again; the drone of the go-to sample stops at its last
// goal; the match's ships shoot each other by their groups' orders and none
// waits long on a ship it cannot reach; a ship made outside the rooms is put
// back in them; the walkers that meet in the doorway get through it.
#include "main/SampleLevelRunFixture.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Follows the lines LEVEL, SECTORS and START (the sample's start function,
// module.name) that the test puts first.
const char kWatchRooms[] = R"(import OAI
import Olvex
import SampleAI
import SampleMatch
import SampleSkyGroups
import SampleTraffic
import SampleVehicleAI

WALKERS = ("Alma", "Bruno")
FREEZE_OBJ_NOT_ACCESS = 10
EVERY = 0.25  # seconds between looks
# Made beyond the far wall of the second room, in no sector, with an order.
OUTSIDER, OUTSIDER_AT, OUTSIDER_GOAL = "AIOutsider", (2300.0, 150.0, 500.0), (1500.0, 150.0, 500.0)
seen = {"placed": 0, "parked": 0, "replaced": 0, "stopAt": None, "pastGoal": 0.0, "escapes": 0, "escape": "-"}
active = {}
doorway = {}  # walker: (since when it stands in the doorway, the longest stand)
frozen = {}  # match ship: (since when it waits on a ship it cannot reach, the longest wait)


def AIShips():
    names = [SampleVehicleAI.DRONE, SampleVehicleAI.FIGHTER, SampleTraffic.HOOKER] + list(SampleTraffic.DRONES)
    for group, model, members in SampleSkyGroups.GROUPS:
        names += members
    return names + SampleMatch.ships + ["SkyTraffic%d" % n for n in range(SampleSkyGroups.spawned[0])]


def Escape(p):
    if not all(LEVEL[0][i] <= p[i] <= LEVEL[1][i] for i in range(3)):
        return "left the level"
    for low, high in SECTORS:
        if low[0] <= p[0] <= high[0] and low[2] <= p[2] <= high[2] and p[1] > high[1]:
            return "rose over the walls"
    return None


def During(table, name, now, on):
    since, longest = table.get(name, (None, 0.0))
    since = (now if since is None else since) if on else None
    table[name] = (since, max(longest, now - since) if on else longest)


def Watch():
    now = Olvex.GetTime()
    for name in AIShips():
        ship = Olvex.GetEntity(name)
        why = Escape(ship.Pos) if ship is not None and ship.Active != 0 else None
        if why:
            seen["escapes"] += 1
            if seen["escape"] == "-":
                seen["escape"] = "%s %s at %.0f %.0f %.0f, %.1f s" % ((name, why) + tuple(ship.Pos) + (now,))
    for name in SampleTraffic.DRONES:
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
    drone = Olvex.GetEntity(SampleVehicleAI.DRONE)
    if drone is not None and SampleVehicleAI.legs.get(SampleVehicleAI.DRONE, 0) > SampleVehicleAI.LEGS:
        goal = SampleVehicleAI.ROOMS[SampleVehicleAI.LEGS % 2]
        distance = sum((a - b) ** 2 for a, b in zip(drone.Pos, goal)) ** 0.5
        if seen["stopAt"] is None:
            seen["stopAt"] = now
        seen["pastGoal"] = max(seen["pastGoal"], distance)
    for name in WALKERS:
        walker = Olvex.GetEntity(name)
        if walker is not None:
            x, y, z = walker.Pos
            During(doorway, name, now, 900 <= x <= 1100 and 380 <= z <= 620)
    for name in SampleMatch.ships:
        During(frozen, name, now, OAI.GetStateVehicle(name) == FREEZE_OBJ_NOT_ACCESS)
    Olvex.AddScheduledFunc(now + EVERY, Watch, ())


def MakeOutsider():
    ship = Olvex.CreateEntity(OUTSIDER, OUTSIDER_AT[0], OUTSIDER_AT[1], OUTSIDER_AT[2], "Car")
    ship.SetModel("S")
    ship.WRadius = ship.VRadius = 40.0
    SampleAI.RoomShip(ship)
    OAI.EnableAIVehicle(OUTSIDER, 1, *SampleVehicleAI.BEHAVIOUR)
    OAI.SetStateVehicle(1, OUTSIDER, OUTSIDER_GOAL[0], OUTSIDER_GOAL[1], OUTSIDER_GOAL[2], 60.0, 0, 0.6, 20.0, 20.0, 1)


def Report():
    Olvex.Print("CHECK escapes = %d %s\n" % (seen["escapes"], seen["escape"]))
    Olvex.Print("CHECK traffic = %d %d %d\n" % (seen["placed"], seen["parked"], seen["replaced"]))
    Olvex.Print("CHECK drone = %.1f %.0f\n" % (seen["stopAt"] or -1.0, seen["pastGoal"]))
    lost = sum(SampleMatch.LIFE - Olvex.GetEntity(n).Life for n in SampleMatch.ships if Olvex.GetEntity(n))
    waits = [longest for _, longest in frozen.values()]
    Olvex.Print("CHECK match = %d %.1f\n" % (lost, max(waits or [0.0])))
    Olvex.Print("CHECK doorway = %.1f\n" % max([longest for _, longest in doorway.values()] or [0.0]))
    p = Olvex.GetEntity(OUTSIDER).Pos
    inside = any(all(low[i] <= p[i] <= high[i] for i in range(3)) for low, high in SECTORS)
    Olvex.Print("CHECK outsider = %d %d at %.0f %.0f %.0f\n" % ((inside, OAI.GetStateVehicle(OUTSIDER)) + tuple(p)))
    Olvex.Exit()


# As the menu's Match button (without its page), or a run line.
module, function = START.split(".")
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, getattr(globals()[module], function), ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 50.0, MakeOutsider, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + EVERY, Watch, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 60.0, Report, ())
)";

std::string PyPoint(const Vector3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
  return text;
}

// The sample map's box and its sectors' boxes, as the game loads them, in
// the Python lines LEVEL and SECTORS.
std::string MapShape() {
  ScopedTempDir dir;
  std::filesystem::copy(std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels", dir.File("Levels"),
                        std::filesystem::copy_options::recursive);
  OpenPackFile("Data", "", 0);
  gMundo = new CMundo;
  gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
  float box[6];
  GetWorldFloorBox(box);
  std::string shape = "LEVEL = (" + PyPoint(Vector3{box[0], box[1], box[2]}) + ", " +
                      PyPoint(Vector3{box[3], box[4], box[5]}) + ")\nSECTORS = (";
  for (int i = 0; i < GetSectorCount(); ++i)
    if (Zonas[i]->hasBox) shape += "(" + PyPoint(Zonas[i]->box.min) + ", " + PyPoint(Zonas[i]->box.max) + "), ";
  delete gMundo;
  gMundo = nullptr;
  DeleteSectors();
  ClosePacks();
  return shape + ")\n";
}

// The samples whose AI ships fly in the level, each started a second into a
// run of the level (whose own samples fly their ships as well).
struct AISample {
  const char* start;
};
constexpr AISample kAISamples[] = {{"SampleMatch.Start"}, {"SampleSkyGroups.Start"}};

class AIShipsRun : public SampleLevelRunFixture {
protected:
  // A minute of play at ten frames a second, a third of the drawing of the
  // usual clock: the ships and walkers step at their own rates all the same.
  static void RunSample(const AISample& sample) {
    const std::string shape = MapShape();
    MakeRoot("WatchRooms", shape + "START = \"" + sample.start + "\"\n" + kWatchRooms);
    run_ = new ProcessResult(RunProgramActing(root_->File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import WatchRooms"},
                                              root_->Path(), {FixedClockSetting(10)}, "", [] {}, ""));
  }
  static void ExpectNoShipEscaped() {
    int escapes = -1;
    ASSERT_EQ(std::sscanf(Reported("escapes").c_str(), "%d", &escapes), 1) << run_->output;
    EXPECT_EQ(escapes, 0) << "no AI ship leaves the level or rises over its room's walls: " << Reported("escapes");
    EXPECT_EQ(run_->output.find("Traceback"), std::string::npos) << run_->output;
  }
};

class SampleRoomsAIRun : public AIShipsRun {
protected:
  static void SetUpTestSuite() { RunSample(kAISamples[0]); }
};

class SampleSkyGroupsAIRun : public AIShipsRun {
protected:
  static void SetUpTestSuite() { RunSample(kAISamples[1]); }
};

TEST_F(SampleRoomsAIRun, NoAIShipLeavesTheRooms) { ExpectNoShipEscaped(); }

TEST_F(SampleSkyGroupsAIRun, NoAIShipLeavesTheRooms) { ExpectNoShipEscaped(); }

TEST_F(SampleRoomsAIRun, AShipMadeOutsideTheRoomsIsPutBackInThem) {
  int inside = -1, state = -1;
  ASSERT_EQ(std::sscanf(Reported("outsider").c_str(), "%d %d", &inside, &state), 2) << run_->output;
  EXPECT_EQ(inside, 1) << "in a room: " << Reported("outsider") << "\n" << run_->output;
  EXPECT_NE(state, 15) << "not frozen lost";
}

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
  int lost = -1;
  float longestWait = -1;
  ASSERT_EQ(std::sscanf(Reported("match").c_str(), "%d %f", &lost, &longestWait), 2) << run_->output;
  EXPECT_GT(lost, 0) << "the match's ships lose life\n" << run_->output;
  EXPECT_LT(longestWait, 3) << "no ship waits long on a ship it cannot reach\n" << run_->output;
}

TEST_F(SampleRoomsAIRun, WalkersGetThroughTheDoorway) {
  const std::string& log = run_->output;
  EXPECT_NE(log.find("SampleWalkerAI: Alma reached the second room"), std::string::npos) << log;
  EXPECT_NE(log.find("SampleWalkerAI: Bruno reached the first room"), std::string::npos);
  float longest = -1;
  ASSERT_EQ(std::sscanf(Reported("doorway").c_str(), "%f", &longest), 1);
  EXPECT_LT(longest, 10) << "no walker stands in the doorway for long\n" << log;
  EXPECT_EQ(log.find("asked for a route without a loaded"), std::string::npos) << "the graphs load first";
}

} // namespace
