/*
 * Drives the police logic in fixed steps and checks the state, arrow, alarm and orders each step
 * leaves behind. The fixture dresses a walker in the class "Police" and hands its logic to the
 * test, while the user under watch is whoever the test sets as the world's player. Most tests step
 * one officer by hand; GroupStep runs the whole logic instead. The alarm is state shared between
 * test and officers: it has to be updated between officer steps before a forbidden user counts as
 * wanted.
 */
#include "logic/CharActFixture.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/global/Language.h"
#include "game/logic/Police/PoliceLogic.h"
#include "support/Numbered.h"

#include <string>

namespace {

// Small police officers in "PoliceSmall" wearing the class "Police" (with a
// "FaceToTalk" loop) at the origin, looking down -z, and a user who wears a
// class of the test's choosing.
class PoliceLogicTest : public CharActTest {
protected:
  // The split screen setting and the loaded language are global, so they are put back here or they
  // would leak into the next test.
  void TearDown() override {
    gvR_SplitScreen.value = gvR_SplitScreen.def;
    FreeLanguage();
    CharActTest::TearDown();
  }
  // May be called several times in one test: the action is added only when the class lacks it, so
  // later officers share it. The cast is unchecked and relies on the class "Police" giving its
  // wearer a cPoliceLogic.
  cPoliceLogic* Officer(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    MakeClass("Police");
    cActClass* cls = ActClassList->GetClass("Police");
    if (!cls->GetAction("FaceToTalk")) AddAction(*cls, "FaceToTalk", "Idle", true);
    WalkChar* officer = MakeWearing(name, "Police", p);
    officer->SetEntityList("PoliceSmall");
    return static_cast<cPoliceLogic*>(GetCharLogic(officer));
  }
  Entity* User(const char* className, const Vector3& p = Vector3{0, 0, -500}) {
    Entity* user = new Wearer("User", className, p);
    world->SetPlayer(user);
    return user;
  }
  // The user wears a type outside the police's list of tolerated ones.
  void Forbid() {
    // With "Police" as the sole name between the commas, a user in "Dtritus" is outside the list.
    // The flag is worked out in the alarm's update, hence the short step before it is checked.
    gvGuaranteedChars.value.Assign(",Police,");
    Alarm().Update(0.01f);
    ASSERT_TRUE(Alarm().IsForbiddenChar);
  }
  // The extra 0.01 takes the elapsed time past the period, so rounding cannot leave the step
  // undone.
  void GroupStep() { Logic().Update(cGenCharGroup::kStep + 0.01f); }
  // The name gets the prefix "LLogic", so "PoliceResult" is read as "LLogicPoliceResult". The -1
  // survives if nothing answers, which keeps that case apart from a real 0 or 1.
  static int Int(cPoliceLogic* logic, const char* name) {
    int value = -1;
    logic->GetParent()->GetSetInt((std::string("LLogic") + name).c_str(), &value, false);
    return value;
  }
  static void SetInt(cPoliceLogic* logic, const char* name, int value) {
    logic->GetParent()->GetSetInt((std::string("LLogic") + name).c_str(), &value, true);
  }
};

TEST_F(PoliceLogicTest, AThirdOfficerAccostingTheUserInOneStepReturnsToItsDefault) {
  Entity* user = User("Dtritus");
  cPoliceLogic* officers[] = {Officer("P1", Vector3{-100, 0, 0}), Officer("P2"), Officer("P3", Vector3{100, 0, 0})};
  for (cPoliceLogic* officer : officers) officer->SetState(GENCHAR_ATTACK, user);
  GroupStep();
  // Only the numbers are checked, not which officer gives way, so the test does not depend on the
  // order in which the group visits them.
  int accosting = 0, relaxing = 0;
  for (cPoliceLogic* officer : officers) {
    accosting += officer->GetState() == GENCHAR_ATTACK;
    relaxing += officer->GetState() == GENCHAR_RELAX;
  }
  EXPECT_EQ(accosting, 2);
  EXPECT_EQ(relaxing, 1);
}

TEST_F(PoliceLogicTest, TheArrowTurnsRedAndUnusableWithTheAlarm) {
  cPoliceLogic* officer = Officer("P");
  ArrowIndicator& arrow = officer->GetParent()->Arrow();
  EXPECT_TRUE(arrow.ArrowCanUse);
  EXPECT_EQ(arrow.TgType, ArrowIndicator::kGreen);
  Alarm().SetLevel(1);
  // The arrow is refreshed in the officer's own update, so the new alarm level shows only after
  // this step.
  officer->Update(cGenCharGroup::kStep);
  EXPECT_FALSE(arrow.ArrowCanUse);
  EXPECT_EQ(arrow.TgType, ArrowIndicator::kRed);
  EXPECT_EQ(arrow.ConeStatus, 2);
}

TEST_F(PoliceLogicTest, AForbiddenUserInViewRaisesTheAlarmAndIsAccused) {
  Entity* user = User("Dtritus", Vector3{0, 0, 3000}); // behind, far
  cPoliceLogic* officer = Officer("P");
  Forbid();
  officer->Update(cGenCharGroup::kStep);
  EXPECT_EQ(officer->GetParent()->Arrow().ConeStatus, 1);
  EXPECT_FALSE(Alarm().IsOn());

  // Officers look down -z, so this puts him 700 in front; before, he stood behind and the same
  // step left the alarm off.
  user->SetPos(Vector3{0, 0, -700});
  officer->Update(cGenCharGroup::kStep);
  EXPECT_TRUE(Alarm().IsOn());
  EXPECT_TRUE(log.Contains("Alarm status changed to 1"));
  // The alarm names him wanted at its next update; then he is accused.
  for (int frame = 0; frame < 3; ++frame) {
    Alarm().Update(0.01f);
    officer->Update(cGenCharGroup::kStep);
  }
  EXPECT_EQ(officer->GetState(), GENCHAR_ACUSE);
  EXPECT_EQ(officer->GetTarget(), user);
  // The cone tells the cases apart: 1 for a forbidden user not yet seen, 2 for the bare alarm in
  // the test above, 3 once the officer accuses.
  EXPECT_EQ(officer->GetParent()->Arrow().ConeStatus, 3);
}

TEST_F(PoliceLogicTest, AnAccusedUserInViewGetsAGearAndOutOfViewIsChasedForAWhile) {
  // The user wears a model, which counts as drawn (split screen), so the
  // indoor police send the Gear.
  Entity* user = MakeWearing("User", "Dtritus", Vector3{0, 0, -1000});
  world->SetPlayer(user);
  gvR_SplitScreen.value = 1;
  cPoliceLogic* officer = Officer("P");
  Forbid();
  // Forbid() updated the alarm while it was still off, so a second update is needed after raising
  // the level for the user to become wanted.
  Alarm().SetLevel(1);
  Alarm().Update(0.01f);
  ASSERT_TRUE(Alarm().IsWantedChar);
  WalkChar* gear = MakeWearing("Gear1", "Gear", Vector3{300, 0, 0});
  gear->SetEntityList("Gear");
  officer->SetState(GENCHAR_ACUSE, user);
  officer->Update(cGenCharGroup::kStep);
  EXPECT_TRUE(log.Contains("cIntPoliceLogic : Gear:'Gear1' Attack 'User'"));
  EXPECT_EQ(GetCharLogic(gear)->GetTarget(), user);

  user->SetPos(Vector3{0, 0, 1000}); // behind the officer
  officer->Update(cGenCharGroup::kStep);
  EXPECT_EQ(officer->GetParent()->GetCharAI()->GetState(), CHASE_WITHOUT_ACTION_CHAR);
  int steps = 0;
  // The cap of 100 turns an officer who never gives up into a failed state check instead of an
  // endless loop.
  while (officer->GetState() == GENCHAR_ACUSE && steps < 100) {
    officer->Update(cGenCharGroup::kStep);
    ++steps;
  }
  EXPECT_EQ(officer->GetState(), GENCHAR_ALERT);
  // The cast drops the fraction: a chasing time worth 2.6 steps gives 2, and the bounds then
  // accept 2 to 4 steps.
  const int chaseSteps = static_cast<int>(gvLittlePoliceChasingTime.value / cGenCharGroup::kStep);
  EXPECT_GE(steps, chaseSteps);
  EXPECT_LE(steps, chaseSteps + 2);
}

TEST_F(PoliceLogicTest, OnlyUsersOutsideThePoliceAreAskedForMoney) {
  // Kept so that the last line can put it back. The loop uses EXPECT alone, since an ASSERT would
  // return before the restore.
  const float savedMax = gvGenCharMaxSpecialActionTime.value;
  gvGenCharMaxSpecialActionTime.value = -1; // the officer may ask at once
  const struct {
    const char* className;
    bool asked;
  } cases[] = {{"Dtritus", true}, {"Police", false}, {"PoliceBoss", false}, {"Gear", false},
               {"Sentinel", false}, {"GearBox", true}};
  // "GearBox" is asked although it begins with the exempt "Gear", so sharing a prefix is not
  // enough to be spared.
  int i = 0;
  for (const auto& c : cases) {
    MakeClass(c.className);
    WalkChar* user = MakeWearing(Numbered("User", i).c_str(), c.className, Vector3{0, 0, -500});
    world->SetPlayer(user);
    // User and officer of a round share a number. It grows here, so the move below already uses
    // the next one: the first user goes to z = 101000, the second to 102000.
    cPoliceLogic* officer = Officer(Numbered("P", i++).c_str());
    officer->SetIdle(true);
    officer->SetIdle(false);
    EXPECT_EQ(officer->ChooseAttackTarget() == user, c.asked) << c.className;
    user->SetPos(Vector3{0, 0, 100000 + 1000.0f * i}); // out of the next officer's view
  }
  gvGenCharMaxSpecialActionTime.value = savedMax;
}

TEST_F(PoliceLogicTest, MainMissionOrderSucceedsOnlyWithAFarTarget) {
  User("Dtritus");
  cPoliceLogic* officer = Officer("P");
  SetInt(officer, "GotoMainMission", 1);
  EXPECT_EQ(Int(officer, "PoliceResult"), 0) << "no main mission target";

  WalkChar* goal = MakeWalker("Goal", Vector3{500, 0, 0});
  // Before this walker was marked for the radar the order failed for want of a target. At 500 away
  // it is still refused as near, and at 5000 it is accepted.
  goal->RadarShow = 1;
  SetInt(officer, "GotoMainMission", 1);
  EXPECT_EQ(Int(officer, "PoliceResult"), 0) << "the target is near";
  EXPECT_NE(officer->GetState(), GENCHAR_GET_IT);

  goal->SetPos(Vector3{5000, 0, 0});
  SetInt(officer, "GotoMainMission", 1);
  EXPECT_EQ(Int(officer, "PoliceResult"), 1);
  EXPECT_EQ(officer->GetState(), GENCHAR_GET_IT);
  EXPECT_EQ(OrdersOf(officer->GetParent()).back(), GO_TO_CHAR);

  int other = 2;
  EXPECT_FALSE(officer->GetParent()->GetSetInt("LLogicGotoMainMission", &other, false)) << "write-only";
}

TEST_F(PoliceLogicTest, BribeOptionsFormatTheAmountAloneAndAreCut) {
  const std::string longText(400, 'x');
  WriteWholeFile(dir_.File("Language/Test.txt"), "Generics_PoliceBribeGiveWhyOpt\tWhy?\r\n"
                                                 "Generics_PoliceBribeGiveYesOpt\tPay %d %s%n%x %d\r\n"
                                                 "Generics_PoliceBribeGiveNoOpt\t" + longText + "\r\n"
                                                 "TalkOpt\tTalk\r\n");
  ASSERT_TRUE(LoadLanguage("Test", true));
  Entity* user = User("Dtritus");
  cPoliceLogic* officer = Officer("P");
  ArrowIndicator& arrow = officer->GetParent()->Arrow();
  officer->SetState(GENCHAR_ATTACK, user);
  // The bribe is shown while the officer attacks with this loop playing, and the update after it
  // fills the arrow's options.
  officer->GetParent()->GetActCtrl()->SetAction("FaceToTalk", true, 1.0f);
  officer->Update(cGenCharGroup::kStep);
  ASSERT_TRUE(officer->ShowsBribeOptions());
  ASSERT_EQ(arrow.OptionCount(), 3);
  EXPECT_STREQ(arrow.GetOption(0), "GiveWhy:Why?");
  // Both %d become the amount 10, while %s, %n and %x stay as plain text because no argument
  // exists for them.
  EXPECT_STREQ(arrow.GetOption(1), "GiveYes:Pay 10 %s%n%x 10");
  // An option holds 255 characters with its key: "GiveNo:" takes 7, which leaves 248 of the 400
  // x's.
  EXPECT_EQ(std::string(arrow.GetOption(2)), "GiveNo:" + longText.substr(0, 255 - 7));
  EXPECT_TRUE(arrow.ArrowCanUse) << "the bribe is offered on the arrow";

  // Leaving the attack ends the offer, and the next update replaces all three options with the
  // usual one.
  officer->ApplyDefaultState();
  officer->Update(cGenCharGroup::kStep);
  ASSERT_EQ(arrow.OptionCount(), 1);
  EXPECT_STREQ(arrow.GetOption(0), "Talk:Talk");
}

} // namespace
