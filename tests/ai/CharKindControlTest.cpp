// The kinds' own controls: their turn rates, their distance bands and the
// side strafe while attacked.
#include "ai/FlyerFixture.h"
#include "game/ai/Char/AICharControl.h"

#include <cmath>

namespace {

// A kind control with its strafe under attack in reach.
template <class Control> class OpenStrafer : public ReachableControl<Control> {
public:
  using ReachableControl<Control>::ReachableControl;
  // No frame update runs here, so the step that StrafeUnderAttack reads is set by hand. The this->
  // is required because both members come from a base that depends on the template parameter.
  void Strafe(float dt) {
    this->m_Dt = dt;
    this->StrafeUnderAttack();
  }
};

using KindControlTest = FlyerTest;

TEST_F(KindControlTest, TurnRatesOfTheMessengerAndTheGear) {
  // Both controls share one body, which is harmless as only their turn parameters are read.
  auto* body = new TestFlyer("M", V(0, 0, 0));
  ReachableControl<cAICharControlMessenger> messenger(body);
  ReachableControl<cAICharControlGear> gear(body);
  struct Row {
    float speed, gain, step;
  };
  // The rows straddle the messenger's threshold: 0.55 still turns slowly and 0.56 already fast.
  // Its orientation gain and step stay the same at each speed.
  for (const Row& row : {Row{0.55f, 5, 1}, Row{0.56f, 30, 20}, Row{1.0f, 30, 20}}) {
    messenger.SetTurnParams(row.speed);
    EXPECT_EQ(messenger.GetTurnGain(), row.gain) << row.speed;
    EXPECT_EQ(messenger.GetTurnStep(), row.step) << row.speed;
    EXPECT_FLOAT_EQ(messenger.OrientGain(), 3.0f);
    EXPECT_FLOAT_EQ(messenger.OrientStep(), 0.3f);
  }
  gear.SetTurnParams(1.0f);
  EXPECT_FLOAT_EQ(gear.GetTurnGain(), 7.5f);
  EXPECT_FLOAT_EQ(gear.GetTurnStep(), 10);
  EXPECT_FLOAT_EQ(gear.OrientGain(), 10);
}

// Near band 300, far band 550: the bankers stop at the band's edge, where
// the plain walker goes on to the middle (425).
TEST_F(KindControlTest, BankersStopAtTheEdgeOfTheirBands) {
  auto* body = new TestFlyer("Director", V(0, 0, 0));
  // The objective is 500 away: inside the far band of 550 but not yet at the middle, (300 + 550) /
  // 2 = 425. This is where the two controls must differ.
  auto* target = new TestFlyer("Target", V(0, 0, -500));
  body->Agent().ObjectiveLinkRef().Set(target);
  ReachableControl<cAICharControlBankDirector> banker(body);
  ReachableControl<cAICharControl2D> plain(body);
  banker.Chase(300, 550, 1, 0.05f);
  plain.Chase(300, 550, 1, 0.05f);
  // Both start out walking towards the objective (1); 0 is standing and 2 backing away.
  banker.SetWalkState(1);
  plain.SetWalkState(1);
  banker.KeepChaseDistance();
  EXPECT_EQ(banker.GetWalkState(), 0);
  plain.KeepChaseDistance();
  EXPECT_EQ(plain.GetWalkState(), 1);

  // At 350 the banker is past 300 but still short of the middle, and it stops backing at once.
  target->SetPos(V(0, 0, -350));
  banker.SetWalkState(2);
  banker.KeepChaseDistance();
  EXPECT_EQ(banker.GetWalkState(), 0) << "backed past the near band";
}

TEST_F(KindControlTest, NurseClosesInAndNeverBacksAway) {
  auto* body = new TestFlyer("Nurse", V(0, 0, 0));
  // The objective is straight above, so its height alone makes the distance. At 50 it is nearer
  // than the near band of 106, yet the nurse stands instead of backing. At 300 she walks at her
  // chase speed of 0.7, and at 120, between 106 and 131, she stops.
  auto* target = new TestFlyer("Target", V(0, 50, 0));
  body->Agent().ObjectiveLinkRef().Set(target);
  ReachableControl<cAICharControlNurse> nurse(body);
  nurse.Chase(106, 131, 0.7f, 0.05f);
  nurse.KeepChaseDistance();
  EXPECT_EQ(nurse.GetWalkState(), 0);
  EXPECT_EQ(body->Control().Walk, 0);
  target->SetPos(V(0, 300, 0));
  nurse.KeepChaseDistance();
  EXPECT_FLOAT_EQ(body->Control().Walk, 0.7f);
  target->SetPos(V(0, 120, 0));
  nurse.KeepChaseDistance();
  EXPECT_EQ(nurse.GetWalkState(), 0);
}

// The objective has no action controller: only a hit makes it strafe.
TEST_F(KindControlTest, HitSentinelDodgesAndSwitchesFromABlockedSide) {
  auto* body = new TestFlyer("Sentinel", V(0, 0, 0));
  auto* target = new TestFlyer("Target", V(0, 0, -2000));
  body->Agent().ObjectiveLinkRef().Set(target);
  OpenStrafer<cAICharControlSentinel> sentinel(body);
  sentinel.SteerAt(target->GetPosition(), 100);
  // Nothing has hurt the body yet, so this call must leave it still. The loss of life before the
  // next call is what counts as the hit.
  sentinel.Strafe(0.05f);
  EXPECT_EQ(sentinel.GetAttackSide(), 0);
  EXPECT_EQ(body->Control().Str, 0);

  body->Life -= 10;
  sentinel.Strafe(0.25f); // one blocked check at least: both sides free
  const int side = sentinel.GetAttackSide();
  ASSERT_NE(side, 0);
  EXPECT_FALSE(sentinel.IsAttackSideBlocked());
  // Either side may be chosen, so the test checks only that the axis agrees with it: side 1 is +1,
  // the other -1.
  EXPECT_EQ(body->Control().Str, side == 1 ? 1.0f : -1.0f);
  // A walk already under way shows that KeepChaseDistance clears it, although the objective at
  // 2000 is far beyond the band's 750.
  body->Control().Walk = 0.5f;
  sentinel.Chase(115, 750, 1, 0.05f);
  sentinel.KeepChaseDistance();
  EXPECT_EQ(body->Control().Walk, 0) << "a strafing side holds the walk";

  // A tall wall stands 180 to 260 from the body on either side, so switching sides cannot help.
  map.solids = {{V(-260, -500, -500), V(-180, 500, 500)}, {V(180, -500, -500), V(260, 500, 500)}};
  body->Life -= 10;
  sentinel.Strafe(0.25f); // walled on both sides
  EXPECT_TRUE(sentinel.IsAttackSideBlocked());
  EXPECT_EQ(body->Control().Str, 0);
}

TEST_F(KindControlTest, BishopNeverStrafesAtAnObjectiveWithoutActions) {
  auto* body = new TestFlyer("Bishop", V(0, 0, 0));
  auto* target = new TestFlyer("Target", V(0, 0, -800));
  body->Agent().ObjectiveLinkRef().Set(target);
  OpenStrafer<cAICharControlBishop> bishop(body);
  bishop.SteerAt(target->GetPosition(), 100);
  // Ten seconds with a hit at each step: unlike the sentinel, the bishop does not dodge for hits
  // alone. The ASSERTs stop at the first step that fails and print its number.
  for (int i = 0; i < 100; ++i) {
    body->Life -= 1;
    bishop.Strafe(0.1f);
    ASSERT_EQ(bishop.GetAttackSide(), 0) << i;
    ASSERT_EQ(body->Control().Str, 0) << i;
  }
}

} // namespace
