// Giving way between walkers: who steps aside, who waits, when the agent
// hears of a blocked way, and how many walkers a query keeps.
#include "ai/OpenCharControl.h"
#include "game/ai/Char/AICharControl2D.h"
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "support/Numbered.h"

#include <string>
#include <utility>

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

// Two walkers of the sample's size (body 35, sphere 40) meet head-on, their
// side steps walked on the graph against two rooms parted by a wall with a
// doorway 150 wide: in the open the first steps aside and the other waits;
// in the doorway the walls leave neither a side, so both wait, blocked, and
// each tells its agent after about 5 s.
class DoorwayGiveWayTest : public CharGiveWayTest {
protected:
  void SetUp() override {
    CharGiveWayTest::SetUp();
    map.AddRoom(V(0, 0, 0), V(2000, 500, 1000), 50, false);
    map.solids.push_back({V(950, 0, 0), V(1050, 500, 425)});
    map.solids.push_back({V(950, 0, 575), V(1050, 500, 1000)});
    NodesWorld2D = new CNodesWorld2D;
  }
  void TearDown() override {
    delete NodesWorld2D;
    NodesWorld2D = nullptr;
    CharGiveWayTest::TearDown();
  }
  // Two touching walkers at those x, on the line z, each bound for the
  // other's side.
  std::pair<ControlWalker*, ControlWalker*> Meet(float xA, float xB, float z) {
    auto* a = new ControlWalker(Numbered("A", int(z)).c_str(), V(xA, 128, z));
    auto* b = new ControlWalker(Numbered("B", int(z)).c_str(), V(xB, 128, z));
    for (ControlWalker* w : {a, b}) {
      w->Sphere().SetRadius(40);
      w->SetPos(w->GetPosition());
      w->Ctrl().SetBodyRadius(35);
      w->Ctrl().realMapArcs = true;
    }
    a->Touch(b);
    b->Touch(a);
    a->Ctrl().WalkTowards(V(1800, 128, z), 0.6f);
    b->Ctrl().WalkTowards(V(200, 128, z), 0.6f);
    return {a, b};
  }
};

TEST_F(DoorwayGiveWayTest, InTheOpenOneStepsAsideInTheDoorwayBothWait) {
  auto [a, b] = Meet(455, 545, 250);
  Decide(a->Ctrl());
  Decide(b->Ctrl());
  EXPECT_FLOAT_EQ(std::fabs(a->Control().Str), 0.9f * 0.6f) << "the first steps aside";
  EXPECT_FALSE(a->Ctrl().IsWaitingForAgent());
  EXPECT_EQ(b->Control().Str, 0);
  EXPECT_TRUE(b->Ctrl().IsWaitingForAgent()) << "the other waits";

  auto [c, d] = Meet(955, 1045, 500);
  int blockedAt[2] = {-1, -1};
  for (int i = 0; i < 140; ++i)
    for (int k : {0, 1}) {
      ControlWalker* w = k == 0 ? c : d;
      w->Ctrl().SetDt(0.05f);
      w->Ctrl().UpdateAgentCollision();
      for (int e : w->OpenAgent().events)
        if (e == CTRL_EV_BLOCKED_BY_AGENT && blockedAt[k] < 0) blockedAt[k] = i;
      // Decided at the first collision step; waiting until the agent heard.
      if (i >= 3 && blockedAt[k] < 0) {
        EXPECT_TRUE(w->Ctrl().IsWaitingForAgent()) << k << " at " << i;
      }
      EXPECT_EQ(w->Control().Str, 0);
    }
  for (int at : blockedAt) {
    EXPECT_GE(at * 0.05f, 4.0f);
    EXPECT_LE(at * 0.05f, 5.5f);
  }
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
    const std::string name = Numbered("W", i);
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
