/*
 * Drives walking characters through the InCtrl_Walk value and checks which loop their action
 * control settles on and whether isWalking holds. Most time passes in Run, which updates the whole
 * world; where the number of steps matters, the tests call Step on the character itself. The calls
 * of native callbacks collect in the shared list behind Calls(), which a test clears before the
 * stretch it wants to judge.
 */
#include "character/WalkFixture.h"

#include "game/logic/Chars/GenCharGVars.h"
#include "game/world/AlarmStatus.h"

#include <cstring>

namespace {

using WalkAnimTest = WalkTest;

TEST_F(WalkAnimTest, TheInputLevelChoosesTheGait) {
  WalkerClass(true);
  WalkerClass(false);
  struct Case {
    const char* cls;
    double walk;
    const char* loop;  // the default loop after a second
    bool walking;
  } cases[] = {
      {"Walker", 0.15, "Relax", false},  // under 0.2 is no input
      {"Walker", 0.5, "Walk", true},     {"Walker", 1.0, "Run", true},
      {"Stroller", 1.0, "Walk", true},   // no "Run": always walks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.walk);
    WalkChar* w = MakeWalker("W", c.cls);
    SetFloat(w, "InCtrl_Walk", c.walk);
    Run(1.0f, 0.05f);
    EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), c.loop);
    EXPECT_EQ(Int(w, "isWalking"), c.walking ? 1 : 0);
    const float moved = std::hypot(w->GetPosition().x, w->GetPosition().z);
    if (c.walking) EXPECT_GT(moved, 50) << "the root motion moves it";
    else EXPECT_LT(moved, 1);
    // The next case makes a character named W again, so this one is deleted and the world updated
    // without any time passing.
    w->Delete();
    g_World->Update(0);
  }
}

TEST_F(WalkAnimTest, TheAlarmChangesRelaxAndRunAndRelaxReturns) {
  cActClass& cls = WalkerClass();
  Set(cls, "RelaxAlarm", 1);
  SetCurrentActionSet(SET_WALK);  // the alarm is locked in the menus
  ScopedGVar<GVarInt, int> attack(gvGenCharAttackActive, gvGenCharAttackActive.value);
  WalkChar* w = MakeWalker("W");
  Run(0.5f, 0.05f);
  g_World->Alarm().SetLevel(1);
  Run(0.5f, 0.05f);
  EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), "RelaxAlarm");
  SetFloat(w, "InCtrl_Walk", 1);
  Run(0.5f, 0.05f);
  EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), "Sprint");
  SetFloat(w, "InCtrl_Walk", 0);
  Run(1.0f, 0.05f);
  g_World->Alarm().SetLevel(0);
  Run(0.5f, 0.05f);
  EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), "Relax");
  // The default loop is only the choice made; this asks whether the animation has really come
  // back.
  EXPECT_TRUE(w->GetActCtrl()->IsPlaying("Relax"));
}

TEST_F(WalkAnimTest, AShortTapKeepsWalkingForTheMinimumTime) {
  cActClass& cls = WalkerClass();
  Set(cls, "MinTimeWalking", 1.0);
  WalkChar* w = MakeWalker("W");
  SetFloat(w, "InCtrl_Walk", 0.5);
  w->Step(0.05f);
  SetFloat(w, "InCtrl_Walk", 0);
  for (int i = 0; i < 18; ++i) w->Step(0.05f);
  EXPECT_EQ(Int(w, "isWalking"), 1) << "0.95 s after the tap";
  // The tap and the 18 steps make 19 * 0.05 = 0.95 s. Three more reach 1.10 s, clearly past the
  // minimum of 1 s whatever the rounding.
  for (int i = 0; i < 3; ++i) w->Step(0.05f);
  EXPECT_EQ(Int(w, "isWalking"), 0);
}

TEST_F(WalkAnimTest, AnIdleSelectionIsAbortedAfterItsTime) {
  cActClass& cls = WalkerClass();
  Set(cls, "MinTimeToExtraRelax", 100);
  Set(cls, "MaxTimeToExtraRelax", 100);
  static NativeCallback abort("TestWalkAbort", RecordCall);
  WalkChar* w = MakeWalker("W");
  WalkChar* player = MakeWalker("P", "Walker", 300, 0);
  SetInt(player, "UsrControl", 0);
  w->Arrow().ArrowCanUse = true;
  const char* f = "!TestWalkAbort";
  ASSERT_TRUE(w->GetSetString("AbortSelectFunc", &f, true));
  // Busy walking the timer stays full; idle it runs out after 30 s.
  SetFloat(w, "InCtrl_Walk", 1);
  Run(0.5f, 0.05f);
  SetFloat(w, "InCtrl_Walk", 0);
  Calls().clear();
  Run(29.0f, 0.05f);
  EXPECT_TRUE(Calls().empty());
  // 29 s of idling stay short of the 30 s and 32 s lie beyond them, so the exact step of the abort
  // does not matter.
  Run(3.0f, 0.05f);
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls()[0], "W");
  // Its own arrow unusable, it aborts in every step.
  Calls().clear();
  w->Arrow().ArrowCanUse = false;
  w->Step(0.05f);
  w->Step(0.05f);
  EXPECT_EQ(Calls().size(), 2u);
}

} // namespace
