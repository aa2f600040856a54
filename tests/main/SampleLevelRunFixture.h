#pragma once
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The built program on the sample level, with a check script imported after
// the level's own; the tests of a suite share its one run. A suite starts it
// from its SetUpTestSuite with RunWithScript (or RunHoldingKeys). The run
// keeps the fixed game clock (see support/Process.h): the script states what
// it waits for in game time or frames, and ends the program itself.
class SampleLevelRunFixture : public ::testing::Test {
protected:
  // Runs the program with `script` saved as Scripts/<module>.py, the
  // `options` given before the import.
  static void RunWithScript(const std::string& module, const std::string& script,
                            const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"-FullScreen:0"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-PythonExecute:import " + module);
    MakeRoot(module, script);
    run_ = new ProcessResult(RunProgram(root_->File("bin/Olvex"), args, root_->Path()));
  }
  // As RunWithScript, in a window of its own on a display of the test's: once
  // the output holds `readyText` a player holds `keys` down (X key names) until
  // the script has ended the program. keysHeld_ tells whether that worked.
  static void RunHoldingKeys(const std::string& module, const std::string& script,
                             const std::vector<std::string>& keys, const std::string& readyText) {
    ScopedXServer display;
    MakeRoot(module, script);
    bool down = false;
    run_ = new ProcessResult(RunProgramActing(
        root_->File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import " + module}, root_->Path(),
        display.WindowEnvironment(), readyText, [&] { down = display.KeysDown("Olvex", keys); }, ""));
    keysHeld_ = down && display.KeysUp(keys);
  }
  static void MakeRoot(const std::string& module, const std::string& script) {
    root_ = new ScopedTempDir;
    MakeGameRoot(root_->Path());
    WriteWholeFile(root_->File("Scripts/" + module + ".py"), script);
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
    delete root_;
    root_ = nullptr;
  }
  // What the script printed as "CHECK <label> = ...".
  static std::string Reported(const std::string& label) {
    const std::string key = "CHECK " + label + " = ";
    const size_t at = run_->output.find(key);
    if (at == std::string::npos) return "<not reported>";
    const size_t from = at + key.size();
    return run_->output.substr(from, run_->output.find('\n', from) - from);
  }
  // The screenshot <name>.pcx the script took, its size answered.
  static std::vector<uint32_t> Screenshot(const std::string& name, int& width, int& height) {
    return DecodePcx(ReadWholeFile(root_->File(name + ".pcx")), width, height);
  }
  // The screenshot <name>.pcx, and the red, green and blue of its pixels.
  static std::vector<uint32_t> Shot(const std::string& name) {
    int width = 0, height = 0;
    return Screenshot(name, width, height);
  }
  static int R(uint32_t c) { return c >> 16 & 0xFF; }
  static int G(uint32_t c) { return c >> 8 & 0xFF; }
  static int B(uint32_t c) { return c & 0xFF; }
  // The most pixels, over the shots <prefix>1 .. <prefix><shots>, that
  // `match` where the shot "Before" did not.
  static int MostNewPixels(const std::string& prefix, int shots, bool (*match)(uint32_t)) {
    int width = 0, height = 0;
    const std::vector<uint32_t> before = Screenshot("Before", width, height);
    EXPECT_EQ(width, 640);
    if (width != 640) return 0;
    int best = 0;
    for (int k = 1; k <= shots; ++k) {
      const std::vector<uint32_t> shot = Screenshot(prefix + std::to_string(k), width, height);
      int count = 0;
      for (size_t i = 0; i < shot.size() && i < before.size(); ++i) count += match(shot[i]) && !match(before[i]);
      if (count > best) best = count;
    }
    return best;
  }
  void SetUp() override {
    ASSERT_FALSE(run_->timedOut) << run_->output;
    ASSERT_EQ(run_->exitStatus, 0) << run_->output;
  }

  // The end of a script that flies the player's ship into the flight hall:
  // what moves or stands in the view goes, and its Fire() runs 1.5 s later.
  static constexpr const char* kIntoTheHall = R"(
Olvex.DeleteScheduledFuncs("CycleRenderEffect")
Olvex.DeleteScheduledFuncs("SwayHaze")
for name in ("Hero", "Sample", "HeatHaze", "BurningCrate", "Carrier", "Rider", "LaserTarget"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
ship = Olvex.GetEntity("PlayerShip")
ship.UsrControl = -1
SampleMissiles.ToHall()
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Fire, ())
)";

  // The start of a script that watches the level from a still camera: what
  // moves or stands in the view goes and the player's ship parks aside.
  static constexpr const char* kStillLevel = R"(import Olvex

for name in ("Hero", "Sample", "HeatHaze", "BurningCrate", "Carrier", "Rider", "LaserTarget"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
Olvex.DeleteScheduledFuncs("CycleRenderEffect")
Olvex.DeleteScheduledFuncs("SwayHaze")
ship = Olvex.GetEntity("PlayerShip")
ship.UsrControl = -1
ship.Pos = (150.0, 150.0, 900.0)
)";

  static inline ScopedTempDir* root_ = nullptr;
  static inline ProcessResult* run_ = nullptr;
  static inline bool keysHeld_ = false;
};
