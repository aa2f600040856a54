/*
 * Checks how an agent notices that it is stuck, how it reports its target, and how the vehicle
 * group limits its enemy list and its state changes. Agent lets a test decide whether it claims to
 * be moving and records the events it receives, while Mover shifts the entity beneath it. Being
 * stuck depends on both: the claim to move and the distance really covered over time.
 */
#include "game/ai/AIAgent.h"
#include "game/ai/AIEntityGroup.h"
#include "support/Numbered.h"
#include "world/WorldFixture.h"

#include <algorithm>
#include <vector>

namespace {

class Mover : public Entity {
public:
  Mover(const char* name, const Vector3& p) : Entity(name, p.x, p.y, p.z) {}
  bool IsType(const char* type) const override { return std::string(type) == "Car" || Entity::IsType(type); }
  void MoveBy(float dx) { position.x += dx; }
};

// OnEvent reports each event as handled and only notes its number, so the base class's own
// reaction does not run.
class Agent : public cAIAgent {
public:
  using cAIAgent::cAIAgent;
  bool IsMoving() override { return moving; }
  bool OnEvent(int event) override {
    events.push_back(event);
    return true;
  }
  bool moving = true;
  std::vector<int> events;
};

using AgentTest = WorldTest;

// 40 s of 0.05 s steps, the entity moving `perSecond` along x.
void RunFortySeconds(Agent& agent, Mover& m, float perSecond) {
  // The entity moves before the agent's update, so each update sees the new position.
  for (int i = 0; i < 800; ++i) {
    m.MoveBy(perSecond * 0.05f);
    agent.Update(0.05f);
  }
}

TEST_F(AgentTest, AMovingAgentThatStaysPutIsStuck) {
  auto* m = new Mover("Ship", Vector3{0, 0, 0});
  // All three agents share one entity but are updated in turn, each over its own forty seconds. At
  // 0.1 per second a step is 0.005, and 800 steps add up to 4.
  Agent still(m), moving(m), resting(m);
  RunFortySeconds(still, *m, 0);
  EXPECT_TRUE(still.IsStuck());
  EXPECT_NE(std::find(still.events.begin(), still.events.end(), cAIAgent::kEventStuck), still.events.end());

  moving.events.clear();
  RunFortySeconds(moving, *m, 0.1f); // 2.0 per period
  EXPECT_FALSE(moving.IsStuck());

  resting.moving = false;
  RunFortySeconds(resting, *m, 0);
  EXPECT_TRUE(resting.events.empty()) << "an agent that does not try to move is never stuck";
  EXPECT_TRUE(moving.Is3D()) << "ships fly";
}

TEST_F(AgentTest, TheTargetAttributeNamesTheObjectiveAndCannotBeWritten) {
  auto* m = new Mover("Ship", Vector3{0, 0, 0});
  auto* other = new Mover("Other", Vector3{0, 0, 0});
  Agent agent(m);
  const char* name = nullptr;
  // The last argument chooses between reading, false, and writing, true. With no objective the
  // read still succeeds and gives an empty name.
  ASSERT_TRUE(agent.GetSetString("Target", &name, false));
  EXPECT_STREQ(name, "");
  agent.GetObjectiveLink()->Set(other);
  ASSERT_TRUE(agent.GetSetString("Target", &name, false));
  EXPECT_STREQ(name, "Other");
  EXPECT_FALSE(agent.GetSetString("Target", &name, true));
  EXPECT_FALSE(agent.IsObjectiveActive(nullptr));
}

TEST_F(AgentTest, TheGroupListHoldsTwentyAndTheGateOpensAfterItsTime) {
  cAIVehicleGroup* group = new cAIVehicleGroup;
  VehicleGroup = group;
  std::vector<Mover*> ships;
  // One ship more than the list can hold, so that the last one is turned away.
  for (int i = 0; i < 21; ++i) ships.push_back(new Mover(Numbered("S", i).c_str(), Vector3{0, 0, 0}));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(group->AddEnemy(ships[size_t(i)]));
  EXPECT_FALSE(group->AddEnemy(ships[20]));
  EXPECT_EQ(group->GetEnemyCount(), 20);
  // -1 and 20 are the nearest indices outside the valid range of 0 to 19.
  EXPECT_EQ(group->GetEnemy(-1), nullptr);
  EXPECT_EQ(group->GetEnemy(20), nullptr);
  EXPECT_FALSE(group->IsNearDoor(Vector3{0, 0, 0}, 1e6f)) << "a map without door dummies";

  EXPECT_TRUE(group->CanChangeState());
  group->ResetTimer();
  EXPECT_FALSE(group->CanChangeState());
  // The gate is still shut after 0.03 and open after 0.06 in total, so its time lies between the
  // two.
  AdvanceAIGroupTimers(0.03f);
  EXPECT_FALSE(group->CanChangeState());
  AdvanceAIGroupTimers(0.03f);
  EXPECT_TRUE(group->CanChangeState());
  delete group;
  // Cleared after the delete so that the global does not keep pointing at a dead group.
  VehicleGroup = nullptr;
}

} // namespace
