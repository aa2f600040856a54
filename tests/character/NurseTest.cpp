/*
 * Drives the nurse's hammer from button press to strike by calling the game's native events by
 * name, then checks the actions played, the alarm and the saved statistic. The fixture makes one
 * player's nurse, and victims are put at z -120, in front of her. Press, end of the raise and
 * recovery must be called in that order, since each event acts on the action the one before has
 * left. A computer's nurse skips the events: NurseStrike is called directly and returns whom it
 * hit, or null.
 */
#include "character/KindFixture.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/Type/Nurse.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/world/FX/Chars/HammerHit.h"

namespace {

class NurseTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it is checked before
    // the world is used.
    if (HasFatalFailure()) return;
    Class("Nurse", {"Relax*", "ActionInit", "ActionLoop*", "ActionOK", "ActionBlock", "ActionFail"}, "Nurse/Nurse.M3D");
    for (const char* name : {"Human", "Police", "Gear"}) Class(name, {"Relax*", "Dazed*", "DazedInit", "DazedEnd"});
    Pool(gvFXHammerHitFile.Str(), 1);
    nurse_ = Walker("Nurse", "Nurse");
    nurse_->SetUserIndex(0);
  }
  void TearDown() override {
    g_World->Alarm().Level = 0;
    g_World->Alarm().On = false;
    KindTest::TearDown();
  }
  // The nurse's hammer raised and let go, as the button does.
  void Swing() {
    nurse_->Control().action = true;
    Call("NurseActionPress", {"Nurse"});
    nurse_->Control().action = false;
    // The button is already up when this event comes, so it strikes instead of holding the hammer
    // raised.
    Call("NurseInitHammerLoop", {"Nurse", "Loop"}, 0.5f);
  }
  WalkChar* nurse_ = nullptr;
};

TEST_F(NurseTest, ReleaseWaitsForTheRaisedHammer) {
  WalkChar* victim = Walker("Victim", "Human", 0, -120);
  nurse_->Control().action = true;
  Call("NurseActionPress", {"Nurse"});
  EXPECT_STREQ(Body(nurse_), "ActionInit");
  nurse_->Control().action = false;
  Call("NurseActionRelease", {"Nurse"});
  EXPECT_STREQ(Body(victim), "Relax") << "the hammer is not up yet";
  EXPECT_STREQ(Body(nurse_), "ActionInit");
  Call("NurseInitHammerLoop", {"Nurse", "Loop"}, 0.5f);
  EXPECT_STREQ(Body(victim), "DazedInit");
  EXPECT_STREQ(victim->GetActCtrl()->GetDefLoop(), "Dazed");
  EXPECT_STREQ(Body(nurse_), "ActionOK");
  EXPECT_TRUE(nurse_->DisableControl);
  EXPECT_EQ(SaveVarNumber(SaveVarGet("Stats.Nurse.Dazed")), 1);
  Call("NurseBackHitControl", {"Nurse", "Back"}, 0.9f);
  EXPECT_FALSE(nurse_->DisableControl);
}

TEST_F(NurseTest, StrikeRaisesTheAlarmByWhoIsHitAndWakesSleepers) {
  // The level starts at 0.1 each time: an awake human adds 0.25 to give 0.35, a sleeper adds
  // nothing, and a policeman or gear fills it to 1.
  const struct {
    const char* className;
    bool asleep;
    float alarm;
    const char* victimPlays;
  } cases[] = {{"Police", false, 1.0f, "DazedInit"},
               {"Human", false, 0.35f, "DazedInit"},
               {"Human", true, 0.1f, "DazedEnd"},
               {"Gear", false, 1.0f, "Relax"}};
  WalkChar* watcher = Walker("Watcher", "Sentinel", 0, 5000);
  watcher->SetEntityList("Sentinel");
  int i = 0;
  for (const auto& c : cases) {
    g_World->Alarm().Level = 0.1f;
    // Earlier victims are only deactivated, so each needs a name of its own.
    WalkChar* victim = Walker(("Victim" + std::to_string(i++)).c_str(), c.className, 0, -120);
    if (c.asleep) victim->GetActCtrl()->SetAction("Dazed", true, 1.0f);
    Swing();
    EXPECT_NEAR(g_World->Alarm().GetLevel(), c.alarm, 1e-5f) << c.className << c.asleep;
    EXPECT_STREQ(Body(victim), c.victimPlays) << c.className << c.asleep;
    victim->SetActive(false);
  }
  EXPECT_STREQ(Body(nurse_), "ActionBlock") << "a gear blocks";
  EXPECT_EQ(GetCharLogic(watcher)->GetState(), SENTINEL_GOTO_WATCH) << "a sentinel comes to look";
}

TEST_F(NurseTest, NothingInFrontFailsAndAComputerNurseOnlyWakesItsDazedTarget) {
  Swing();
  EXPECT_STREQ(Body(nurse_), "ActionFail");
  EXPECT_FALSE(nurse_->DisableControl);

  WalkChar* other = Walker("Other", "Nurse", 1000, 0);
  WalkChar* target = Walker("Target", "Human", 1000, -120);
  int behaviour[8] = {};
  other->WalkCharCreateKindAI(true, behaviour);
  ASSERT_NE(other->GetCharAI(), nullptr);
  other->GetActCtrl()->SetAction("ActionLoop", true, 1.0f);
  EXPECT_EQ(NurseStrike(other), nullptr) << "no objective";
  other->GetCharAI()->ObjectiveLinkRef().Set(target);
  // The hammer is raised afresh before each strike, as the previous one may have changed the
  // action.
  other->GetActCtrl()->SetAction("ActionLoop", true, 1.0f);
  EXPECT_EQ(NurseStrike(other), nullptr) << "awake";
  target->GetActCtrl()->SetAction("Dazed", true, 1.0f);
  other->GetActCtrl()->SetAction("ActionLoop", true, 1.0f);
  EXPECT_EQ(NurseStrike(other), target);
  EXPECT_STREQ(Body(target), "DazedEnd");
}

} // namespace
