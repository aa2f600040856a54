// The chase of an objective: the strafe when the straight line is lost,
// circling to the objective's back, and a start without an objective; the
// kinds that never strafe or circle while attacking.
#include "ai/OpenCharControl.h"
#include "game/ai/Char/Kinds/AICharKindControls.h"

#include <cmath>

namespace {

using CharChaseTest = CharAgentTest;

TEST_F(CharChaseTest, AStrafeFollowsTheObjectivesSidewaysMotion) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  auto* o = new AgentWalker("O", V(1000, 128, 0));
  a->OpenAgent().ObjectiveLinkRef().Set(o);
  OpenCharControl& c = a->Ctrl();
  c.SetDt(0.05f);
  struct Case {
    float degrees; // of the objective's motion from the line to it
    bool strafe;
    int side;
  };
  const Case cases[] = {{45, false, 0}, {90, true, 1}, {-90, true, 2}, {0, false, 0}};
  for (const Case& k : cases) {
    const float r = k.degrees * float(M_PI) / 180;
    o->SetPos(V(1000, 128, 0));
    c.ArmStrafe(V(0, 128, 0), V(1000, 128, 0));
    o->SetPos(V(1000 + 100 * std::cos(r), 128, 100 * std::sin(r)));
    EXPECT_EQ(c.CheckStrafe(), k.strafe) << k.degrees;
    if (k.strafe) {
      EXPECT_EQ(c.StrafeSide(), k.side) << k.degrees;
    }
  }

  // The objective keeps still: the walker's own motion decides.
  o->SetPos(V(1004, 128, 4));
  c.ArmStrafe(V(0, 128, 0), V(1000, 128, 0));
  EXPECT_FALSE(c.CheckStrafe()) << "nobody moved";
}

TEST_F(CharChaseTest, AStrafeEndsWhenTheWayIsFreeOrAfterItsTime) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  auto* o = new AgentWalker("O", V(1000, 128, 100));
  a->OpenAgent().ObjectiveLinkRef().Set(o);
  OpenCharControl& c = a->Ctrl();
  c.SetDt(0.05f);
  auto start = [&]() {
    c.ArmStrafe(V(0, 128, 0), V(1000, 128, 0));
    c.SetStrafeTime(0.05f);
  };
  start();
  c.canGo = true;
  bool strafing = true;
  for (int i = 0; i < 5 && strafing; ++i) strafing = c.CheckStrafe();
  EXPECT_FALSE(strafing) << "a free way ends it at a 0.2-s check";
  EXPECT_FALSE(c.StrafeActive());

  start();
  c.canGo = false;
  c.SetStrafeTime(1.5f);
  EXPECT_TRUE(c.CheckStrafe());
  c.SetStrafeTime(1.55f);
  EXPECT_FALSE(c.CheckStrafe()) << "past its time";
}

TEST_F(CharChaseTest, CirclingChoosesASideUnlessBehind) {
  auto* a = new ControlWalker("A", V(0, 128, -600));
  auto* o = new AgentWalker("O", V(0, 128, 0));
  o->Face(0); // facing -z: the walker stands in front of it
  a->OpenAgent().ObjectiveLinkRef().Set(o);
  OpenCharControl& c = a->Ctrl();
  c.mapArcFree = true;
  c.ChooseCircleSide(600);
  EXPECT_NE(c.GetCircleSide(), 0);
  EXPECT_EQ(c.arcTests.size(), 1u);

  // Both arcs blocked: the first side stands.
  const int first = c.GetCircleSide();
  c.mapArcFree = false;
  c.ChooseCircleSide(600);
  EXPECT_EQ(c.GetCircleSide(), first);

  // Within a quarter of pi of its back: no side.
  a->SetPos(V(300, 128, 600));
  c.ChooseCircleSide(600);
  EXPECT_EQ(c.GetCircleSide(), 0);
}

// Standing in the band of a back chase at 0.8, straight at an objective at
// the origin.
template <class Control> void ReadyToCircle(Control& c, float dt) {
  c.WalkTowards(V(0, 128, 0), 0.8f, CTRL_CHASE_BACK);
  c.SetWalkState(0);
  c.SetDirect(true);
  c.SetBand(300, 900);
  c.SetDt(dt);
}

TEST_F(CharChaseTest, CirclingAStillObjectiveTightensTheTurn) {
  auto* a = new ControlWalker("A", V(600, 128, 0));
  auto* o = new AgentWalker("O", V(0, 128, 0));
  o->Face(0);
  a->OpenAgent().ObjectiveLinkRef().Set(o);
  OpenCharControl& c = a->Ctrl();
  ReadyToCircle(c, 0.05f);
  c.CircleToBack(); // chooses a side; the objective's place is new
  ASSERT_NE(c.GetCircleSide(), 0);
  EXPECT_EQ(std::fabs(a->Control().Str), 0.8f);
  c.CircleToBack();
  EXPECT_EQ(c.GetTurnGain(), 25);
  EXPECT_EQ(c.GetTurnStep(), 2);
}

// The strafe axis after a chase step in which the objective stepped aside
// while the line to it was lost.
template <class Control> float StrafeAfterTheObjectiveSteppedAside() {
  auto* a = new ControlWalkerOf<Control>("A", V(0, 128, 0));
  auto* o = new AgentWalker("O", V(1000, 128, 0));
  a->OpenAgent().ObjectiveLinkRef().Set(o);
  Control& c = a->Ctrl();
  c.WalkTowards(V(1000, 128, 0), 0.8f, CTRL_CHASE);
  c.SetRoute(V(1000, 128, 0));
  c.SetDt(0.05f);
  c.ArmStrafe(V(0, 128, 0), V(1000, 128, 0));
  o->SetPos(V(1000, 128, 100));
  c.UpdateChase();
  return a->Control().Str;
}

TEST_F(CharChaseTest, TheMessengerNeverStrafesInAChase) {
  EXPECT_EQ(std::fabs(StrafeAfterTheObjectiveSteppedAside<OpenCharControl>()), 0.8f);
  EXPECT_EQ(StrafeAfterTheObjectiveSteppedAside<OpenCharControlOf<cAICharControlMessenger>>(), 0);
}

TEST_F(CharChaseTest, TheBankMasterStopsCirclingWhileAttacking) {
  struct Row {
    bool bankMaster;
    bool keepsSide;   // with the button pressed
    bool levelsFlight; // zeroes the vertical axis
  };
  for (const Row& row : {Row{false, true, true}, Row{true, false, false}}) {
    AgentWalker* walker;
    auto step = [&](auto* walkerOfKind) {
      walker = walkerOfKind;
      auto* o = new AgentWalker("O", V(0, 128, 0));
      o->Face(0);
      walkerOfKind->OpenAgent().ObjectiveLinkRef().Set(o);
      auto& c = walkerOfKind->Ctrl();
      ReadyToCircle(c, 0); // no periodic check: giving way leaves the axes alone
      c.CircleToBack(); // the button released: a side
      EXPECT_NE(c.GetCircleSide(), 0) << row.bankMaster;
      walker->Control().action = true;
      walker->Control().Vert = 0.5f;
      c.CircleToBack();
      return c.GetCircleSide();
    };
    const int side = row.bankMaster
                         ? step(new ControlWalkerOf<OpenCharControlOf<cAICharControlBankMaster>>("A", V(600, 128, 0)))
                         : step(new ControlWalker("A", V(600, 128, 0)));
    EXPECT_EQ(side != 0, row.keepsSide) << row.bankMaster;
    EXPECT_EQ(walker->Control().Vert, row.levelsFlight ? 0.0f : 0.5f) << row.bankMaster;
  }
}

TEST_F(CharChaseTest, AChaseWithoutObjectiveFailsAndIsLogged) {
  auto* a = new ControlWalker("A", V(0, 128, 0));
  EXPECT_FALSE(a->Ctrl().StartChase(300, 900, 1));
  EXPECT_NE(log.All().find("objDin->GetRoot() != NULL"), std::string::npos) << log.All();
}

} // namespace
