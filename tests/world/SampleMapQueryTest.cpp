// The script's line and sphere tests on the sample map: the map's floor and
// walls first, then the entities of the mask through the collision grid.
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"
#include "pyinterface/ScriptFixture.h"
#include "world/WorldFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The sample map: two rooms of 1000 x 1000 side by side along x from the
// origin, floor at y = 0, walls 300 high; the wall between them at x = 1000
// has a doorway over z = 425 .. 575 up to y = 200.
class SampleMapQueryTest : public ScriptFixture {
protected:
  void SetUp() override {
    const std::string levels = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels";
    std::filesystem::copy(levels, dir.File("Levels"), std::filesystem::copy_options::recursive);
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    ScriptFixture::SetUp();  // the world's grid covers the map
    Run("import Olvex");
    new Ball("Behind", Vector3{500, 150, -300});  // outside room A, behind its wall z = 0
    new Ball("Inside", Vector3{500, 150, 700});   // in the open air of room A
    new Ball("Ship", Vector3{1500, 100, 500}, 100, CMASK_VEHICLE);  // in room B, seen through the doorway
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    delete gMundo;
    gMundo = nullptr;
    DeleteSectors();  // the map's, built with its floor
    ClosePacks();
  }
};

TEST_F(SampleMapQueryTest, LinesMeetTheMapBeforeTheEntitiesOfTheMask) {
  struct Case {
    const char* call;
    const char* answer;
  } cases[] = {
      {"((500, 150, 500), (500, 150, -500), 'L')", "((500.0, 150.0, 0.0), '')"},  // the wall hides "Behind"
      {"((500, 150, 300), (500, 150, 900), 'L')", "((500.0, 150.0, 600.0), 'Inside')"},
      {"((500, 150, 300), (500, 150, 900), 'V')", "None"},
      {"((500, 150, 300), (500, 150, 900), '')", "None"},
      {"((200, 100, 500), (1800, 100, 500), 'V')", "((1400.0, 100.0, 500.0), 'Ship')"},  // through the doorway
      {"((200, 100, 500), (1800, 100, 500), 'L')", "None"},
      {"((200, 250, 500), (1800, 250, 500), 'V')", "((1000.0, 250.0, 500.0), '')"},  // above the doorway
      {"((500, 150, 500), (500, -100, 500), 'VWILR')", "((500.0, 0.0, 500.0), '')"},  // down to the floor
      {"((500, 150, -100), (500, 150, -900), 'L')", "((500.0, 150.0, -200.0), 'Behind')"},  // outside the map
  };
  // The hit point to 1/100 unit.
  const std::string rounded = "(lambda r: r and (tuple(round(v, 2) + 0.0 for v in r[0]), r[1]))(Olvex.TestLine";
  for (const Case& c : cases) EXPECT_EQ(Eval(rounded + c.call + ")"), c.answer) << c.call;
}

TEST_F(SampleMapQueryTest, SpheresTouchTheFloorWallsAndEntitiesOfTheMask) {
  struct Case {
    const char* call;
    const char* answer;
  } cases[] = {
      {"(500, 150, 700, 50, 'L')", "'Inside'"},
      {"(500, 150, 700, 50, 'L', 'Inside')", "None"},  // the asker is not met; nothing else is there
      {"(500, 150, 700, 50, 'V')", "None"},
      {"(500, 30, 700, 50, 'L', 'Inside')", "''"},   // on the floor
      {"(500, 150, 30, 50, 'VWILR')", "''"},         // at the wall z = 0
      {"(1000, 100, 500, 50, 'VWILR')", "None"},     // in the doorway
      {"(1000, 100, 300, 50, 'VWILR')", "''"},       // beside it, in the wall
      {"(500, 150, -300, 50, 'L')", "'Behind'"},
      {"(500, 150, -300, 50, 'LV', 'Nobody')", "'Behind'"},  // an unknown asker is no asker
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string("Olvex.TestSphere") + c.call), c.answer) << c.call;

  // A sphere call reaches through walls only when told to ignore the map.
  Run("met = []");
  Run("def Met(name):\n  met.append(name)\n");
  EXPECT_EQ(Eval("(Olvex.SphereCall((500, 150, 200), 600, 'L', '__main__.Met', 0), sorted(met))"), "(1, ['Inside'])");
  Run("met = []");
  EXPECT_EQ(Eval("(Olvex.SphereCall(500, 150, 200, 600, 'L', '__main__.Met'), sorted(met))"), "(1, ['Behind', 'Inside'])");
}

// Numbers that are no place, against the map and entities standing at such places.
TEST_F(SampleMapQueryTest, BadNumbersFromScriptsAnswerWithoutHarm) {
  Run("bad = [float('nan'), float('inf'), -float('inf'), 1e38, -1e38, 1e300]");
  Run("for v in bad:\n  _ = Olvex.CreateEntity('Lost', v, -v, v, 'Obj')\n");
  Run("for v in bad:\n"
      "  for p in ((v, 150, 500), (500, v, 500), (v, v, v)):\n"
      "    _ = Olvex.TestLine(p, (500, 150, 500), 'VWILR'), Olvex.TestLine((500, 150, 500), p, 'VWILR')\n"
      "    _ = Olvex.TestSphere(p[0], p[1], p[2], 50, 'VWILR'), Olvex.TestSphere(500, 150, 500, v, 'VWILR')\n"
      "    Olvex.SphereCall(p, v, 'VWILR', 'Olvex.Print', 0)\n");
  EXPECT_EQ(Eval("Olvex.TestLine((500, 150, 300), (500, 150, 900), 'L')[1]"), "'Inside'") << "the grid still answers";
  g_World->Update(0.1f);
  EXPECT_EQ(Eval("Olvex.TestSphere(500, 150, -300, 50, 'L')"), "'Behind'");
}

} // namespace
