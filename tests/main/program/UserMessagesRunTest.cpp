// Messages a user needs, each with its text, at the default debug level:
// what the game did not take from its command line or its settings file,
// what it could not write in its folder, a display it could not open, and
// how a fatal error ends in a terminal.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kExit[] = "-PythonExecute:import Olvex;Olvex.Exit()";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Message {
  const char* what;
  std::string text;
};

void ExpectEachOnce(const ProcessResult& run, const std::vector<Message>& messages) {
  for (const Message& m : messages) EXPECT_EQ(Count(run.output, m.text), 1u) << m.what << "\n" << run.output;
}

TEST(UserMessagesRun, OptionsAndSettingsTheGameDidNotTake) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Olvex.cfg"), "SoundChannels = 9999999999999\nR_LightLimit = 9\n");
  ProcessResult run = RunProgram(root.File("bin/Olvex"),
                                 {"-FullScreen:0", "-NoSuchOption", "-ServerName:" + std::string(300, 'x'), kExit},
                                 root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  ExpectEachOnce(run, {
                          {"unknown option", "WARNING : unknown option '-NoSuchOption' ignored\n"},
                          {"cut value", "WARNING : option '-ServerName' is longer than 255 characters and was cut\n"},
                          {"overflow", "WARNING : 'SoundChannels' = '9999999999999' does not fit a whole number; the "
                                       "default 24 is used\n"},
                          {"out of range", "WARNING : 'R_LightLimit' = '9' is outside its range 0..6; 6 is used\n"},
                      });
  const std::string saved = ReadWholeFile(root.File("Olvex.cfg"));
  EXPECT_NE(saved.find("SoundChannels                  = 24 "), std::string::npos) << saved;
}

TEST(UserMessagesRun, AFolderThatTakesNoFilesAndADisplayThatDoesNotOpen) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // Names taken by folders: the log, the settings file's temporary copy and
  // the file list cannot be written.
  for (const char* name : {"log.html", "Olvex.cfg.tmp", "filelist.2Bpack"}) fs::create_directories(root.File(name) + "/x");
  ProcessResult run;
  {
    ScopedEnv headless("OLVEX_HEADLESS", nullptr), driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", ":93"),
        wayland("WAYLAND_DISPLAY", nullptr);
    run = RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", kExit}, root.Path());
  }
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  ExpectEachOnce(run, {
                          {"log", "Warning : 'log.html' can not be written (Is a directory): the log is shown on the "
                                  "console only.\n"},
                          {"file list", "Warning : 'filelist.2Bpack' can not be written (Is a directory): the files "
                                        "this run opens are not listed for building the data pack.\n"},
                          {"settings", "Warning : 'Olvex.cfg' can not be written (Is a directory): the settings of "
                                       "this run are not saved.\n"},
                          // SDL finds the driver (offscreen, on a machine without displays).
                          {"display", "Warning : The display ':93' can not be opened: the video driver in use is '"},
                      });
  EXPECT_EQ(run.output.find("W A R N I N G"), std::string::npos) << "no banner without its words";
}

TEST(UserMessagesRun, AFatalErrorInATerminalSaysThatTheProgramEnds) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Data.packed"), "not a pack");
  ProcessResult run = RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", kExit}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 255) << run.output;
  EXPECT_NE(run.output.find("[Olvex Fatal Error] Wrong format in file \"Data.packed\"\n\nThe program ends.\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Press the button"), std::string::npos) << run.output;
}

} // namespace
