#pragma once
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

// The built program on the sample level, with a check script imported after
// the level's own; the tests of a suite share its one run. A suite starts it
// from its SetUpTestSuite with RunWithScript.
class SampleLevelRunFixture : public ::testing::Test {
protected:
  // Runs the program with `script` saved as Scripts/<module>.py.
  static void RunWithScript(const std::string& module, const char* script) {
    root_ = new ScopedTempDir;
    MakeGameRoot(root_->Path());
    WriteWholeFile(root_->File("Scripts/" + module + ".py"), script);
    run_ = new ProcessResult(
        RunProgram(root_->File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import " + module}, root_->Path()));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(run_->timedOut) << run_->output;
    ASSERT_EQ(run_->exitStatus, 0) << run_->output;
  }

  static inline ScopedTempDir* root_ = nullptr;
  static inline ProcessResult* run_ = nullptr;
};
