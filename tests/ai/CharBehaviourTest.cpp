// The character agent's frame: the action button, the lost-path give-up,
// pausing far from the camera and the start of a conversation.
#include "ai/CharAgentFixture.h"
#include "game/ai/Char/AICharControl.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/Cam.h"
#include "game/global/Random.h"

#include <string>

namespace {

// An agent whose state, clocks and view test the test sets.
class OpenAgent : public cAIChar {
public:
  using cAIChar::cAIChar;
  // Writes the state fields directly instead of going through ForceState or SetControlState, so a
  // test can start from a chosen state pair without whatever entering it would do.
  void Put(int s, int c) {
    state = s;
    controlState = c;
    timeInState = 0;
    stateChanged = false;
  }
  void SetRouteTime(float t) { routeTime = t; }
  cCountdown& PauseCountdown() { return pauseCountdown; }
  // Answers from inView and counts the calls, which lets a test see how often the pause check ran
  // as well as what it decided.
  bool InViewSector() override {
    ++viewChecks;
    return inView;
  }
  int viewChecks = 0;
  bool inView = false;
};

class TalkWalker : public AgentWalker {
public:
  // The walker gets its OpenAgent at construction. Open() relies on this: its static_cast is valid
  // only while no agent of another class takes its place.
  TalkWalker(const char* name, const Vector3& p) : AgentWalker(name, p) { GiveAgent(new OpenAgent(this, nullptr)); }
  OpenAgent& Open() { return static_cast<OpenAgent&>(Agent()); }
  // Sets the contact on this walker only; the other one learns nothing of it.
  void Touch(Entity* other) { CollideEntity.Set(other); }
};

class CharBehaviourTest : public CharAgentTest {
protected:
  void SetUp() override {
    CharAgentTest::SetUp();
    // A fixed seed makes the random choices the same in each run.
    SeedRandom(7);
  }
  // These globals outlive a test, so they are put back here. gMundo may still be null when a test
  // placed no camera, which delete accepts, and nulling it lets the next CameraAt create a new
  // one.
  void TearDown() override {
    gvNotShootAI = 0;
    CharAgentTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
  }
  // Player 0's camera at a point.
  void CameraAt(const Vector3& p) {
    if (!gMundo) gMundo = new CMundo;
    world().CreateEntity("Camera0", p.x, p.y, p.z, "CAM");
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(world().SetCam(0, "Camera0"), 0);
  }
};

TEST_F(CharBehaviourTest, TheActionButton) {
  auto* a = new TalkWalker("A", V(0, 128, 0));
  OpenAgent& agent = a->Open();
  agent.ForceState(STATIC_WITH_ACTION_CHAR);
  // Entering this state must switch the action mode on first, or the button checks below would
  // prove nothing.
  ASSERT_EQ(agent.GetActionMode(), 1);

  // Switched off by the configuration, the button stays released.
  gvNotShootAI = 1;
  // Pressed by hand, so that finding it released shows that Update let it go.
  a->Control().action = true;
  agent.Update(0.05f);
  EXPECT_FALSE(a->Control().action);
  EXPECT_EQ(agent.GetState(), STATIC_WITH_ACTION_CHAR);

  // Attacking with no objective: logged, and the agent stands.
  gvNotShootAI = 0;
  agent.Update(0.05f);
  // The message is matched whole, with the walker's name and both state numbers, so a change to
  // its wording or to those numbers fails here.
  EXPECT_NE(log.All().find("OBJECTIVE_DIED - cAIChar::CheckIntensiveAction - Entidad: A - State: 10 - "
                           "StateIntern: 2\n"),
            std::string::npos)
      << log.All();
  EXPECT_EQ(agent.GetState(), STATIC_CHAR);

  // Mode 0 releases the button at once.
  a->Control().action = true;
  agent.SetActionMode(0);
  EXPECT_FALSE(a->Control().action);
}

TEST_F(CharBehaviourTest, AWalkerOffItsGraphGivesUpAfterFifteenSeconds) {
  auto* a = new TalkWalker("A", V(0, 128, 0));
  OpenAgent& agent = a->Open();
  agent.Put(LOST_PATH_CHAR, STOPPED_CHAR);
  float t = 0;
  // The clock t runs on into the second loop: about 298 steps bring it to 14.9 s, about 14 more to
  // 15.6 s. The margins on both sides of 15 s absorb the rounding of the summed steps.
  for (; t < 14.9f; t += 0.05f) agent.Update(0.05f);
  EXPECT_EQ(agent.GetState(), LOST_PATH_CHAR);
  for (; t < 15.6f; t += 0.05f) agent.Update(0.05f);
  EXPECT_EQ(agent.GetState(), STATIC_LOST_CHAR);
}

TEST_F(CharBehaviourTest, PausesByDistanceFloorAndView) {
  CameraAt(V(0, 128, 0));
  auto* a = new TalkWalker("A", V(0, 128, 0));
  OpenAgent& agent = a->Open();
  agent.ForceState(STATIC_LOST_CHAR);
  ASSERT_TRUE(agent.IsPauseCheckOn());
  struct Case {
    float distance;
    bool inView;
    bool paused;
  };
  // The distances are measured from the camera at x = 0. At 15000 being in view no longer helps,
  // while at 5000 the view alone decides. One agent goes through the rows in order, so they also
  // show it pausing and resuming.
  const Case cases[] = {
      {16000, true, true},  {15000, true, true},  {5000, true, false},
      {5000, false, true},  {1000, false, false}, // same floor, near
  };
  for (const Case& c : cases) {
    a->SetPos(V(c.distance, 128, 0));
    agent.inView = c.inView;
    // An expired countdown makes the check run in this very update.
    agent.PauseCountdown().remaining = 0;
    agent.Update(0.05f);
    EXPECT_EQ(agent.IsPaused(), c.paused) << c.distance << " " << c.inView;
  }

  // A long step runs the check once per expiry.
  a->SetPos(V(5000, 128, 0));
  agent.viewChecks = 0;
  agent.PauseCountdown().remaining = 0.5f;
  // With 0.5 s left and a reload of 1 s, the countdown expires at 0.5 and 1.5 s within the 2.2-s
  // step; the next expiry, at 2.5 s, lies beyond it. That gives two view checks. inView is still
  // false from the last row, so the agent ends up paused.
  agent.PauseCountdown().nextReload = 1;
  agent.Update(2.2f);
  EXPECT_EQ(agent.viewChecks, 2);

  // Switching the check off unpauses.
  ASSERT_TRUE(agent.IsPaused());
  agent.ForceState(LOST_PATH_CHASE_CHAR);
  EXPECT_FALSE(agent.IsPaused());
}

TEST_F(CharBehaviourTest, TwoWalkersOnTheirRoutesStartTalking) {
  struct Case {
    float heightGap;
    float routeTime;
    bool alarm;
    bool talk;
  };
  // Rows three to five each change one thing from the first: the height gap, the time on the route
  // or the alarm. The limits therefore lie between 99 and 150 in height and between 4 and 6 s.
  const Case cases[] = {
      {0, 6, false, true},
      {99, 6, false, true},
      {150, 6, false, false},
      {0, 4, false, false},
      {0, 6, true, false},
  };
  float z = 0;
  for (const Case& c : cases) {
    // Earlier pairs stay in the world, so each new one gets its own place and its own names.
    z += 2000;
    const std::string n = std::to_string(int(z));
    auto* a = new TalkWalker(("A" + n).c_str(), V(0, 128, z));
    auto* b = new TalkWalker(("B" + n).c_str(), V(150, 128 + c.heightGap, z));
    // Only A has the contact and only A is asked below, so B's change to TALK_TO_CHAR must come
    // from A's decision.
    a->Touch(b);
    a->Open().Put(IN_ROUTE_CHAR, FOLLOW_THE_PATH_CHAR);
    b->Open().Put(PATROL_ZONE_CHAR, FINISHING_LINE_CHAR);
    a->Open().SetRouteTime(c.routeTime);
    world().Alarm().On = c.alarm;
    // False means that the check changed what the agent is doing, here by starting to talk.
    EXPECT_EQ(a->Open().CheckObjective(), !c.talk);
    const int expected = c.talk ? TALK_TO_CHAR : FOLLOW_THE_PATH_CHAR;
    EXPECT_EQ(a->Open().GetControlState(), expected) << c.heightGap << " " << c.routeTime << " " << c.alarm;
    EXPECT_EQ(b->Open().GetControlState(), c.talk ? TALK_TO_CHAR : FINISHING_LINE_CHAR);
    if (c.talk) {
      EXPECT_EQ(a->Open().GetObjective(), b);
    }
  }
  // The last row leaves the alarm on.
  world().Alarm().On = false;
}

TEST_F(CharBehaviourTest, AConversationEndsWhenThePartnerLeaves) {
  auto* a = new TalkWalker("A", V(0, 128, 0));
  auto* b = new TalkWalker("B", V(150, 128, 0));
  a->Open().Put(IN_ROUTE_CHAR, FOLLOW_THE_PATH_CHAR);
  a->Open().SetControlState(TALK_TO_CHAR, static_cast<Entity*>(b));
  ASSERT_EQ(a->Open().GetControlState(), TALK_TO_CHAR);
  // The partner goes in mid-conversation. The next check has to notice this and end only the talk:
  // the control state changes while the outer state stays IN_ROUTE_CHAR.
  delete b;
  EXPECT_FALSE(a->Open().CheckObjective());
  EXPECT_EQ(a->Open().GetState(), IN_ROUTE_CHAR);
  EXPECT_NE(a->Open().GetControlState(), TALK_TO_CHAR);
  EXPECT_FALSE(a->Open().IsTalking());
}

} // namespace
