// The character kinds' agents: which agent and control each class name
// gets, their distance bands, tuning and state requests, and the action
// button decisions that need no animation.
#include "ai/CharKindFixture.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/global/GVar.h"
#include "support/Numbered.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>

namespace {

// Keeps a GVar's value for the test and puts it back.
template <class Var> class GVarRestore {
public:
  // The value is saved here and written back by the destructor, so it returns even when a failed
  // ASSERT leaves the test early. Only a reference is kept, so the variable must outlive the
  // guard.
  explicit GVarRestore(Var& var) : var(var), saved(var.value) {}
  ~GVarRestore() { var.value = saved; }

private:
  Var& var;
  // Taking the type from the variable lets one template serve integer and float variables; a fixed
  // int would cut 0.19635 to 0.
  decltype(Var::value) saved;
};

TEST_F(CharKindTest, EachClassNameGetsItsAgentAndControl) {
  struct Row {
    const char* className;
    // A type_info cannot be copied, but those that typeid yields last for the whole program, so
    // the rows can hold references.
    const std::type_info& agent;
    const std::type_info& control;
  };
  const Row rows[] = {
      {"Sentinel", typeid(cAICharSentinel), typeid(cAICharControlSentinel)},
      {"Gear", typeid(cAICharGear), typeid(cAICharControlGear)},
      {"Nurse", typeid(cAICharNurse), typeid(cAICharControlNurse)},
      {"BankDirector", typeid(cAICharBankDirector), typeid(cAICharControlBankDirector)},
      {"Mayor", typeid(cAICharMayor), typeid(cAICharControl2D)},
      {"Police", typeid(cAICharPolice), typeid(cAICharControl2D)},
      {"Bishop", typeid(cAICharBishop), typeid(cAICharControlBishop)},
      {"Messenger", typeid(cAICharMessenger), typeid(cAICharControlMessenger)},
      {"BankMaster", typeid(cAICharBankMaster), typeid(cAICharControlBankMaster)},
      {"Desktop", typeid(cAICharDesktop), typeid(cAICharControl2D)},
      {"Human", typeid(cAICharHuman), typeid(cAICharControl2D)},
      // Names match whole and with their case.
      {"sentinel", typeid(cAIChar), typeid(cAICharControl2D)},
      {"HumanGuard", typeid(cAIChar), typeid(cAICharControl2D)},
      {"", typeid(cAIChar), typeid(cAICharControl2D)},
  };
  int index = 0;
  for (const Row& row : rows) {
    auto* walker = new KindWalker(Numbered("W", index++).c_str(), V(0, 128, 0));
    // An unknown name still yields an agent, the plain cAIChar with the 2D control, so Take
    // receives a usable one in each row.
    walker->Take(CreateKindAI(walker, row.className, nullptr));
    // typeid gives the object's real class only through a reference to a polymorphic object;
    // applied to a pointer it would give the declared pointer type. The control below is
    // dereferenced for the same reason.
    cAIChar& agent = walker->Agent();
    EXPECT_EQ(typeid(agent), row.agent) << row.className;
    const auto& control = *agent.GetControl();
    EXPECT_EQ(typeid(control), row.control) << row.className;
  }
}

TEST_F(CharKindTest, BankersChaseFromBehindAndRememberTheirMoney) {
  auto* banker = MakeKind<cAICharBankDirector>("Director", V(0, 128, 0));
  auto* target = new KindWalker("Target", V(0, 128, -700));
  banker->Money = 250;
  // The first request goes through SetState with the gate open, the later ones through ForceState.
  // Both ways must turn the plain attacking chase into the one from behind.
  OpenGate();
  EXPECT_TRUE(banker->Agent().SetState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0));
  EXPECT_EQ(banker->Agent().GetState(), CHASE_WITH_ACTION_BACK_CHAR);
  EXPECT_EQ(dynamic_cast<cAICharBanker&>(banker->Agent()).GetRememberedMoney(), 250);
  banker->Money = 400;
  // Asking again refreshes the remembered money from 250 to 400. A robbery is judged against this
  // amount, so it must be that of the latest attack.
  EXPECT_TRUE(banker->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0));
  EXPECT_EQ(banker->Agent().GetState(), CHASE_WITH_ACTION_BACK_CHAR);
  EXPECT_EQ(dynamic_cast<cAICharBanker&>(banker->Agent()).GetRememberedMoney(), 400);
  // Only the attacking chase is redirected; this one stays as requested.
  EXPECT_TRUE(banker->Agent().ForceState(CHASE_WITHOUT_ACTION_CHAR, static_cast<Entity*>(target), 1.0));
  EXPECT_EQ(banker->Agent().GetState(), CHASE_WITHOUT_ACTION_CHAR);
}

TEST_F(CharKindTest, DistanceBandsByKindAndState) {
  // Own collision radius 60, the objective's 40.
  struct Row {
    const char* kind;
    // A function pointer lets one table mix kinds that are different template instances.
    cAIChar* (*make)(WalkChar*);
    int state;
    float action[2], chase[2];
  };
  // The expected numbers hold for the two radii given below. The rows that chase without action
  // expect an action band of {0, 0}, which leaves no distance to attack from.
  const Row rows[] = {
      {"Human", MakeOpenKind<cAICharHuman>, CHASE_WITHOUT_ACTION_CHAR, {0, 0}, {200, 300}},
      {"Human", MakeOpenKind<cAICharHuman>, CHASE_WITH_ACTION_BACK_CHAR, {300, 900}, {300, 900}},
      {"Mayor", MakeOpenKind<cAICharMayor>, CHASE_WITH_ACTION_CHAR, {0, 1000}, {400, 600}},
      {"Police", MakeOpenKind<cAICharPolice>, CHASE_WITH_ACTION_CHAR, {120, 220}, {120, 220}},
      {"Police", MakeOpenKind<cAICharPolice>, CHASE_WITHOUT_ACTION_CHAR, {0, 0}, {250, 350}},
      {"Sentinel", MakeOpenKind<cAICharSentinel>, CHASE_WITH_ACTION_CHAR, {0, 2500}, {115, 750}},
      {"Nurse", MakeOpenKind<cAICharNurse>, CHASE_WITH_ACTION_CHAR, {106, 131}, {106, 131}},
      {"BankDirector", MakeOpenKind<cAICharBankDirector>, CHASE_WITH_ACTION_BACK_CHAR, {0, 1000}, {300, 550}},
      {"BankMaster", MakeOpenKind<cAICharBankMaster>, CHASE_WITH_ACTION_BACK_CHAR, {0, 1000}, {0, 550}},
      {"Gear", MakeOpenKind<cAICharGear>, CHASE_WITH_ACTION_CHAR, {0, 10000}, {400, 1250}},
      {"Gear", MakeOpenKind<cAICharGear>, CHASE_WITHOUT_ACTION_CHAR, {0, 0}, {400, 1000}},
      {"Bishop", MakeOpenKind<cAICharBishop>, CHASE_WITH_ACTION_CHAR, {0, 4000}, {400, 1250}},
      {"Messenger", MakeOpenKind<cAICharMessenger>, CHASE_WITH_ACTION_CHAR, {0, 4000}, {129, 400}},
  };
  int index = 0;
  for (const Row& row : rows) {
    const std::string n = std::to_string(index++);
    auto* walker = new KindWalker(("W" + n).c_str(), V(0, 128, 0), 60);
    auto* target = new KindWalker(("T" + n).c_str(), V(0, 128, -2000), 40);
    walker->Take(row.make(walker));
    // Entering the state sets the bands, so they can be read at once without running a frame. The
    // target must exist by now, as it is passed as the objective.
    walker->Agent().ForceState(row.state, static_cast<Entity*>(target), 1.0);
    KindView& view = View(walker);
    EXPECT_NEAR(view.ActionBand()[0], row.action[0], 1e-3) << row.kind << " " << row.state;
    EXPECT_NEAR(view.ActionBand()[1], row.action[1], 1e-3) << row.kind << " " << row.state;
    EXPECT_NEAR(view.ChaseBand()[0], row.chase[0], 1e-3) << row.kind << " " << row.state;
    EXPECT_NEAR(view.ChaseBand()[1], row.chase[1], 1e-3) << row.kind << " " << row.state;
  }
}

// Against a player the shooters take the configured tuning, against
// another AI character the registered one.
TEST_F(CharKindTest, ShootersTuneByWhoTheyShootAt) {
  // One declaration can deduce only one template type, so these three variables must share theirs,
  // which is float. The integer factor therefore needs a declaration of its own.
  GVarRestore time(gvTimeShootBishopAI), distance(gvDistMaxShootBishopAI), strafe(gvTimeStrafeUnderAttackBishopAI);
  GVarRestore factor(gvShootGearAI);
  // The values differ from the registered 2, 4000, 3 and 3, so each result below shows which
  // source was read.
  gvTimeShootBishopAI = 6;
  gvDistMaxShootBishopAI = 2500;
  gvShootGearAI = 9;
  gvTimeStrafeUnderAttackBishopAI = 4.5f;
  auto* bishop = MakeKind<cAICharBishop>("Bishop", V(0, 128, 0));
  auto* gear = MakeKind<cAICharGear>("Gear", V(3000, 128, 0));
  // The player has no agent while the bot has one, which is how the two targets differ here.
  auto* player = new KindWalker("Player", V(0, 128, -800));
  auto* bot = MakeKind<cAICharHuman>("Bot", V(800, 128, 0));
  auto& shooter = dynamic_cast<cAICharBishop&>(bishop->Agent());
  // This reference is used across several ForceState calls, so the bishop must keep the same
  // control throughout. A control of another class would make the cast throw and fail the test.
  auto& strafer = dynamic_cast<cAICharControlStrafer2D&>(*shooter.GetControl());

  // The tuning is taken when the state is entered, so changing a variable during a chase needs a
  // new ForceState to show. The configured 2500 also becomes the far end of the action band.
  bishop->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(player), 1.0);
  EXPECT_EQ(shooter.GetShootTime(), 6);
  EXPECT_EQ(shooter.GetMaxShootDistance(), 2500);
  EXPECT_EQ(View(bishop).ActionBand()[1], 2500);
  EXPECT_EQ(strafer.GetAttackStrafeTime(), 4.5f);
  gear->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(player), 1.0);
  EXPECT_EQ(dynamic_cast<cAICharGear&>(gear->Agent()).GetShootFactor(), 9);

  // The variables still hold the changed values, yet the bishop returns to 2, 4000 and 3: against
  // the bot it goes by the defaults.
  bishop->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(bot), 1.0);
  EXPECT_EQ(shooter.GetShootTime(), 2);
  EXPECT_EQ(shooter.GetMaxShootDistance(), 4000);
  EXPECT_EQ(strafer.GetAttackStrafeTime(), 3.0f);
  gear->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(bot), 1.0);
  EXPECT_EQ(dynamic_cast<cAICharGear&>(gear->Agent()).GetShootFactor(), 3);
}

TEST_F(CharKindTest, KindGVarsAreRegisteredWithTheirDefaults) {
  struct Row {
    const char* name;
    double value;
    const char* text;
  };
  // Names and texts are compared exactly, down to the closing line break, which the last row does
  // not have. A changed default or description needs its row changed too.
  const Row rows[] = {
      {"ShootBishopAI", 3, "Factor shoot Bishop.\n"},
      {"OffsetAngShootBishopAI", 0.19635, "Offset angle to shoot the Bishop.\n"},
      {"TimeShootBishopAI", 2, "Time shooting Bishop.\n"},
      {"DistMaxShootBishopAI", 4000, "Dist. Max. shooting Bishop.\n"},
      {"ShootGearAI", 3, "Factor shoot Gear.\n"},
      {"OffsetAngShootGearAI", 0.19635, "Offset angle to shoot the Gear.\n"},
      {"ShootMessengerAI", 3, "Factor shoot Messenger.\n"},
      {"OffsetAngShootMessengerAI", 1.5708, "Offset angle to shoot the Messenger.\n"},
      {"TimeShootMessengerAI", 1, "Time shooting Messenger.\n"},
      {"DistMaxShootMessengerAI", 4000, "Dist. Max. shooting Messenger.\n"},
      {"DistActionNurseAI", 1600, "Distance to action the Nurse.\n"},
      {"OffsetMoveNurseAI", 25, "Offset to move Nurse.\n"},
      {"AngleStrafeUnderAttackBishopAI", 1.5707964, "Angle of the opponent to strafe under attack.\n"},
      {"TimeStrafeUnderAttackBishopAI", 3, "Angle of the opponent to strafe under attack.\n"},
      {"AngleStrafeUnderAttackGearAI", 1.5707964, "Angle of the opponent to strafe under attack.\n"},
      {"TimeStrafeUnderAttackGearAI", 3, "Angle of the opponent to strafe under attack.\n"},
      {"VelRotDinamicMessengerAI", 3, "Vel. Rot. Dinamic Messenger.\n"},
      {"LimVelRotDinamicMessengerAI", 0.3, "Lim. Vel. Rot. Dinamic Messenger.\n"},
      {"TimeStrafeUnderAttackSentinelAI", 2, "Angle of the opponent to strafe under attack sentinel.\n"},
      {"AngleStrafeUnderAttackSentinelAI", 1.5707964, "Angle of the opponent to strafe under attack.\n"},
      {"BankMasterVacumDist", 1000, "BankMaster Flash Max Distance"},
  };
  for (const Row& row : rows) {
    GVar* var = FindGVar(row.name);
    // An ASSERT, because the lines below dereference the result.
    ASSERT_NE(var, nullptr) << row.name;
    EXPECT_STREQ(var->description, row.text) << row.name;
    // The default is read rather than the current value, which other tests change. The kind has to
    // be checked first, as it tells which class the static_cast may use.
    const double value = var->kind == GVK_INT ? static_cast<GVarInt*>(var)->def : static_cast<GVarFloat*>(var)->def;
    EXPECT_NEAR(value, row.value, 1e-5) << row.name;
  }
}

// A Gear facing an objective 800 ahead in its chase band.
class GearShotTest : public CharKindTest {
protected:
  void SetUp() override {
    CharKindTest::SetUp();
    gear = MakeKind<cAICharGear>("Gear", V(0, 128, 0));
    target = new KindWalker("Target", V(0, 128, -800));
    // The state comes first because it sets the objective that the control is then told to face.
    gear->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
    FaceObjective(gear, false);
  }
  bool Pressed() { return gear->Control().action; }

  KindWalker* gear = nullptr;
  KindWalker* target = nullptr;
  // The guards are members, so they restore the values when the fixture is destroyed, after
  // TearDown. Each test has its own fixture and may change both variables freely.
  GVarRestore<GVarInt> factor{gvShootGearAI};
  GVarRestore<GVarFloat> offset{gvOffsetAngShootGearAI};
};

TEST_F(GearShotTest, FactorsOfZeroOrLessFireAtEveryDecision) {
  ASSERT_TRUE(gear->Agent().IsObjectiveInSight());
  // Neither value may leave the shot to chance, hence five decisions in a row. The state is forced
  // again because the factor is taken on entering it, and the control must then face the objective
  // anew.
  for (int value : {0, -3}) {
    gvShootGearAI = value;
    gear->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
    FaceObjective(gear, false);
    for (int i = 0; i < 5; ++i) {
      View(gear).Decide();
      EXPECT_TRUE(Pressed()) << value;
    }
  }
  // Off to its side, past the target's width and the offset, it holds fire.
  target->SetPos(V(800, 128, 0));
  // The target is still 800 away but now at a right angle to the gear's facing, far more than the
  // default offset of 0.19635 radians, about 11 degrees. Only the direction has changed since the
  // shots above.
  View(gear).Decide();
  EXPECT_FALSE(Pressed());
}

TEST_F(GearShotTest, ANonNumberOffsetNeverAims) {
  // Comparisons such as less or greater are false for a NaN, so the aim test must take false as
  // not aimed. The factor of 0 keeps chance out of the result.
  gvOffsetAngShootGearAI = std::numeric_limits<float>::quiet_NaN();
  gvShootGearAI = 0;
  gear->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
  View(gear).Decide();
  EXPECT_FALSE(Pressed());
}

TEST_F(GearShotTest, AStillObjectiveBehindAWallIsMarkedBlocked) {
  // The wall crosses the line between the gear at z = 0 and the target at z = -800, and its height
  // of 400 covers both at 128.
  map.solids.push_back({V(-500, 0, -450), V(500, 400, -350)});
  auto& agent = dynamic_cast<cAICharGear&>(gear->Agent());
  View(gear).SetIdleTime(0.5f); // remembers the objective's life
  View(gear).Decide();
  // Eight seconds idle with the same life as remembered above is what marks the objective as
  // blocked, so the order of the two decisions matters.
  View(gear).SetIdleTime(8);
  // Pressed by hand, so the check below shows that the blocked mark also releases the button.
  gear->Control().action = true;
  View(gear).Decide();
  EXPECT_TRUE(agent.IsObjectiveBlocked());
  EXPECT_FALSE(Pressed());

  // The wall was added last, so this removes it and leaves the floor. The next decision must then
  // clear the mark and restart the idle clock.
  map.solids.pop_back();
  View(gear).Decide();
  EXPECT_FALSE(agent.IsObjectiveBlocked());
  EXPECT_EQ(agent.GetObjectiveIdleTime(), 0);
}

TEST_F(CharKindTest, BishopHoldsItsBurstForTheShootTime) {
  GVarRestore factor(gvShootBishopAI);
  // Set before the state is entered, which is when the factor is taken; 0 makes the bishop fire
  // without chance.
  gvShootBishopAI = 0;
  auto* bishop = MakeKind<cAICharBishop>("Bishop", V(0, 128, 0));
  auto* target = new KindWalker("Target", V(0, 128, -800));
  bishop->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
  FaceObjective(bishop, false);
  // SetAttackTime is not part of KindView, so the test needs the concrete class.
  auto& open = dynamic_cast<OpenKind<cAICharBishop>&>(bishop->Agent());
  // The shoot time is 2 s by default. A clock at 5 s with the button up means that the last burst
  // is over, so a new one may start and resets the clock. With the button down, 1.9 s still holds
  // the burst and 2.1 s ends it.
  open.SetAttackTime(5);
  open.Decide();
  EXPECT_TRUE(bishop->Control().action);
  EXPECT_EQ(open.GetAttackTime(), 0) << "a new burst starts its clock";
  open.SetAttackTime(1.9f);
  open.Decide();
  EXPECT_TRUE(bishop->Control().action);
  open.SetAttackTime(2.1f);
  open.Decide();
  EXPECT_FALSE(bishop->Control().action);
}

TEST_F(CharKindTest, BankerWalkingAttacksOnlyOnceRobbed) {
  auto* banker = MakeKind<cAICharBankDirector>("Director", V(0, 128, 0));
  auto* target = new KindWalker("Target", V(0, 128, -700));
  // The banker remembers this amount on entering the chase, so it has to be set before ForceState.
  banker->Money = 100;
  banker->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
  auto& open = dynamic_cast<OpenKind<cAICharBankDirector>&>(banker->Agent());
  // The agent owns the new control, so the pointer must not be deleted here. Replacing the control
  // after ForceState leaves it with just the sight and walk state that Steer gives it.
  auto* control = open.UseSteeredControl<cAICharControlBankDirector>();
  control->Steer(true, 0);
  View(banker).Decide();
  EXPECT_TRUE(banker->Control().action) << "standing in the band";
  // Released by hand, so that the next decision cannot merely keep the button down.
  banker->Control().action = false;
  control->Steer(true, 1); // walking up to the band
  View(banker).Decide();
  EXPECT_FALSE(banker->Control().action);
  // 90 is less than the remembered 100, so the banker counts as robbed and attacks while still
  // walking.
  banker->Money = 90;
  View(banker).Decide();
  EXPECT_TRUE(banker->Control().action);
  // Too far above or below, never.
  target->SetPos(V(0, 528, -700));
  // The target is 400 higher, which makes the distance about 806, still within the action band of
  // 1000. The height alone stops the attack, although the banker has been robbed.
  View(banker).Decide();
  EXPECT_FALSE(banker->Control().action);
}

TEST_F(CharKindTest, PoliceStrikeWithinTheirBandWithoutSight) {
  auto* police = MakeKind<cAICharPolice>("Police", V(0, 128, 0));
  // With radii of 60 and 40 the police band runs from 120 to 220, so 150 lies inside it and the
  // later 300 outside.
  auto* target = new KindWalker("Target", V(0, 128, -150), 40);
  police->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
  // The wall stands between the two and would block the sight, yet the strike must still come: the
  // distance decides.
  map.solids.push_back({V(-500, 0, -80), V(500, 400, -70)});
  View(police).Decide();
  EXPECT_TRUE(police->Control().action);
  target->SetPos(V(0, 128, -300));
  View(police).Decide();
  EXPECT_FALSE(police->Control().action);
}

TEST_F(CharKindTest, DesktopRunsAwayAndOnAlarmPatrolWithItsButton) {
  auto* desk = MakeKind<cAICharDesktop>("Desk", V(0, 128, 0));
  cAIChar& agent = desk->Agent();
  agent.ForceState(GET_AWAY_CHAR, static_cast<Entity*>(new KindWalker("From", V(0, 128, -500))), 1.0);
  desk->Control().Str = 0;
  // Despite its name, this call may also press the button: fleeing, the desktop holds it while its
  // strafe axis is 0 and lets go once it moves sideways.
  agent.ReleaseAction();
  EXPECT_TRUE(desk->Control().action);
  desk->Control().Str = 0.5f;
  agent.ReleaseAction();
  EXPECT_FALSE(desk->Control().action);

  agent.ForceState(PATROL_ZONE_CHAR, 0.0, 128.0, 0.0, 500.0, 1.0, 0);
  desk->Control().Str = 0;
  // On patrol the button needs both the alarm and a full walk. A walk of 1 without the alarm
  // leaves it up, the alarm then presses it, and slowing to 0.5 releases it again.
  desk->Control().Walk = 1;
  agent.ReleaseAction();
  EXPECT_FALSE(desk->Control().action) << "no alarm";
  g_World->Alarm().On = true;
  agent.ReleaseAction();
  EXPECT_TRUE(desk->Control().action);
  desk->Control().Walk = 0.5f;
  agent.ReleaseAction();
  EXPECT_FALSE(desk->Control().action);
}

} // namespace
