// Giving way between walkers: who steps aside, who waits, when the agent
// hears of a blocked way, and how many walkers a query keeps.
#include "ai/OpenCharControl.h"
#include "game/ai/AICharControl2D.h"

#include <string>

namespace {

// Walkers find each other through the world's collision grid.
class CharGiveWayTest : public CharAgentTest {
protected:
  void SetUp() override {
    CharAgentTest::SetUp();
    world().Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000},
                        Vector3{1000, 1000, 1000});
  }
};

// Runs the collision step long enough for one decision (after a wait the
// next one comes a second later).
void Decide(OpenCharControl& c, float seconds = 0.15f) {
  c.SetDt(seconds);
  c.UpdateAgentCollision();
}

TEST_F(CharGiveWayTest, HeadOnOneStepsAsideTheOtherWaits) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  auto* b = new ControlWalker("B", V(120, 128, 0));
  a->Touch(b);
  b->Touch(a);
  a->Ctrl().WalkTowards(V(5000, 128, 0), 1.0f);
  b->Ctrl().WalkTowards(V(-5000, 128, 0), 0.5f);

  Decide(a->Ctrl());
  ASSERT_NE(a->Ctrl().GetShirkSide(), 0);
  EXPECT_EQ(a->Ctrl().GetCollisionPartner(), b);
  EXPECT_FLOAT_EQ(std::fabs(a->Control().Str), 0.9f);
  EXPECT_FALSE(a->Ctrl().IsWaitingForAgent());

  Decide(b->Ctrl());
  EXPECT_EQ(b->Ctrl().GetShirkSide(), 0) << "the other already steps aside";
  EXPECT_TRUE(b->Ctrl().IsWaitingForAgent());
  EXPECT_EQ(b->Control().Str, 0);

  // Both sides blocked: the first waits too, blocked.
  auto* c = new ControlWalker("C", V(0, 128, 1000));
  auto* d = new ControlWalker("D", V(120, 128, 1000));
  c->Touch(d);
  c->Ctrl().WalkTowards(V(5000, 128, 1000), 1.0f);
  c->Ctrl().mapArcFree = false;
  Decide(c->Ctrl());
  EXPECT_EQ(c->Ctrl().GetShirkSide(), 0);
  EXPECT_TRUE(c->Ctrl().IsWaitingForAgent());
}

TEST_F(CharGiveWayTest, OneNearWalkerNeedsContactAndAMovingWalker) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  auto* b = new ControlWalker("B", V(120, 128, 0));
  a->Ctrl().WalkTowards(V(5000, 128, 0), 1.0f);
  Decide(a->Ctrl());
  EXPECT_EQ(a->Ctrl().GetShirkSide(), 0) << "no contact, no side step";
  EXPECT_EQ(a->Ctrl().GetCollisionPartner(), nullptr);

  a->Touch(b);
  a->Ctrl().WalkTowards(V(-5000, 128, 0), 1.0f);
  a->Ctrl().SetWalkState(2); // backing away from its steer point, into B
  Decide(a->Ctrl());
  EXPECT_EQ(a->Ctrl().GetShirkSide(), 0);
  EXPECT_TRUE(a->Ctrl().IsWaitingForAgent()) << "a walker backing away waits";

  a->Ctrl().SetWalkState(0);
  Decide(a->Ctrl(), 1.1f);
  EXPECT_EQ(a->Ctrl().GetCollisionPartner(), nullptr) << "a standing walker drops its partner";
  EXPECT_FALSE(a->Ctrl().IsWaitingForAgent());
}

TEST_F(CharGiveWayTest, ADestinationInAStandingWalkersWayIsWaitedForThenReported) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  auto* b = new ControlWalker("B", V(120, 128, 0));
  a->Touch(b);
  a->Ctrl().WalkTowards(V(130, 128, 0), 1.0f);
  OpenControlAgent& agent = a->OpenAgent();
  int blockedAt = -1;
  for (int i = 0; i < 200 && blockedAt < 0; ++i) {
    a->Ctrl().SetDt(0.05f);
    a->Ctrl().UpdateAgentCollision();
    if (i == 20) {
      EXPECT_TRUE(a->Ctrl().IsWaitingForAgent());
    }
    for (int e : agent.events)
      if (e == CTRL_EV_BLOCKED_BY_AGENT) blockedAt = i;
  }
  // Its clock starts at the least time between decisions (1 s).
  EXPECT_GE(blockedAt * 0.05f, 4.0f);
  EXPECT_LE(blockedAt * 0.05f, 5.5f);
  EXPECT_FALSE(a->Ctrl().IsWaitingForAgent()) << "the agent handled it";

  // Chasing, the walker goes on.
  auto* c = new ControlWalker("C", V(0, 128, 1000));
  auto* d = new ControlWalker("D", V(120, 128, 1000));
  c->Touch(d);
  c->Ctrl().WalkTowards(V(130, 128, 1000), 1.0f, CTRL_CHASE);
  Decide(c->Ctrl());
  EXPECT_FALSE(c->Ctrl().IsWaitingForAgent());
}

TEST_F(CharGiveWayTest, AQueryKeepsTwentyWalkersAndSkipsTheAsker) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  for (int i = 0; i < 21; ++i) {
    const std::string name = "W" + std::to_string(i);
    auto* w = new AgentWalker(name.c_str(), V(float(i % 5) * 10, 128, float(i / 5) * 10));
    w->Sphere().SetRadius(kWalkerCollisionRadius);
    w->SetPos(w->GetPosition());
  }
  new Ball("Crate", V(0, 128, 0), 100, CMASK_WALKER);
  a->Ctrl().QueryNearWalkers();
  EXPECT_EQ(cAICharControl::s_NearWalkers.count, cAICharControl::NearWalkerTable::kMaxWalkers);
  for (int i = 0; i < cAICharControl::s_NearWalkers.count; ++i) EXPECT_NE(cAICharControl::s_NearWalkers.walkers[i], a);
}

// The walkers' own arc walk, its points in reach.
class ArcControl : public cAICharControl2D {
public:
  using cAICharControl2D::cAICharControl2D;
  using cAICharControl2D::IsArcFreeOfMap;
  size_t PointCount() const { return m_ArcPoints.size(); }
};

TEST_F(CharGiveWayTest, ArcsOfNoRadiusTestTheirEndOnly) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  ArcControl arcs(a, &a->Agent(), nullptr);
  ASSERT_EQ(a->GetRadius(), 150);
  struct Case {
    float radius;
    size_t points;
  };
  // A quarter circle of radius 300 in steps of atan(150 / 300), then its end.
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{300, 5}}) {
    EXPECT_FALSE(arcs.IsArcFreeOfMap(V(0, 128, 0), V(1, 0, 0), V(0, 0, 1), c.radius, true, true)) << "no graph";
    EXPECT_EQ(arcs.PointCount(), c.points) << c.radius;
  }
}

} // namespace
