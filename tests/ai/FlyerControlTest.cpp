// The control of flying characters: routes on the flyers' graph and their
// order, passage tests around the body in 3D, arrival and distance bands
// over height, and refusals that must not end the program.
#include "ai/FlyerFixture.h"
#include "game/ai/Char/AICharControl.h"
#include "game/engine3d/DebugUtils.h"

#include <cmath>

namespace {

using Flyer = ReachableControl<cAICharControl3D>;

TEST_F(FlyerTest, RouteRequestsWithoutTheGraphAreRefusedAndLogged) {
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  Flyer control(body);
  EXPECT_FALSE(control.PlanRoute(V(4000, 500, 0)));
  EXPECT_FALSE(control.PlanPathAlongDirection());
  EXPECT_EQ(body->Agent().events, (std::vector<int>{CTRL_EV_OFF_GRAPH, CTRL_EV_OFF_GRAPH}));
  EXPECT_TRUE(log.Contains("NodesWorld->IsCreated()"));
  EXPECT_TRUE(control.Route().empty());
}

// The searcher hands its route back from the destination and the graph
// its path from the far end; both must reach the control from the flyer.
TEST_F(FlyerTest, RoutesRunFromTheFlyerToTheirEnd) {
  LoadLine();
  auto* body = new TestFlyer("Sentinel", V(100, 500, 0));
  Flyer control(body);
  ASSERT_TRUE(control.PlanRoute(V(8000, 500, 0)));
  const std::vector<Vector3>& route = control.Route();
  ASSERT_GE(route.size(), 2u);
  for (size_t i = 1; i < route.size(); ++i) EXPECT_GT(route[i].x, route[i - 1].x) << i;
  EXPECT_LT(route.front().x, 2100);
  EXPECT_EQ(route.back().x, 8000);

  // A path short enough not to reach the dead end and turn back.
  const int depth = gvDepthPathRouteInDoorAI.value;
  gvDepthPathRouteInDoorAI = 3;
  control.SetPathDirection(V(1, 0, 0));
  ASSERT_TRUE(control.PlanPathAlongDirection());
  ASSERT_GE(control.Route().size(), 2u);
  for (size_t i = 1; i < control.Route().size(); ++i) EXPECT_GT(control.Route()[i].x, control.Route()[i - 1].x);
  EXPECT_LE(control.Route().front().x, 2000);
  EXPECT_TRUE(Vector3::Equal(control.GetDestination(), control.Route().back()));
  gvDepthPathRouteInDoorAI = depth;
}

TEST_F(FlyerTest, ArrivalCountsHeight) {
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  Flyer control(body);
  control.SteerAt(V(0, 590, 0), 100);
  control.CheckArrival();
  control.SteerAt(V(0, 750, 0), 100); // straight above: arrived for a walker
  control.CheckArrival();
  EXPECT_EQ(body->Agent().events, (std::vector<int>{CTRL_EV_ARRIVED, CTRL_EV_NEAR_DESTINATION}));
}

// Body radius 150: body lines reach 150 to each side and stop after 900.
TEST_F(FlyerTest, PassageTestsProbeAroundTheBody) {
  struct Row {
    const char* what;
    BoxWorldMap::Box box;
    Vector3 to;
    bool canGo;
  };
  const Row rows[] = {
      {"open, straight up", {V(5000, 0, 5000), V(5100, 100, 5100)}, V(0, 3000, 0), true},
      {"roof above", {V(-500, 1500, -500), V(500, 1600, 500)}, V(0, 3000, 0), false},
      {"pillar beside the centre line", {V(500, -50, 100), V(600, 50, 200)}, V(3000, 0, 0), false},
      {"pillar beside, past the body lines", {V(2000, -50, 100), V(2100, 50, 200)}, V(3000, 0, 0), true},
  };
  auto* body = new TestFlyer("Sentinel", V(0, 0, 0));
  Flyer control(body);
  for (const Row& row : rows) {
    map.solids = {row.box};
    EXPECT_EQ(control.CanGo(V(0, 0, 0), row.to, 150), row.canGo) << row.what;
  }
  // No floor is looked for below a point in the air.
  map.solids.clear();
  EXPECT_TRUE(control.CanSee(V(0, 0, 0), V(0, 4000, 9000)));
}

TEST_F(FlyerTest, StrafeSidesIncludeUpAndDown) {
  auto* body = new TestFlyer("Sentinel", V(0, 0, 0));
  Flyer control(body);
  control.SteerAt(V(0, 0, -3000), 100);
  EXPECT_FALSE(control.IsStrafeBlocked(3));
  map.solids = {{V(-500, 200, -500), V(500, 260, 500)}}; // within 1.5 x 150 above
  EXPECT_TRUE(control.IsStrafeBlocked(3));
  EXPECT_FALSE(control.IsStrafeBlocked(4));
  EXPECT_FALSE(control.IsStrafeBlocked(0)) << "no side, no direction";
  map.solids = {{V(180, -500, -500), V(260, 500, 500)}};
  EXPECT_TRUE(control.IsStrafeBlocked(2) != control.IsStrafeBlocked(1)) << "one side is walled";
}

TEST_F(FlyerTest, ShirkDistanceNeverReachesFarPastTheOther) {
  auto* body = new TestFlyer("Sentinel", V(0, 0, 0), 60);
  auto* near = new TestFlyer("Near", V(0, 20, 0), 40);
  auto* far = new TestFlyer("Far", V(0, 0, 5000), 40);
  Flyer control(body);
  EXPECT_LE(control.GetShirkDistance(near), 30);
  // max(150, 60) + 40 + 0.1 x (150 + 40)
  EXPECT_NEAR(control.GetShirkDistance(far), 209, 1e-3);
  EXPECT_NEAR(control.GetAgentTestRadius(far), 105, 1e-3);
}

TEST_F(FlyerTest, ChaseBandsBackAwayAtOnceAndStopPastTheMiddle) {
  auto* body = new TestFlyer("Sentinel", V(0, 0, 0));
  auto* target = new TestFlyer("Target", V(0, 200, 0));
  body->Agent().ObjectiveLinkRef().Set(target);
  Flyer control(body);
  control.Chase(300, 900, 0.8f, 0.05f);
  struct Step {
    float height;
    int walkState;
    float walk;
  };
  // The middle of the bands is 600; over height alone.
  const Step steps[] = {{200, 2, -0.8f}, {500, 2, -0.8f}, {700, 0, 0}, {1000, 1, 0.8f}, {650, 1, 0.8f}, {550, 0, 0}};
  for (const Step& s : steps) {
    target->SetPos(V(0, s.height, 0));
    control.KeepChaseDistance();
    EXPECT_EQ(control.GetWalkState(), s.walkState) << s.height;
    EXPECT_FLOAT_EQ(body->Control().Walk, s.walk) << s.height;
  }
}

// A flyer on its way along the line to an objective behind a wall: the
// planned point counts as reached only within 200 on every axis.
TEST_F(FlyerTest, AChaseReplansOnlyWhenThePlannedPointIsReachedInHeightToo) {
  LoadLine();
  map.solids = {{V(4000, 0, -1000), V(4100, 1000, 1000)}};
  struct Row {
    float height; // of the planned point, the flyer at 500
    bool replans;
  };
  for (const Row& row : {Row{650, true}, Row{800, false}}) {
    auto* body = new TestFlyer("Sentinel", V(2000, 500, 0));
    auto* target = new TestFlyer("Target", V(8000, 500, 0));
    body->Agent().ObjectiveLinkRef().Set(target);
    Flyer control(body);
    control.Chase(300, 900, 0.8f, 0.25f);
    const Vector3 planned = V(2100, row.height, 50);
    control.SteerAt(planned, 0);
    ASSERT_TRUE(control.UpdateChaseRoute());
    EXPECT_FALSE(control.IsDirectToObjective()) << "the wall hides the objective";
    const Vector3 expected = row.replans ? target->GetPosition() : planned;
    EXPECT_TRUE(Vector3::Equal(control.GetDestination(), expected)) << row.height;
  }
}

// A kind's wish to chase straight is no reason for a flyer to test its body
// first: within the far band a free map line is enough.
TEST_F(FlyerTest, AChasingFlyerSteersStraightAlongAFreeLineWhateverItsKindForces) {
  class ForcingFlyer : public Flyer {
  public:
    using Flyer::Flyer;
    bool ForceDirectChase() override { return true; }
  };
  map.solids = {{V(500, 450, 100), V(600, 550, 200)}}; // beside the centre line
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  auto* target = new TestFlyer("Target", V(3000, 500, 0));
  body->Agent().ObjectiveLinkRef().Set(target);
  ForcingFlyer control(body);
  ASSERT_FALSE(control.CanGoToDestination(V(0, 500, 0), target->GetPosition(), 150)) << "the body lines hit";
  control.Chase(300, 5000, 0.8f, 0.25f);
  control.SteerAt(V(-3000, 500, 0), 0); // far from the planned point
  ASSERT_TRUE(control.UpdateChaseRoute());
  EXPECT_TRUE(control.IsDirectToObjective());
}

TEST_F(FlyerTest, JitterMovesRoutePointsUpAndDownWithinReach) {
  LoadLine();
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  Flyer control(body);
  control.SteerAt(V(8000, 500, 0), 100);
  bool moved = false;
  for (int i = 0; i < 5; ++i) {
    control.Route() = {V(0, 500, 0), V(2000, 500, 0), V(4000, 500, 0), V(8000, 500, 0)};
    control.SetRouteIndex(0);
    control.JitterRoutePoint(2);
    const Vector3 p = control.Route()[2];
    EXPECT_LE(std::fabs(p.y - 500), 150);
    EXPECT_LE(std::fabs(p.x - 4000), 150);
    moved = moved || p.y != 500;
    control.JitterRoutePoint(3);
    EXPECT_TRUE(Vector3::Equal(control.Route()[3], V(8000, 500, 0))) << "the destination stays";
  }
  EXPECT_TRUE(moved);
}

TEST_F(FlyerTest, DegenerateArcsAndMissingWalkersEndAtOnce) {
  LoadLine();
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  auto* other = new TestFlyer("Other", V(300, 500, 0));
  Flyer control(body);
  control.SteerAt(V(3000, 500, 0), 100);
  for (float radius : {0.0f, -5.0f}) {
    control.IsArcFreeOfAgents(other->GetPosition(), V(-1, 0, 0), V(1, 0, 0), radius, true, false);
    control.IsArcFreeOfMap(other->GetPosition(), V(-1, 0, 0), V(1, 0, 0), radius, true, false);
  }
  EXPECT_TRUE(control.CanShirk(1, other, true, 400, true, 400, true));
  EXPECT_FALSE(control.CanShirk(1, nullptr, true, 400, true, 400, true));
  EXPECT_TRUE(log.Contains("hitEnt != NULL"));
}

// The shirk arcs show for the character NameDebugShirkAI names, or for
// every one while it is empty.
TEST_F(FlyerTest, ShirkArcsShowForTheNamedFlyerOnly) {
  LoadLine();
  auto* body = new TestFlyer("Sentinel", V(0, 500, 0));
  auto* other = new TestFlyer("Other", V(300, 500, 0));
  Flyer control(body);
  control.SteerAt(V(3000, 500, 0), 100);
  const int show = gvShowShirkAI.value;
  gvShowShirkAI = 1;
  control.IsArcFreeOfMap(other->GetPosition(), V(-1, 0, 0), V(1, 0, 0), 400, true, true);
  static int drawn;
  SetDebugLineSink([](const Vector3&, const Vector3&, D3DCOLOR color) { drawn += color == 0x0000FF; });
  for (const char* name : {"Other", "Sentinel", ""}) {
    gvNameDebugShirkAI.value.Assign(name);
    drawn = 0;
    control.DrawDebug();
    EXPECT_EQ(drawn > 0, name[0] != 'O') << '"' << name << '"';
  }
  SetDebugLineSink(nullptr);
  gvNameDebugShirkAI.value.Assign("");
  gvShowShirkAI = show;
}

} // namespace
