#include "logic/LogicFixture.h"

#include "game/ai/AIChar.h"
#include "game/logic/BaseLogic.h"

namespace {

// The least kind: each state it takes becomes a patrol order.
class PatrolLogic : public cBaseLogic {
public:
  using cBaseLogic::cBaseLogic;
  bool SetState(int state, Entity* target) override {
    if (!cBaseLogic::SetState(state, target)) return false;
    GetParent()->GetCharAI()->SetState(PATROL_ZONE_CHAR, 0.f, 0.f, 0.f, 100.0, 1.0, 1);
    return true;
  }
};

using CharLogicTest = LogicTest;

TEST_F(CharLogicTest, SameStateAndTargetOnAnActiveLogicChangeNothing) {
  WalkChar* walker = MakeWalker("Walker");
  Car* ship = MakeShip("Ship");
  PatrolLogic logic(walker);
  EXPECT_TRUE(logic.IsIdle());
  EXPECT_TRUE(logic.SetState(2, ship));
  EXPECT_FALSE(logic.SetState(2, ship));
  EXPECT_EQ(walker->GetCharAI()->Orders(), std::vector<int>{PATROL_ZONE_CHAR});
  EXPECT_TRUE(logic.SetState(2, nullptr));

  // Idle, the same call wakes it and orders again; always locked, it stays idle.
  logic.SetIdle(true);
  EXPECT_EQ(walker->GetCharAI()->GetState(), STATIC_CHAR);
  EXPECT_TRUE(logic.SetState(2, nullptr));
  int on = 1;
  EXPECT_TRUE(logic.GetSetInt("AlwaysLock", &on, true));
  EXPECT_FALSE(logic.SetState(3, nullptr));
  EXPECT_TRUE(logic.IsIdle());
}

TEST_F(CharLogicTest, AttributesAndTheRadiusRefreshOnlyAPatrolThatChanged) {
  WalkChar* walker = MakeWalker("Walker", Vector3{10, 20, 30});
  MakeShip("Ship");
  PatrolLogic logic(walker);
  double x, y, z;
  ASSERT_TRUE(logic.GetSetVector("Origin", &x, &y, &z, false));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(z, 30);
  const char* target = "Ship";
  ASSERT_TRUE(logic.GetSetString("Target", &target, true));
  EXPECT_EQ(logic.GetTarget(), world->FindEntity("Ship"));
  const size_t orders = walker->GetCharAI()->Orders().size();
  double radius = gvDefActionRadius.value;
  logic.GetSetFloat("ActionRadius", &radius, true);
  EXPECT_EQ(walker->GetCharAI()->Orders().size(), orders);
  radius = 10;
  logic.GetSetFloat("ActionRadius", &radius, true);
  EXPECT_EQ(walker->GetCharAI()->Orders().size(), orders + 1);
  int state = 7;
  logic.GetSetInt("State", &state, true);
  EXPECT_EQ(logic.GetState(), 7);
  EXPECT_EQ(walker->GetCharAI()->Orders().size(), orders + 1);
  target = "";
  logic.GetSetString("Target", &target, true);
  EXPECT_EQ(logic.GetTarget(), nullptr);
  EXPECT_FALSE(logic.GetSetInt("Unknown", &state, false));
}

TEST_F(CharLogicTest, CharLogicIsFoundOnlyOnWalkers) {
  EXPECT_EQ(GetCharLogic(nullptr), nullptr);
  EXPECT_EQ(GetCharLogic(MakeShip("Ship")), nullptr);
  EXPECT_EQ(GetCharLogic(MakeWalker("Walker")), nullptr);
}

} // namespace
