#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

using OlvexMediaModule = ScriptFixture;

TEST_F(OlvexMediaModule, PlayersTakeTheirCommandsAndRefuseOthers) {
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
    LogCapture::Lines().clear();
    EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.expression << "\n" << log.All();
    }
  }
}

TEST_F(OlvexMediaModule, DebugInputAnswersTheEmptyTextHeadlessAndModelsAreListed) {
  EXPECT_EQ(Eval("Olvex.DebugInput('Your name?')"), "''");
  EXPECT_EQ(Eval("Olvex.ModelInfo('Ghost')"), "None");
  EXPECT_TRUE(log.Contains("Modelo no encontrado: Ghost"));
  EXPECT_EQ(Eval("Olvex.ModelInfo('Ghost', 'x')"), "<error>");
  EXPECT_EQ(Eval("Olvex.ListModels()"), "None");
  EXPECT_TRUE(log.Contains("Escenas:"));
}

} // namespace
