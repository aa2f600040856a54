/*
 * Exercises the engine's debug controls from two sides: numeric window commands that switch render
 * modes, and typed console commands that list and print models. The command tests start the whole
 * engine and read the effect back from the render mode, the log or the device. The console tests
 * do without that start and load two small scenes from a temporary folder instead. LogLines keeps
 * its lines in static storage, so they are cleared between steps that are measured apart.
 */
#include "EngineFixture.h"
#include "SceneFixture.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/EngineInspector.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/frame/EngineWindowHooks.h"
#include "game/engine3d/frame/RenderModes.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/filesys/Packs.h"
#include "game/global/Random.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace {

using DebugCommandTest = EngineTest;

TEST_F(DebugCommandTest, EachAcceleratorDoesWhatItsRowSays) {
  InitEngine3D();
  ScopedGVar<GVarInt, int> info(gvR_ShowInfo, 0);
  ScopedGVar<GVarInt, int> filter(gvR_TexFilter, 1);
  // The sample level starts with its stencil shadows on a device with the bits.
  const int shadows = GetRenderMode(kRenderModeStencil);
  EXPECT_EQ(shadows, StencilCheckBits() ? 1 : 0);
  // The rows are one sequence, each starting from the state the row before left, so their order
  // matters. The statistics go 0, 1, 2, 0 through 40100, which counts modulo 3; then 40105 makes 1
  // and 40106 brings it back to 0. The filter starts at the 1 pinned above and goes 2, 0, 1.
  struct Row {
    int command;
    int mode;       // render mode that shows the effect
    int expected;   // its state afterwards
    const char* logged;
  } rows[] = {
      {40020, kRenderModeSpecular, 1, "Vertex specular: 1"},
      {40020, kRenderModeSpecular, 0, "Vertex specular: 0"},
      {40022, kRenderModeWireframe, 1, nullptr},
      {40022, kRenderModeWireframe, 0, nullptr},
      {40100, kRenderModeStats, 1, nullptr},
      {40100, kRenderModeStats, 2, nullptr},
      {40100, kRenderModeStats, 0, nullptr},
      {40105, kRenderModeStats, 1, nullptr},
      {40106, kRenderModeStats, 0, nullptr},  // (1 + 1) mod 2
      {40101, kRenderModeScreenShot, 1, nullptr},
      {40103, kRenderModeTexFilter, 2, "Texture Filter Mode: Anisotropic"},
      {40103, kRenderModeTexFilter, 0, "Texture Filter Mode: Point"},
      {40103, kRenderModeTexFilter, 1, "Texture Filter Mode: Linear"},
      {40104, kRenderModeStencil, shadows ? 0 : 1, shadows ? "Stencil shadows OFF" : "Stencil shadows ON"},
      {40104, kRenderModeStencil, shadows, shadows ? "Stencil shadows ON" : "Stencil shadows OFF"},
  };
  for (const Row& r : rows) {
    LogLines::Lines().clear();
    EngineCommand(r.command);
    EXPECT_EQ(GetRenderMode(r.mode), r.expected) << r.command;
    if (r.logged) {
      EXPECT_EQ(LogLines::Count(r.logged), 1) << r.command;
    }
  }
  // Up to 5 through the accelerator that counts modulo 6.
  for (int level = 1; level <= 5; ++level) {
    EngineCommand(40105);
    EXPECT_EQ(gvR_ShowInfo.value, level);
  }
  EngineCommand(40105);
  EXPECT_EQ(gvR_ShowInfo.value, 0);
}

TEST_F(DebugCommandTest, WireframeModeDrawsTheFrameAsLines) {
  InitEngine3D();
  SetRenderMode(kRenderModeWireframe, 1, true);
  DrawFrame();
  DWORD fill = 0;
  g_pD3DApp->m_pd3dDevice->GetRenderState(D3DRS_FILLMODE, &fill);
  EXPECT_EQ(fill, DWORD(D3DFILL_WIREFRAME));
  SetRenderMode(kRenderModeWireframe, 0, true);
  // The second frame shows that line mode does not stay behind in the device once the switch is
  // off.
  DrawFrame();
  g_pD3DApp->m_pd3dDevice->GetRenderState(D3DRS_FILLMODE, &fill);
  EXPECT_EQ(fill, DWORD(D3DFILL_SOLID));
}

TEST(RenderModes, AnUnknownModeIsLoggedAndAnswersZero) {
  LogLines log;
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  EXPECT_EQ(SetRenderMode(300, 1, true), 0);
  EXPECT_EQ(LogLines::Count("SetRenderMode(): Invalid RenderMode"), 1);
  EXPECT_EQ(GetRenderMode(300), 0);
  EXPECT_EQ(LogLines::Count("GetRenderMode(): Invalid RenderMode"), 1);
  EXPECT_EQ(ToggleRenderMode(300), 0);
}

class EngineConsoleTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
  void SetUp() override {
    // The console's state is global, so it is reset before each test as well as after it.
    eng_debug_reset();
    eng_debug_set_options(true, false);
    eng_debug_init(nullptr);
    eng_debug_set_command_handler(EngineConsoleCommand);
    OpenPackFile("Data", "", 0);
    // Two models of one name in two folders, each the engine's empty scene.
    const std::string empty = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/bmp/vacia.m3d";
    // Loading order gives the indices: Ships is scene 0, Other is scene 1. The names differ in
    // letter case, so a lookup that ignores case finds both and has to tell them apart by number.
    for (const char* path : {"Models/Ships/Fighter.m3d", "Models/Other/FIGHTER.M3D"}) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::filesystem::copy_file(empty, path, std::filesystem::copy_options::overwrite_existing);
      scenes_load(path);
    }
  }
  void TearDown() override {
    models_delete_all();
    ClosePacks();
    eng_debug_reset();
  }
  static void ExpectLines(const std::vector<std::string>& expected) {
    EXPECT_EQ(LogLines::Lines(), expected);
  }
  // Joins the dialog's whole history, not the last answer, so a row in a table of commands needs
  // an answer that no earlier row has printed.
  static std::string Output() {
    std::string all;
    for (int i = 0; i < eng_debug_dialog_line_count(); ++i) all += std::string(eng_debug_dialog_line(i)) + "\n";
    return all;
  }
};

TEST_F(EngineConsoleTest, CommandsAnswerOnTheDebugOutput) {
  // Commands match in any letter case, while the echo keeps the spelling typed. The same toggle
  // runs twice, so the second answer must be 0 again.
  struct Case {
    const char* command;
    const char* answer;
  } cases[] = {
      {"LISTAR", "Models/Ships/Fighter.m3d"},
      {"listar luces", "Luces:"},
      {"Ver Uniones", "ver uniones: 1"},
      {"ver uniones", "ver uniones: 0"},
      {"mem", "> cmd: mem"},
      {"volar", "comando no reconocido."},
  };
  for (const Case& c : cases) {
    eng_debug_dialog_command(c.command);
    std::string out = Output();
    EXPECT_NE(out.find(std::string("> cmd: ") + c.command), std::string::npos) << c.command;
    EXPECT_NE(out.find(c.answer), std::string::npos) << c.command << ": " << out;
  }
  // Rudeness gets one of two answers, by the random generator.
  SeedRandom(1);
  eng_debug_dialog_command("IDIOTA");
  std::string out = Output();
  EXPECT_TRUE(out.find("que te zurzan") != std::string::npos || out.find("pirate") != std::string::npos) << out;
}

TEST_F(EngineConsoleTest, TreeCommandAndModelInfoFindTheSceneByItsName) {
  LogLines log;
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  CEscena* first = scenes_get(0);
  // No parent given: the node stands beside _raiz_escena in the dump, at the same indent.
  Nodo3D* root = AddNode(first, "_raiz");
  Nodo3D* body = AddNode(first, "body", root, MakeTriangleRow(2, nullptr));
  // These two values come back in the node's info line as f:00000040 and 7.
  body->flags = 0x40;
  body->iObjeto = 7;
  AddNode(first, "arm", body);

  eng_debug_dialog_command("ARBOL   fighter");
  ExpectLines({"escena: Models/Ships/Fighter.m3d\n", "    _raiz_escena\n", "    _raiz\n", "        body\n", "            arm\n"});

  LogLines::Lines().clear();
  // The number picks among the scenes of that name, from 1 in loading order: 1 is Ships, 2 is
  // Other, and 3 finds nothing and logs so.
  ModelInfo("Fighter", 1);
  // Indent and name together fill 48 columns: 2 + 12 characters of _raiz_escena + 34 spaces; for
  // arm, 6 + 3 + 39.
  const std::string sceneRoot = "  _raiz_escena" + std::string(34, ' ') + "   -1   0  -1  c:(null)    f:00000001  a:0000\n";
  ExpectLines({"\nEscena: Models/Ships/Fighter.m3d\n", sceneRoot,
               "  _raiz" + std::string(41, ' ') + "   -1  -1  -1  c:(null)    f:00000000  a:0000\n",
               "    body" + std::string(40, ' ') + "    7  -1  -1  c:MallaTri  f:00000040  a:0000\n",
               "      arm" + std::string(39, ' ') + "   -1  -1  -1  c:(null)    f:00000000  a:0000\n", "\n"});
  LogLines::Lines().clear();
  ModelInfo("fighter", 2);
  ExpectLines({"\nEscena: Models/Other/FIGHTER.M3D\n", sceneRoot, "\n"});
  ModelInfo("Fighter", 3);
  EXPECT_EQ(LogLines::Count("Modelo no encontrado: Fighter"), 1);
  // The log was last cleared before scene number 2 was printed, so its heading is one of the lines
  // counted below.
  ListModels();
  // The info above, then the registry's list of the model and its scene.
  EXPECT_EQ(LogLines::Count("Models/Other/FIGHTER.M3D"), 4);
}

} // namespace
