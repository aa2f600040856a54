#pragma once

// A fixture for the screen-output tests whose working folder is an empty
// game root read from the disk.

#include "game/filesys/Packs.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class ScreenFilesTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override { ClosePacks(); }
  void Write(const std::string& name, const std::string& bytes) { WriteWholeFile(dir_.File(name), bytes); }
  std::string Read(const std::string& name) { return ReadWholeFile(dir_.File(name)); }

  ScopedTempDir dir_;
  LogCapture log_;
};
