// The character agent: its requests through the group's gate, its control
// states and events, and the turn law and arrival events of its control.
#include "ai/CharAgentFixture.h"
#include "game/ai/Char/AICharControl2D.h"

#include <cmath>
#include <cstring>

namespace {

// The control with its protected steps in reach.
class OpenControl : public cAICharControl2D {
public:
  using cAICharControl2D::cAICharControl2D;
  using cAICharControl2D::CheckArrival;
  using cAICharControl2D::TurnToSteerPoint;
  // Makes the steer point and the destination the same place, so that turning and arrival can be
  // tested one step at a time without a path search.
  void SteerAt(const Vector3& p, float radius) {
    m_SteerPoint = m_Destination = p;
    m_ArrivalRadius = radius;
  }
};

TEST_F(CharAgentTest, ASecondDeferrableRequestWaitsForTheGate) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  auto* b = new AgentWalker("B", V(500, 128, 0));
  Group().OpenGate();
  // The first request passes the open gate and shuts it, which is why B's request just below has
  // to wait. B is parked in STATIC_CHANGE_STATE_CHAR, stopped, with the wanted state and its
  // numbers kept in the pending record.
  EXPECT_TRUE(a->Agent().SetState(IN_ROUTE_CHAR, 0.5, 1));
  EXPECT_EQ(a->Agent().GetState(), IN_ROUTE_CHAR);
  EXPECT_TRUE(b->Agent().SetState(PATROL_ZONE_CHAR, 1.0, 2.0, 3.0, 400.0, 0.7, 0));
  EXPECT_EQ(b->Agent().GetState(), STATIC_CHANGE_STATE_CHAR);
  EXPECT_EQ(b->Agent().GetControlState(), STOPPED_CHAR);
  EXPECT_EQ(b->Agent().GetPendingRecord().state, PATROL_ZONE_CHAR);
  EXPECT_EQ(b->Agent().GetPendingRecord().patrolRadius, 400);

  b->Agent().Update(0.05f); // the gate is still shut
  EXPECT_EQ(b->Agent().GetState(), STATIC_CHANGE_STATE_CHAR);
  // Adds exactly the gate's full waiting time. The pending request is not applied by this call but
  // by the agent's next Update, which also empties the record.
  Group().AddTime(gvTimeBetwChangeStateAI.value);
  b->Agent().Update(0.05f);
  EXPECT_EQ(b->Agent().GetState(), PATROL_ZONE_CHAR);
  EXPECT_EQ(b->Agent().GetPendingRecord().state, NO_PENDING_CHAR);
  EXPECT_FALSE(Group().CanChangeState()) << "an applied request restarts the gate";

  // Forced requests and the states that cannot wait pass at once.
  EXPECT_TRUE(a->Agent().ForceState(IN_ROUTE_CHAR, 0.9, 0));
  EXPECT_EQ(a->Agent().GetState(), IN_ROUTE_CHAR);
  EXPECT_TRUE(a->Agent().SetState(STATIC_CHAR));
  EXPECT_EQ(a->Agent().GetState(), STATIC_CHAR);
}

TEST_F(CharAgentTest, ObjectiveStatesRefuseAMissingObjective) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  auto* target = new AgentWalker("T", V(800, 128, 0));
  Group().OpenGate();
  // The gate is open, so the refusal is due to the null objective alone. A refused request leaves
  // the state as it was.
  EXPECT_FALSE(a->Agent().SetState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(nullptr), 1.0));
  EXPECT_EQ(a->Agent().GetState(), STATIC_CHAR);
  target->SetActive(false);
  // Forcing skips the gate but not the check of the objective: an inactive entity is refused like
  // a missing one.
  EXPECT_FALSE(a->Agent().ForceState(GET_AWAY_CHAR, static_cast<Entity*>(target), 1.0));
  EXPECT_EQ(a->Agent().GetState(), STATIC_CHAR);
  target->SetActive(true);
  EXPECT_TRUE(a->Agent().ForceState(ORIENT_DINAMIC_OBJECTIVE_CHAR, static_cast<Entity*>(target), 1));
  EXPECT_EQ(a->Agent().GetControlState(), STOPPED_ORIENT_DINAMIC_CHAR);
  EXPECT_TRUE(a->Agent().IsDirectToObjective());

  // The objective leaving the world ends the state.
  delete target;
  // The agent notices that its objective is gone during its own Update and then falls back to
  // STATIC_CHAR.
  a->Agent().Update(0.05f);
  EXPECT_EQ(a->Agent().GetState(), STATIC_CHAR);
}

TEST_F(CharAgentTest, GoToEndsFacingTheLookAtPointAndArrived) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  Group().OpenGate();
  // The walker already stands at the destination, so control begins with FINISHING_LINE_CHAR. The
  // test then feeds in the events by hand: arrival only starts the turn towards the look-at point,
  // and IsArrived becomes true once the turn is reported done.
  a->Agent().ForceState(GO_TO_CHAR, 0.0, 128.0, 0.0, 1.0, 0.0, 0.0, 100.0, 0.5);
  EXPECT_EQ(a->Agent().GetControlState(), FINISHING_LINE_CHAR);
  EXPECT_TRUE(a->Agent().OnEvent(CTRL_EV_ARRIVED));
  EXPECT_EQ(a->Agent().GetControlState(), STOPPED_ORIENT_STATIC_CHAR);
  EXPECT_FALSE(a->Agent().IsArrived());
  EXPECT_TRUE(a->Agent().OnEvent(CTRL_EV_ORIENTED));
  EXPECT_EQ(a->Agent().GetState(), STATIC_CHAR);
  EXPECT_TRUE(a->Agent().IsArrived());
}

TEST_F(CharAgentTest, DefaultEventsAndStateNames) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  struct Case {
    int event;
    int state;
  };
  const Case cases[] = {
      {CTRL_EV_OFF_GRAPH, STATIC_OBJ_NOT_ACCESS_CHAR},
      {CTRL_EV_OBJECTIVE_DIED, STATIC_CHAR},
      {cAIAgent::kEventStuck, STATIC_CHAR},
      {CTRL_EV_NO_PATH, STATIC_LOST_CHAR}, // no safe point to walk back to
  };
  for (const Case& c : cases) {
    // Each row starts again from IN_ROUTE_CHAR, so the state reached comes from its own event and
    // not from the row before.
    a->Agent().ForceState(IN_ROUTE_CHAR, 0.5, 0);
    EXPECT_TRUE(a->Agent().OnEvent(c.event));
    EXPECT_EQ(a->Agent().GetState(), c.state) << c.event;
  }
  // An event without a default reaction returns false. The agent keeps the state left by the last
  // row, and that is the name read next.
  EXPECT_FALSE(a->Agent().OnEvent(CTRL_EV_FINAL_LEG));
  char name[64] = "kept";
  a->Agent().GetStateName(name);
  EXPECT_STREQ(name, "STATIC_LOST_CHAR");
  EXPECT_STREQ(cAIChar::StateName(15), "STATIC_CHANGE_STATE_CHAR");
  // 16 is the first number past the named states, and it gives null instead of a text.
  EXPECT_EQ(cAIChar::StateName(16), nullptr);
  EXPECT_STREQ(cAIChar::ControlStateName(13), "TALK_TO_CHAR");
}

TEST_F(CharAgentTest, TheReposAttributeSwitchesRepositioning) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  int value = 1;
  EXPECT_TRUE(a->Agent().GetSetInt("Repos", &value, true));
  EXPECT_TRUE(a->Agent().IsRepositionEnabled());
  // Values other than 0 and 1 are accepted, as the call returns true, but they leave the switch as
  // it was.
  for (int ignored : {3, -1}) {
    value = ignored;
    EXPECT_TRUE(a->Agent().GetSetInt("Repos", &value, true));
    EXPECT_TRUE(a->Agent().IsRepositionEnabled());
  }
  value = 0;
  a->Agent().GetSetInt("Repos", &value, true);
  a->Agent().GetSetInt("Repos", &value, false);
  EXPECT_EQ(value, 0);
}

TEST_F(CharAgentTest, TurnGainsFollowTheSpeed) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  cAICharControl& control = *a->Agent().GetControl();
  struct Case {
    float speed, gain, step;
  };
  // The expected values above 0.55 lie on a line from speed 0.5 to 1.0. Speed 0.56 is 0.12 of the
  // way, so the gain is 5 + 0.12 * 2.5 = 5.3 and the step 1 + 0.12 * 9 = 2.08. At 0.55 itself the
  // lowest pair still holds, so both values jump just above it.
  for (const Case& c : {Case{0.55f, 5, 1}, Case{0.56f, 5.3f, 2.08f}, Case{1.0f, 7.5f, 10}}) {
    control.SetTurnParams(c.speed);
    EXPECT_NEAR(control.GetTurnGain(), c.gain, 1e-4) << c.speed;
    EXPECT_NEAR(control.GetTurnStep(), c.step, 1e-4) << c.speed;
  }
}

TEST_F(CharAgentTest, AQuarterTurnIsTakenOneStepAtATime) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  a->Face(0);
  OpenControl control(a, &a->Agent(), nullptr);
  control.SetTurnParams(0);
  control.SteerAt(V(10000, 128, 0), 100); // a quarter turn to the side
  std::vector<float> written;
  for (int i = 0; i < 3; ++i) {
    // The body does not turn between the calls, so the wanted value stays at -2.5. The written one
    // moves towards it by at most one step of 1: -1, then -2, then only the 0.5 that is left.
    control.TurnToSteerPoint();
    written.push_back(a->Control().HRot);
  }
  EXPECT_EQ(written, (std::vector<float>{-1, -2, -2.5f}));
}

TEST_F(CharAgentTest, ArrivalEventsByDistance) {
  auto* a = new AgentWalker("A", V(0, 128, 0));
  // Notes the events in the order they come and returns false, so the base agent does not react
  // and its state stays the same from case to case.
  struct Recorder : cAIChar {
    using cAIChar::cAIChar;
    bool OnEvent(int e) override {
      events.push_back(e);
      return false;
    }
    std::vector<int> events;
  };
  auto* agent = new Recorder(a, nullptr);
  a->GiveAgent(agent);
  OpenControl control(a, agent, nullptr);
  struct Case {
    float distance;
    std::vector<int> events;
  };
  // With an arrival radius of 100, a distance of 90 has arrived, 250 is only near, and 500 is
  // neither. The final leg is reported in all three, after the other event, because the steer
  // point is the destination. The order within each list matters, since the vectors are compared
  // whole.
  const Case cases[] = {{90, {CTRL_EV_ARRIVED, CTRL_EV_FINAL_LEG}},
                        {250, {CTRL_EV_NEAR_DESTINATION, CTRL_EV_FINAL_LEG}},
                        {500, {CTRL_EV_FINAL_LEG}}};
  for (const Case& c : cases) {
    agent->events.clear();
    control.SteerAt(V(c.distance, 128, 0), 100);
    control.CheckArrival();
    EXPECT_EQ(agent->events, c.events) << c.distance;
  }
}

TEST_F(CharAgentTest, ACorridorProbesSixBodyRadiiThenAsksForFloorAhead) {
  map.AddRoom(V(-1000, 0, -1000), V(4000, 500, 1000), 50, false);
  // A low beam the feet pass under, 1200 ahead: past the body probes' reach.
  map.solids.push_back({V(1200, 60, -300), V(1300, 500, 300)});
  auto* a = new AgentWalker("A", V(0, 128, 0));
  OpenControl control(a, &a->Agent(), nullptr);
  const float r = a->GetRadius();
  // The distances in this test rest on this radius. Six radii are 900, and a sphere of 150 at that
  // point reaches to 1050, short of the beam at 1200.
  ASSERT_EQ(r, 150);
  EXPECT_TRUE(control.CanGo(V(0, 128, 0), V(2000, 128, 0), r)) << "only 900 is probed";
  // This beam has the same height but begins at 800, within the probed 900, so the same walk is
  // now refused.
  map.solids.push_back({V(800, 60, -300), V(850, 500, 300)});
  EXPECT_FALSE(control.CanGo(V(0, 128, 0), V(2000, 128, 0), r));
}

TEST_F(CharAgentTest, RepositionPointsAreClassesOfTheirNames) {
  // The fixture's group was made while the map had no dummies, so a new one is made once they are
  // there. The fixture's TearDown deletes the new one.
  delete CharGroup;
  map.dummies.emplace("DM_NPC_Repos_Police_1", V(0, 0, 0));
  map.dummies.emplace("DM_NPC_Repos_Police_2", V(100, 0, 0));
  map.dummies.emplace("DM_NPC_Repos_Nurse", V(200, 0, 0));
  CharGroup = new cAICharGroup;
  ASSERT_EQ(Group().GetNumReposClasses(), 2);
  const auto& classes = Group().GetReposClasses();
  // Looked up by name, so the test does not depend on the order of the classes. The number after
  // Police is not part of the class name: the two dummies become one class with two points.
  const auto police = std::find_if(classes.begin(), classes.end(), [](const auto& c) { return c.name == "Police"; });
  ASSERT_NE(police, classes.end());
  EXPECT_EQ(police->points.size(), 2u);

  auto* a = new AgentWalker("A", V(0, 128, 0));
  Vector3 out;
  // A successful request on behalf of a walker also reserves the point for it, which is why the
  // same question fails next and succeeds again once the walker is deleted.
  EXPECT_TRUE(Group().GetNearestReposPoint("Nurse", out, a));
  EXPECT_EQ(out.x, 200);
  EXPECT_FALSE(Group().GetNearestReposPoint("Nurse", out, nullptr)) << "its only point is held";
  delete a;
  EXPECT_TRUE(Group().GetNearestReposPoint("Nurse", out, nullptr)) << "freed with its holder";
  EXPECT_FALSE(Group().GetNearestReposPoint("Sentinel", out, nullptr));
}

// Settings no control reads still reach the configuration file and the
// command line under their names.
TEST(CharControlSettings, TheRegisteredOnlyOnesExistWithTheirDefaults) {
  const struct {
    const char* name;
    float value;
  } rows[] = {{"LimVelTurnCharAI", 2.0f},
              {"MaxRotCharAI", 7.5f},
              {"MinDistStrafeCharAI", 300},
              {"MaxDistStopVisObjChaseWithActionAI", 2000},
              {"MaxDistStopVisObjChaseWithOutActionAI", 1000}};
  for (const auto& row : rows) {
    const GVar* var = FindGVar(row.name);
    ASSERT_NE(var, nullptr) << row.name;
    // The kind must be checked before the cast to GVarFloat below, because static_cast does not
    // check it. The assertion ends the test if it is another kind.
    ASSERT_EQ(var->kind, GVK_FLOAT) << row.name;
    // Compared for equality, so a further flag on the setting would fail the test too.
    EXPECT_EQ(var->flags, GVF_CMDLINE) << row.name;
    EXPECT_FLOAT_EQ(static_cast<const GVarFloat*>(var)->def, row.value) << row.name;
  }
  EXPECT_STREQ(FindGVar("MaxDistStopVisObjChaseWithOutActionAI")->description,
               "Max. distance stopped while is visible objective.\n");
}

} // namespace
