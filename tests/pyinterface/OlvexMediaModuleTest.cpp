/*
 * Checks the script functions for video, music, text input, model lists and preloading in a run
 * without a window or real media. Players log what they were asked for and refuse unknown commands
 * with a message, while wrong argument types raise. The preload test copies the sample models into
 * the fixture's folder, loads them through the pack layer and looks for the cache files left
 * beside them.
 */
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/texture/Material.h"
#include "game/filesys/Packs.h"
#include "pyinterface/ScriptFixture.h"

#include <filesystem>
#include <string>

namespace {

using OlvexMediaModule = ScriptFixture;

TEST_F(OlvexMediaModule, PlayersTakeTheirCommandsAndRefuseOthers) {
  // A null logged means that the log is not checked for that row. Commands compare without case,
  // as 'VOLUME' shows, and an unknown command still answers None.
  struct Case {
    const char* expression;
    const char* answer;
    const char* logged;
  } cases[] = {
      {"Olvex.VideoPlayer('Video/None.avi')", "None", "ERROR: video file not found [Video/None.avi]"},
      {"Olvex.VideoPlayer('Video/None.avi', 'rewind')", "None", "VideoPlayer: invalid command: rewind"},
      {"Olvex.VideoPlayer()", "<error>", nullptr},
      {"Olvex.MusicPlayer('Music/Theme.ogg')", "None", "MUSIC: Music/Theme.ogg"},
      {"Olvex.MusicPlayer('', 'VOLUME', 0.5)", "None", nullptr},
      {"Olvex.MusicPlayer('', 'fadeout', 2)", "None", nullptr},
      {"Olvex.MusicPlayer('', 'pause')", "None", nullptr},
      {"Olvex.MusicPlayer('', 'stop')", "None", nullptr},
      {"Olvex.MusicPlayer('', 'jump')", "None", "MusicPlayer: invalid command: jump"},
      {"Olvex.MusicPlayer('', 'volume', 'loud')", "<error>", nullptr},
  };
  for (const Case& c : cases) {
    // The captured lines are shared by all rows, so they are emptied first; otherwise a message
    // from an earlier row could satisfy the check.
    LogCapture::Lines().clear();
    EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.expression << "\n" << log.All();
    }
  }
}

TEST_F(OlvexMediaModule, DebugInputAnswersTheEmptyTextHeadlessAndModelsAreListed) {
  // With nobody to type an answer the call must return at once, and it gives empty text instead of
  // None.
  EXPECT_EQ(Eval("Olvex.DebugInput('Your name?')"), "''");
  EXPECT_EQ(Eval("Olvex.ModelInfo('Ghost')"), "None");
  EXPECT_TRUE(log.Contains("Modelo no encontrado: Ghost"));
  EXPECT_EQ(Eval("Olvex.ModelInfo('Ghost', 'x')"), "<error>");
  EXPECT_EQ(Eval("Olvex.ListModels()"), "None");
  EXPECT_TRUE(log.Contains("Escenas:"));
}

// A preload reads the model (and its animation) once and drops it: what stays
// are the compiled caches beside the files, for the level's own loads.
TEST_F(OlvexMediaModule, PreloadsLeaveTheCompiledCachesBehind) {
  namespace fs = std::filesystem;
  // Working on a copy keeps the cache files out of the source folder and makes sure that they are
  // written by this run.
  fs::copy(std::string(OLVEX_SOURCE_DIR) + "/data/Models", dir.File("Models"), fs::copy_options::recursive);
  // The engine reads through the pack layer: the loose files of the folder.
  OpenPackFile("Data", "", 0);
  EXPECT_EQ(Eval("Olvex.Preload3DObject('Models/Misc/Crate.M3D', 2)"), "None");
  EXPECT_TRUE(fs::exists(dir.File("Models/Misc/Crate.SM3"))) << log.All();
  // The model comes first and the animation second; the cache checked below is named after the
  // animation.
  EXPECT_EQ(Eval("Olvex.PreloadAnm('Models/Chars/Sample/SampleChar.M3D', 'Models/Chars/Sample/SampleChar_walk.M3D')"),
            "None");
  EXPECT_TRUE(fs::exists(dir.File("Models/Chars/Sample/SampleChar_walk.CM3"))) << log.All();
  EXPECT_EQ(models_render_count(), 0) << "no model stays loaded";
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"Olvex.Preload3DObject('/etc/passwd')", "None"},
      {"Olvex.PreloadAnm('Models/Chars/Sample/SampleChar.M3D', '../walk.M3D')", "None"},
      {"Olvex.Preload3DObject('Models/None.M3D')", "None"},
      {"Olvex.Preload3DObject()", "<error>"},
      {"Olvex.PreloadAnm('a')", "<error>"},
  };
  // An absolute path and one starting with '..' are refused with a log line, and a missing file
  // inside the folder also answers None. Only a wrong number of arguments raises.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
  EXPECT_TRUE(log.Contains("Preload3DObject: '/etc/passwd' is no name inside the game's folder"));
  EXPECT_TRUE(log.Contains("PreloadAnm: '../walk.M3D' is no name inside the game's folder"));
  // The scenes and materials the engine keeps for the next user go.
  models_delete_all();
  ListaMat.DeleteAll();
  ClosePacks();
}

} // namespace
