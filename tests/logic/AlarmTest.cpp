#include "logic/LogicFixture.h"

#include "engine3d/M3DFixture.h"

#include "game/global/SaveVars.h"
#include "game/main/App.h"
#include "game/world/AlarmStatus.h"

#include <cmath>

namespace {

class AlarmTest : public LogicTest {
protected:
  void SetUp() override {
    LogicTest::SetUp();
    gvAlarmCallback.value.SetNative(RecordInt);
  }
  // Steps the alarm alone `count` times.
  void Step(float dt, int count) {
    for (int i = 0; i < count; ++i) Alarm().Update(dt);
  }
};

TEST_F(AlarmTest, ReachingFullSwitchesOnOnceAndCallsBack) {
  gvIsMapOutDoor.value = 1;
  gvGenCharAttackActive.value = 0;
  gvOnTaunt.value.SetNative(RecordTaunt);
  Alarm().Level = 0.95f;
  Alarm().GrowRate = 0.1f;
  Alarm().Update(1);
  EXPECT_TRUE(Alarm().IsOn());
  EXPECT_FLOAT_EQ(Alarm().GetLevel(), 1);
  EXPECT_EQ(Recorded().ints, std::vector<int>{1});
  EXPECT_EQ(gvGenCharAttackActive.value, 1);
  EXPECT_NE(log.All().find("Alarm status changed to 1\n"), std::string::npos);
  ASSERT_EQ(Taunts().size(), 1u);
  EXPECT_EQ(Taunts()[0].race, "Police");
  EXPECT_TRUE(Taunts()[0].type == 1 || Taunts()[0].type == 2);

  // Holding at full: no second call, no second taunt.
  Alarm().SetGrow(0);
  Step(1, 3);
  EXPECT_EQ(Recorded().calls, 1);
  EXPECT_EQ(Taunts().size(), 1u);

  // Forced below zero: off, called back with 0, the taunt armed again.
  Alarm().SetLevel(-3);
  EXPECT_FALSE(Alarm().IsOn());
  EXPECT_FLOAT_EQ(Alarm().GetLevel(), 0);
  EXPECT_EQ(Recorded().ints, (std::vector<int>{1, 0}));
  EXPECT_TRUE(Alarm().TauntArmed);
}

TEST_F(AlarmTest, RisesInTenSecondsAndFallsInTwentyOrLessWhenEasy) {
  struct Case {
    int skill;
    int code;
    float start;
    int stepsStillUnchanged; // half-second steps after which the state has not flipped yet
  };
  // Normal skill is 1; easy (0) falls 1.2 times as fast: 16.7 s.
  const Case cases[] = {{1, 1, 0, 19}, {1, -1, 1, 39}, {0, -1, 1, 33}};
  for (const Case& c : cases) {
    gvGameSkill.value = c.skill;
    Alarm().SetLevel(c.start);
    const bool startOn = Alarm().IsOn();
    Alarm().SetGrow(c.code);
    Step(0.5f, c.stepsStillUnchanged);
    EXPECT_EQ(Alarm().IsOn(), startOn) << c.skill << " " << c.code;
    Step(0.5f, 2);
    EXPECT_NE(Alarm().IsOn(), startOn) << c.skill << " " << c.code;
  }
}

TEST_F(AlarmTest, GuaranteedListMakesOtherTypesForbiddenAndSuspect) {
  Wearer betty("Betty1", "Betty");
  world->SetPlayer(&betty);
  gvGuaranteedChars.value.Assign(",Police,,Sentinel,");
  Alarm().SetAlarmChar("Police");
  Alarm().SetGrow(0);
  Alarm().Update(0.1f);
  EXPECT_TRUE(Alarm().HasGuaranteedList);
  EXPECT_TRUE(Alarm().IsForbiddenChar);
  EXPECT_TRUE(Alarm().IsSuspectChar);
  EXPECT_FALSE(Alarm().IsWantedChar);
  EXPECT_STREQ(Alarm().GetCurrentChar(), "Betty");
  // With the alarm on she is wanted though the police look for another type.
  Alarm().SetLevel(1);
  Alarm().SetAlarmChar("Police");
  Alarm().Update(0.1f);
  EXPECT_TRUE(Alarm().IsWantedChar);
  world->SetPlayer(nullptr);
}

// A ship's player is the type its pilot's name carries after the two-letter
// prefix; the ship without a pilot leaves the last type.
TEST_F(AlarmTest, AShipPlayerIsThePilotsType) {
  SampleModelsFolder models;
  Car* ship = MakeShip("Player");
  world->SetPlayer(ship);
  Alarm().SetAlarmChar("Dtritus");
  Alarm().SetGrow(0);
  Alarm().Update(0.1f);
  EXPECT_STREQ(Alarm().GetCurrentChar(), "Dtritus") << "no pilot yet";
  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->SetPilot(0, "Betty", 1, 1, 1)) << log.All();
  Alarm().Update(0.1f);
  EXPECT_STREQ(Alarm().GetCurrentChar(), "tty");
  EXPECT_TRUE(Alarm().IsSuspectChar);
  world->SetPlayer(nullptr);
}

TEST_F(AlarmTest, MenuSetLocksAndScriptErrorsChangeNothing) {
  SetCurrentActionSet(SET_MENU);
  EXPECT_TRUE(Alarm().IsLocked());
  Alarm().SetLevel(1);
  EXPECT_FALSE(Alarm().IsOn());
  SetCurrentActionSet(SET_WALK);
  EXPECT_FALSE(Alarm().IsLocked());

  const float rate = Alarm().GrowRate;
  Alarm().SetGrow(2);
  EXPECT_EQ(Alarm().GrowRate, rate);
  EXPECT_NE(log.All().find("alarm grow code 2"), std::string::npos);
  Alarm().SetLevel(std::nanf(""));
  EXPECT_EQ(Alarm().GetLevel(), 0);

  const std::string longName(2000, 'x');
  Alarm().SetAlarmChar(longName.c_str());
  EXPECT_EQ(std::string(Alarm().GetWantedChar()), longName.substr(0, cAlarmStatus::kCharSize - 1));
}

// A level path of the mission's map (ignoring case) falls at the mission's
// factor outdoors.
class MissionApp : public CApp {
public:
  MissionApp() : CApp("") { currentLevel.Assign("Levels/FZ"); }
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
};

TEST_F(AlarmTest, MissionMapFallsAtTheMissionFactor) {
  MissionApp app;
  MainApp = &app;
  SaveVarCreate("Mission.Map", "fz");
  gvIsMapOutDoor.value = 1;
  gvAlarmFallMission.value = 3;
  Alarm().SetGrow(-1);
  EXPECT_FLOAT_EQ(Alarm().GrowRate, -0.15f);
  gvIsMapOutDoor.value = 0;
  Alarm().SetGrow(-1);
  EXPECT_FLOAT_EQ(Alarm().GrowRate, -0.05f);
  gvAlarmFallMission.value = gvAlarmFallMission.def;
  SaveVarDelPrefix("Mission.Map");
  MainApp = nullptr;
}

} // namespace
