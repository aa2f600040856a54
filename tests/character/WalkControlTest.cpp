/*
 * Follows the control values of a walking character from their two sources, the user's input
 * actions and the scripts' InCtrl values, to the class callbacks and the movement. ReadUserInput
 * turns held actions into the control's fields, and Step then acts on them. A character with a
 * user has its fields overwritten by that input unless IgnoreUsrControl is set, which is why the
 * tests set it before writing values by script.
 */
#include "character/WalkFixture.h"

namespace {

using WalkControlTest = WalkTest;

TEST_F(WalkControlTest, TheUsersWalkActionsFillTheControl) {
  WalkerClass();
  WalkChar* w = MakeWalker("W");
  SetInt(w, "UsrControl", 0);
  // Press indexes the set by action number, so the set must hold all the walk actions before one
  // is pressed.
  ASSERT_GE(GetActionSet(SET_WALK).Set.Count(), WALK_COUNT);
  struct Case {
    const char* what;
    std::vector<int> held;
    int alwaysRun;
    float walk, str, hrot;
    bool action, use;
  } cases[] = {
      {"forward runs", {WALK_FORWARD}, 1, 1, 0, 0, false, false},
      {"the switch walks", {WALK_FORWARD, WALK_SWITCHRUNWALK}, 1, 0.5f, 0, 0, false, false},
      {"always walking", {WALK_FORWARD}, 0, 0.5f, 0, 0, false, false},
      {"the switch runs then", {WALK_FORWARD, WALK_SWITCHRUNWALK}, 0, 1, 0, 0, false, false},
      {"both turns cancel", {WALK_TURNLEFT, WALK_TURNRIGHT}, 1, 0, 0, 0, false, false},
      {"turning right", {WALK_TURNRIGHT}, 1, 0, 0, 1, false, false},
      {"blocked turns strafe", {WALK_TURNRIGHT, WALK_BLOCKSTRAFE}, 1, 0, 1, 0, false, false},
      {"use", {WALK_USE}, 1, 0, 0, 0, false, true},
      {"use under action", {WALK_USE, WALK_ACTION}, 1, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Press leaves its value standing, so each case starts from fresh action sets, or the actions
    // held in the case before would still count.
    InitActionSets();
    for (int a : c.held) Press(a);
    ScopedGVar<GVarInt, int> run(gvAlwaysRun, c.alwaysRun);
    w->Control().ReadUserInput(*w, 1.0f / 60);
    EXPECT_FLOAT_EQ(w->Control().Walk, c.walk);
    EXPECT_FLOAT_EQ(w->Control().Str, c.str);
    EXPECT_FLOAT_EQ(w->Control().HRot, c.hrot);
    EXPECT_EQ(w->Control().action, c.action);
    EXPECT_EQ(w->Control().use, c.use);
  }
  // Ignoring the user keeps what was written last.
  EXPECT_TRUE(SetInt(w, "IgnoreUsrControl", 1));
  // 0.25 is a value no combination of keys above produces, so reading it back proves that the
  // forward key was not taken.
  SetFloat(w, "InCtrl_Walk", 0.25);
  Press(WALK_FORWARD);
  w->Control().ReadUserInput(*w, 1.0f / 60);
  EXPECT_FLOAT_EQ(Float(w, "InCtrl_Walk"), 0.25);
}

TEST_F(WalkControlTest, TheScriptsActionButtonAndTheClassCallbacks) {
  cActClass& cls = WalkerClass();
  // Each callback notes its own name before the character's.
  static NativeCallback press("TestWalkPress", [](cAbstractFile* p) {
    Calls().push_back("press");
    RecordCall(p);
  });
  static NativeCallback release("TestWalkRelease", [](cAbstractFile* p) {
    Calls().push_back("release");
    RecordCall(p);
  });
  cls.ActionPress.SetFunc("!TestWalkPress");
  cls.ActionRelease.SetFunc("!TestWalkRelease");
  WalkChar* w = MakeWalker("W");
  struct Case {
    double value;
    int pressed;
  } cases[] = {{0.6, 1}, {0.5, 0}, {1.0, 1}, {0.0, 0}};
  // The button counts as pressed only above 0.5: 0.6 reads back as 1 and 0.5 as 0. The cases
  // alternate, so each step sees one change and makes one callback.
  for (const Case& c : cases) {
    EXPECT_TRUE(SetFloat(w, "InCtrl_Act", c.value));
    EXPECT_EQ(Float(w, "InCtrl_Act"), c.pressed);
    EXPECT_EQ(Int(w, "ActionPress"), c.pressed);
    w->Step(0.05f);
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "W", "release", "W", "press", "W", "release", "W"}));

  // A user's button reaches no callback while the energy bar is off; an
  // other character's still does.
  Calls().clear();
  ScopedGVar<GVarInt, int> off(gvEnergyBarActive, 0);
  WalkChar* npc = MakeWalker("Npc", "Walker", 500, 500);
  SetInt(w, "UsrControl", 0);
  SetInt(w, "IgnoreUsrControl", 1);
  for (WalkChar* c : {w, npc}) {
    // Both buttons are up before this, w having ended on 0.0, so for both characters this is a new
    // press.
    SetFloat(c, "InCtrl_Act", 1);
    c->Step(0.05f);
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "Npc"}));
  cls.ActionPress.Clear();
  cls.ActionRelease.Clear();
}

TEST_F(WalkControlTest, DisabledControlOnlyTurnsTheBody) {
  cActClass& cls = WalkerClass();
  static NativeCallback press("TestWalkPressDisabled", RecordCall);
  cls.ActionPress.SetFunc("!TestWalkPressDisabled");
  WalkChar* w = MakeWalker("W");
  SetFloat(w, "Energy", 0.5);
  SetInt(w, "DisableControl", 1);
  SetFloat(w, "InCtrl_Walk", 1);
  SetFloat(w, "InCtrl_Act", 1);
  const Vector3 at = w->GetPosition();
  for (int i = 0; i < 20; ++i) w->Step(0.05f);
  EXPECT_FLOAT_EQ(w->GetPosition().x, at.x);
  EXPECT_FLOAT_EQ(w->GetPosition().z, at.z);
  EXPECT_TRUE(Calls().empty());
  // At 0.5 the bar has room both ways, so spending as well as recharging would show.
  EXPECT_FLOAT_EQ(Float(w, "Energy"), 0.5);
  cls.ActionPress.Clear();
}

} // namespace
