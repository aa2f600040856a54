#include "game/ai/AIGlobals.h"
#include "game/ai/PathGraphFile.h"
#include "game/world/WorldGVars.h"
#include "pyinterface/ScriptFixture.h"

#include <sys/stat.h>

namespace {

// The level's interpreter over a level folder "Level" whose graph has two
// linked points; the AI objects the module makes are deleted afterwards.
class OAIModule : public ScriptFixture {
protected:
  void SetUp() override {
    savedOutdoor = gvIsMapOutDoor.value;
    mkdir(dir.File("Level").c_str(), 0755);
    mkdir(dir.File("Level/AI").c_str(), 0755);
    const std::vector<PathGraphRecord> graph = {{Vector3{100, 0, 0}, {Vector3{200, 0, 0}}},
                                                {Vector3{200, 0, 0}, {Vector3{100, 0, 0}}}};
    ASSERT_TRUE(WriteFileReplacing(dir.File("Level/AI/PathAI.pth").c_str(), EncodePathGraphFile(graph)));
    ScriptFixture::SetUp();
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    for (AIOwnedObject** global : {&NodesWorld, &AStar, &VehicleGroup}) {
      delete *global;
      *global = nullptr;
    }
    gvIsMapOutDoor = savedOutdoor;
  }
  int savedOutdoor = 1;
};

TEST_F(OAIModule, TheLevelGraphAnswersOnlyAfterIniAI) {
  Run("import OAI");
  EXPECT_EQ(Eval("OAI.GetRandomVisibilityPoint()"), "None");
  EXPECT_EQ(Eval("OAI.InitVehicleRace()"), "None");
  EXPECT_TRUE(log.Contains("needs OAI.IniAI first"));

  Run("OAI.IniAI('Level', 0)");
  EXPECT_EQ(gvIsMapOutDoor.value, 0);
  const std::string p = Eval("OAI.GetRandomVisibilityPoint()");
  EXPECT_TRUE(p == "(100.0, 0.0, 0.0)" || p == "(200.0, 0.0, 0.0)") << p;
  EXPECT_EQ(Eval("OAI.GetNextRacePoint((0, 0, 0), 150, 300)"), "(200.0, 0.0, 0.0)");
  EXPECT_EQ(Eval("OAI.AddVehicleRace('Nobody')"), "None");
  EXPECT_EQ(Eval("OAI.GetNextRacePoint(1, 2)"), "<error>");
}

} // namespace
