/*
 * Tests the gate keeper, a character that hides when provoked, turns to the player in view and
 * can't be killed or robbed. Joining the GateKeeper list gives a character this logic. Tests then
 * either step the whole group, which also applies the alarm and the life and money rules, or
 * update one keeper directly to look at how it faces the player. Results show in the state, the
 * running action and the default loop.
 */
#include "logic/CharActFixture.h"

#include "game/logic/Chars/GateKeeperGroup.h"
#include "game/logic/Chars/GateKeeperLogic.h"

#include <cstring>

namespace {

// Gate keepers in their group; "Keeper" has the shell actions, "Plain" only
// the fixture's.
class GateKeeperLogicTest : public CharActTest {
protected:
  cGateKeeperLogic* Keeper(const char* name, const char* className = "Keeper") {
    MakeClass(className);
    cActClass* cls = ActClassList->GetClass(className);
    // Keepers made with the same class name share one action class, so the actions are added just
    // the first time.
    if (std::strcmp(className, "Keeper") == 0 && !cls->GetAction("Hide")) {
      AddAction(*cls, "Hide", "Short", false);
      for (const char* loop : {"Hidden", "Relax0", "FaceToTalk"}) AddAction(*cls, loop, "Idle", true);
      AddAction(*cls, "Unhide", "Short", false);
    }
    WalkChar* keeper = MakeWearing(name, className);
    // Must come before the cast below, which relies on the character's logic being that of a gate
    // keeper.
    keeper->SetEntityList("GateKeeper");
    return static_cast<cGateKeeperLogic*>(GetCharLogic(keeper));
  }
  static cActCtrl* Ctrl(cGateKeeperLogic* logic) { return logic->GetParent()->GetActCtrl(); }
  // Slightly more than one step, so that rounding can't leave the group short of it.
  void GroupStep() { Logic().Update(cGateKeeperGroup::kStep + 0.01f); }
};

TEST_F(GateKeeperLogicTest, WithoutAHideActionItNeverHides) {
  cGateKeeperLogic* keeper = Keeper("Plain", "Plain");
  // The refusal comes from the missing Hide action, so neither the attack nor the alarm that
  // follows can move the keeper out of its relaxed state.
  EXPECT_FALSE(keeper->SetState(GATEKEEPER_HIDDEN, nullptr));
  keeper->OnAttacked(nullptr);
  Alarm().SetLevel(1);
  GroupStep();
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_RELAX);
}

TEST_F(GateKeeperLogicTest, HidesWhenAttackedAndStaysHiddenWhileTheAlarmIsOn) {
  cGateKeeperLogic* keeper = Keeper("Eye");
  keeper->OnAttacked(nullptr);
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_HIDDEN);
  EXPECT_STREQ(Ctrl(keeper)->GetChannelAction(0), "Hide");
  EXPECT_STREQ(Ctrl(keeper)->GetDefLoop(), "Hidden");
  EXPECT_FLOAT_EQ(keeper->GetHiddenTimer(), gvGateKeeperHiddenTime.value);
  EXPECT_FALSE(keeper->GetParent()->Arrow().ArrowCanUse);

  Alarm().SetLevel(1);
  // Six steps run the hiding time down below zero, so from here on the alarm alone keeps the
  // keeper hidden.
  for (int k = 0; k < 6; ++k) GroupStep();
  EXPECT_LT(keeper->GetHiddenTimer(), 0);
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_HIDDEN);

  Alarm().SetLevel(0);
  // The timer has already run out, so a single step without alarm brings it out.
  GroupStep();
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_RELAX);
  EXPECT_STREQ(Ctrl(keeper)->GetChannelAction(0), "Unhide");
  EXPECT_STREQ(Ctrl(keeper)->GetDefLoop(), "Relax");
}

TEST_F(GateKeeperLogicTest, FacesThePlayerInViewAndTurnsBackWhenHeLeaves) {
  cGateKeeperLogic* keeper = Keeper("Eye");
  WalkChar* self = keeper->GetParent();
  // A keeper as created here looks towards negative z, so -500 is in view and +500 is behind its
  // back.
  Entity* player = MakeWalker("Player", Vector3{0, 0, -500});
  world->SetPlayer(player);
  keeper->Update(cGateKeeperGroup::kStep);
  EXPECT_STREQ(Ctrl(keeper)->GetChannelAction(0), "FaceToTalk");
  EXPECT_EQ(self->GetSelectedEntity(), player);

  player->SetPos(Vector3{0, 0, 500}); // behind it
  keeper->Update(cGateKeeperGroup::kStep);
  EXPECT_STREQ(Ctrl(keeper)->GetChannelAction(0), "Relax0");
  EXPECT_EQ(self->GetSelectedEntity(), nullptr);
}

TEST_F(GateKeeperLogicTest, CannotBeKilledOrRobbed) {
  cGateKeeperLogic* keeper = Keeper("Eye");
  WalkChar* self = keeper->GetParent();
  self->Life = 3;
  self->Money = 40;
  self->MoneyReward = 5;
  GroupStep();
  EXPECT_EQ(self->Life, cGateKeeperLogic::kUnkillableLife);
  EXPECT_EQ(self->Money, 0);
  EXPECT_EQ(self->MoneyReward, 0);
  // For an invulnerable keeper the step leaves Life alone, so the 3 stays instead of being raised
  // to kUnkillableLife.
  self->Invulnerable = true;
  self->Life = 3;
  GroupStep();
  EXPECT_EQ(self->Life, 3);
}

TEST_F(GateKeeperLogicTest, ProvocationsOfAnIdleKeeperAndPoliceChasesAreIgnored) {
  cGateKeeperLogic* keeper = Keeper("Eye");
  // An idle keeper ignores being pointed at or robbed, though an attack on a keeper that isn't
  // idle makes it hide.
  keeper->SetIdle(true);
  keeper->OnPointed(nullptr);
  keeper->OnRobbed(nullptr, 10);
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_RELAX);
  keeper->OnPoliceChase(nullptr);
  EXPECT_EQ(keeper->GetState(), GATEKEEPER_RELAX);
  // The n with tilde is a single Latin-1 byte in the log. The escape ends before the o because
  // that isn't a hex digit; a letter from a to f there would be read as part of it.
  EXPECT_TRUE(log.Contains("Ojito de pared intenta huir de un poli peque\xF1o"));
}

} // namespace
