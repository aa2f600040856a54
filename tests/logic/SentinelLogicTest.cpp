/*
 * Checks how a sentinel's state follows what it sees and what it is told. The alarm decides
 * whether a player in view is inspected or suspected during a step, whereas the robbery and attack
 * callbacks change the state at once. ApplyDefaultState between cases keeps one reaction from
 * hiding the next.
 */
#include "logic/IndoorPoliceFixture.h"

namespace {

TEST_F(IndoorPoliceTest, SentinelInspectsAStrangerOrSuspectsHimDuringTheAlarm) {
  WalkChar* player = MakePlayer(Vector3{0, 0, -500});
  cSentinelLogic* s = MakeSentinel("Sentry", Vector3{0, 0, 0});
  Alarm().IsSuspectChar = true;
  for (bool alarm : {false, true}) {
    s->ApplyDefaultState();
    Alarm().On = alarm;
    Steps(1);
    EXPECT_EQ(s->GetState(), alarm ? SENTINEL_SUSPECT : SENTINEL_INSPECT);
    EXPECT_EQ(s->GetTarget(), player);
    EXPECT_TRUE(s->SeesPlayer());
  }
  // A watch order while dealing with the player is refused.
  s->GoToWatch(Vector3{100, 0, 0});
  EXPECT_EQ(s->GetState(), SENTINEL_SUSPECT);
}

TEST_F(IndoorPoliceTest, SentinelReactsToRobberiesAndAttacks) {
  WalkChar* player = MakePlayer(Vector3{0, 0, 40000});
  WalkChar* thief = MakeWearing("Thief", "Human", Vector3{0, 0, 20000});
  cSentinelLogic* s = MakeSentinel("Sentry", Vector3{0, 0, 0});
  // Repeated so that a reaction left to chance would show up as a miss.
  for (int i = 0; i < 100; ++i) {
    s->ApplyDefaultState();
    s->OnRobbed(thief, 50);
    ASSERT_EQ(s->GetState(), SENTINEL_ATTACK_NPC) << "always noticed: " << i;
  }
  s->ApplyDefaultState();
  s->OnAttacked(thief);
  EXPECT_EQ(s->GetState(), SENTINEL_RELAX) << "only the player's attack counts";
  s->OnSpecialAttack(player);
  EXPECT_EQ(s->GetState(), SENTINEL_ACUSE);
  EXPECT_EQ(Alarm().GetLevel(), 1.0f);
  EXPECT_FALSE(s->PaysPolice(player));

  int unknown = 9;
  // The property accepts any number as the state, here 9; the complaint comes from the next step.
  EXPECT_TRUE(s->GetParent()->GetSetInt("LLogicState", &unknown, true));
  Steps(1);
  EXPECT_TRUE(log.Contains("Sentinel 'Sentry' is in the unknown state 9"));
}

} // namespace
