#pragma once
// The character agents' tests: walkers whose agents the tests make, on a
// map of boxes with the character group of an indoor level.
#include "ai/BoxWorldMap.h"
#include "ai/GraphPoints.h"
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/AIEntityGroup.h"
#include "game/entities/Char/WalkChar.h"
#include "world/WorldFixture.h"

// A walker whose agent is made by the test.
class AgentWalker : public WalkChar {
public:
  AgentWalker(const char* name, const Vector3& p) : WalkChar(name, p.x, p.y, p.z) {
    SetAI(new cAIChar(this, nullptr));
  }
  cAIChar& Agent() { return *GetCharAI(); }
  void GiveAgent(cAI* agent) { SetAI(agent); }
  // Turns the body straight to a yaw.
  void Face(float yaw) { SetAng(Vector3{0, yaw, 0}); }
};

// The character group of an indoor level (no reposition points) around
// each test, and a map of boxes.
class CharAgentTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    previous = GraphMap::Use(&map);
    CharGroup = new cAICharGroup;
  }
  void TearDown() override {
    delete CharGroup;
    CharGroup = nullptr;
    GraphMap::Use(previous);
    WorldTest::TearDown();
  }
  cAICharGroup& Group() { return *TheCharGroup(); }

  BoxWorldMap map;
  GraphMap* previous = nullptr;
};
