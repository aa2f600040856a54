/*
 * Exercises the OAI script functions on a tiny level written to disk: its path graph, its ships
 * with AI, and the analyses that report on it. The fixture writes the graph file before the
 * interpreter starts, and OAI.IniAI then loads it; graph queries made earlier answer None and log
 * that IniAI is needed. Ships become agents through EnableAIVehicle and take state orders
 * afterwards. The AI objects sit in globals that outlive a test, so TearDown has to delete them.
 */
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/entities/Vehicle/Car.h"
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
    // mkdir makes one level at a time, so Level must exist before Level/AI.
    mkdir(dir.File("Level/AI").c_str(), 0755);
    // A record holds a point and the points it links to. The link is written from both ends, so it
    // can be followed either way.
    const std::vector<PathGraphRecord> graph = {{Vector3{100, 0, 0}, {Vector3{200, 0, 0}}},
                                                {Vector3{200, 0, 0}, {Vector3{100, 0, 0}}}};
    // A failed ASSERT returns from SetUp, so no test body runs against a level without its graph.
    ASSERT_TRUE(WriteFileReplacing(dir.File("Level/AI/PathAI.pth").c_str(), EncodePathGraphFile(graph)));
    ScriptFixture::SetUp();
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    // The loop goes over the addresses of the globals so that each can be set to null after its
    // delete; otherwise the next test would find a dangling pointer. Deleting a null pointer does
    // nothing, so a test that never called IniAI passes through here as well.
    for (AIOwnedObject** global :
         {&NodesWorld, &NodesWorld2D, &NodesTraffic, &NodesTrafficInDoor, &AStar, &AStar2D, &VehicleGroup, &CharGroup}) {
      delete *global;
      *global = nullptr;
    }
    // IniAI writes its second argument into this variable, so the value from before the test is
    // put back.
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
  // The pick is random, so either of the graph's two points is a right answer.
  const std::string p = Eval("OAI.GetRandomVisibilityPoint()");
  EXPECT_TRUE(p == "(100.0, 0.0, 0.0)" || p == "(200.0, 0.0, 0.0)") << p;
  // Seen from the origin the points lie 100 and 200 away, and only the second falls between 150
  // and 300, which makes this answer certain.
  EXPECT_EQ(Eval("OAI.GetNextRacePoint((0, 0, 0), 150, 300)"), "(200.0, 0.0, 0.0)");
  EXPECT_EQ(Eval("OAI.AddVehicleRace('Nobody')"), "None");
  EXPECT_EQ(Eval("OAI.GetNextRacePoint(1, 2)"), "<error>");
}

TEST_F(OAIModule, BuildGraphRebuildsTheLevelGraphOrKeepsIt) {
  Run("import OAI");
  EXPECT_EQ(Eval("OAI.BuildGraph(0, 100, 100, 100)"), "None");
  EXPECT_TRUE(log.Contains("OAI.BuildGraph needs OAI.IniAI first"));
  Run("OAI.IniAI('Level', 0)");
  // Read after IniAI, so the comparison below covers what BuildGraph does to the file and nothing
  // earlier.
  const std::string kept = ReadWholeFile(dir.File("Level/AI/PathAI.pth"));
  // The map has no start dummy: the build is refused and the graph kept.
  EXPECT_EQ(Eval("OAI.BuildGraph(0, 100, 100, 100)"), "None");
  EXPECT_TRUE(log.Contains("ERROR AI: Dummy DM_NodeInitAI no encontrado.\n"));
  EXPECT_EQ(ReadWholeFile(dir.File("Level/AI/PathAI.pth")), kept);
  // The graph in memory has to survive the refused build too, not just the file.
  EXPECT_NE(Eval("OAI.GetRandomVisibilityPoint()"), "None");
  EXPECT_EQ(Eval("OAI.BuildGraph(0, 100)"), "<error>");
}

TEST_F(OAIModule, ShipAgentsTakeTheirOrdersFromScripts) {
  Run("import OAI");
  Run("OAI.IniAI('Level', 0)");
  // The cast relies on the type name 'Car' making a Car; CreateEntity gives back a more general
  // pointer.
  static_cast<Car*>(g_World->CreateEntity("Drone", 100, 0, 0, "Car"))->WRadius = 100;
  g_World->CreateEntity("Target", 200, 0, 0, "Car");
  g_World->CreateEntity("Crate", 150, 0, 0, "Obj");
  // The eleven required behaviour values, the second being the strafe mode.
  auto enable = [&](int strafe, const std::string& optional) {
    // The 1 after the name is the on switch and comes before the eleven values. The optional text
    // is pasted in as it stands, so it must begin with a comma or be empty.
    return Eval("OAI.EnableAIVehicle('Drone', 1, 0.5, " + std::to_string(strafe) + ", 1, 0, 0, 2, 0.5, 2, 3, 0.5, 0.3" +
                optional + ")");
  };
  // Strafe mode 3 is refused and 2 is accepted below. The refusal leaves no agent behind, so the
  // state query and the order that follow find a ship without AI.
  EXPECT_EQ(enable(3, ""), "<error>") << "a value out of range refuses the call";
  EXPECT_TRUE(log.Contains("ERROR PARAM.: Drone\n"));
  EXPECT_EQ(Eval("OAI.GetStateVehicle('Drone')"), "None");
  EXPECT_EQ(Eval("OAI.SetStateVehicle(5, 'Drone', 'Target', 1000.0)"), "None");
  EXPECT_TRUE(log.Contains("ERROR: SetState(GET_AWAY_STOP) - Entidad: Drone\n"));
  EXPECT_TRUE(log.Contains("ENTIDAD SIN IA\n"));

  EXPECT_EQ(enable(2, ", 1, 1, 0.25, 1.0, 5"), "1") << "a race hook level of 5 is in range";
  EXPECT_EQ(Eval("OAI.GetStateVehicle('Drone')"), "0");
  EXPECT_EQ(Eval("OAI.SetStateVehicle(2, 'Drone', 'Nobody')"), "None");
  EXPECT_TRUE(log.Contains("OBJETIVO: Nobody - NULL\n"));
  EXPECT_EQ(Eval("OAI.SetStateVehicle(2, 'Crate', 'Target')"), "None");
  EXPECT_TRUE(log.Contains("ASIGNACION A ENTIDAD CON TIPO INCORRECTO\n"));
  // The order is accepted with 1 although the state read next is 16 and not 2, so the answer tells
  // that the order was taken, not that it is already carried out.
  EXPECT_EQ(Eval("OAI.SetStateVehicle(2, 'Drone', 'Target')"), "1");
  EXPECT_EQ(Eval("OAI.GetStateVehicle('Drone')"), "16") << "the gate closed by the agent's birth defers the order";
  EXPECT_EQ(Eval("OAI.SetStateVehicle(12, 'Drone')"), "None") << "not a scriptable state";
  EXPECT_EQ(Eval("OAI.SetInertia('Drone', 0)"), "None");
  EXPECT_EQ(Eval("OAI.SetRotStaticObj('Drone', 5.0, 2.0)"), "None");

  // The level folder holds a path graph but no traffic, so the report has its two headings with
  // nothing listed under them.
  EXPECT_EQ(Eval("OAI.AnalizeTraffic()"), "None");
  EXPECT_EQ(ReadWholeFile(dir.File("Level/AI/AnalisisTraffic.txt")),
            "SEGMENTOS TRAFICO COLISIONANDO CON ESCENARIO\n\n\n\nTRAFICO CORRECTO\n");
  EXPECT_EQ(gvShowTrafficAI.value, 3);
}

TEST_F(OAIModule, AnalysesAndTheNearestLifeItemAnswerScripts) {
  Run("import OAI");
  Run("import Olvex");
  EXPECT_EQ(Eval("OAI.AnalizeGraph()"), "None");
  EXPECT_TRUE(log.Contains("OAI.AnalizeGraph needs OAI.IniAI first"));
  Run("OAI.IniAI('Level', 0)");
  // Node sizes of zero, below zero and not a number are refused by the
  // size check; the level's graph stays.
  for (const char* size : {"0", "-100", "float('nan')"}) {
    // The size is pasted in as Python source, which is why not-a-number is spelled as a float
    // call. A bad number answers None, while a wrong type, as with 'big' below, fails the call.
    EXPECT_EQ(Eval(std::string("OAI.AnalizeMap(") + size + ")"), "None");
    EXPECT_TRUE(log.Contains("the graph is not built")) << size;
  }
  EXPECT_NE(Eval("OAI.GetRandomVisibilityPoint()"), "None");
  EXPECT_EQ(Eval("OAI.AnalizeMap('big')"), "<error>");

  static_cast<Car*>(g_World->CreateEntity("Drone", 100, 0, 0, "Car"))->WRadius = 100;
  g_World->CreateEntity("LifeNear", 300, 0, 0, "item");
  g_World->CreateEntity("LifeFar", 3000, 0, 0, "item");
  // LifeFar is registered first although it lies 2900 from the ship and LifeNear only 200, so an
  // answer that went by order of registration would be caught.
  Run("Olvex.AddItem('Life', 'LifeFar', 50)");
  Run("Olvex.AddItem('Life', 'LifeNear', 50)");
  EXPECT_EQ(Eval("OAI.GetNearestItemLife('Drone')"), "None") << "a ship without AI";
  Run("OAI.EnableAIVehicle('Drone', 1, 0.5, 2, 1, 0, 0, 2, 0.5, 2, 3, 0.5, 0.3)");
  EXPECT_EQ(Eval("OAI.GetNearestItemLife('Drone')"), "'LifeNear'");
  EXPECT_EQ(Eval("OAI.GetNearestItemLife('Nobody')"), "None");
}

} // namespace
