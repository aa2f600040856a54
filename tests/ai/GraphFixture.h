#pragma once
#include "game/ai/Paths/NodesWorld.h"
#include "game/world/WorldGVars.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// A level folder "Level" of its own with an "AI" folder, an indoor level, the map's
// line test standing in as "never blocked" unless a test says otherwise,
// and the log captured.
class GraphTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedOutdoor = gvIsMapOutDoor.value;
    gvIsMapOutDoor = 0;
    savedLineTest = CNodesWorld::SetLineTest(NeverBlocked);
    mkdir((dir.Path() + "/Level").c_str(), 0755);
    mkdir((dir.Path() + "/Level/AI").c_str(), 0755);
  }
  void TearDown() override {
    CNodesWorld::SetLineTest(savedLineTest);
    gvIsMapOutDoor = savedOutdoor;
  }
  static bool NeverBlocked(const Vector3&, const Vector3&) { return false; }

  void WriteGraph(const std::string& name, const std::vector<PathGraphRecord>& records) {
    ASSERT_TRUE(WriteFileReplacing((dir.Path() + "/Level/AI/" + name).c_str(), EncodePathGraphFile(records)));
  }
  // The file layer takes names relative to the working folder.
  void Load(CNodesWorld& g) { g.IniNodesWorld(-1, "Level", Vector3{0, 0, 0}); }

  ScopedTempDir dir;
  LogCapture log;
  int savedOutdoor = 1;
  CNodesWorld::LineTestFn savedLineTest = nullptr;
};
