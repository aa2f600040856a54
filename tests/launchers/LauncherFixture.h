#pragma once
// What the launcher tests share: a private runtime folder for the running
// markers, a registry file of the test's own, and stub programs that record
// their arguments.

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

class LauncherTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the installation's registry values (none: no file at all).
  void SetRegistry(const std::map<std::string, std::string>& values);
  // An executable script at `path` that writes its arguments, one a line,
  // into `path` + ".args" when it runs.
  static void WriteStub(const std::string& path);
  // The arguments a stub recorded ("" when it never ran), waiting a moment
  // for a program that was started and not waited for.
  static std::string RecordedArgs(const std::string& stub);

  ScopedTempDir temp_;

private:
  std::map<std::string, std::string> savedEnv_;
  void SetEnv(const char* name, const std::string& value);
};
