#include "logic/CharActFixture.h"

#include "game/logic/Chars/GenCharFactory.h"

#include <cstring>
#include <string>

namespace {

class GenCharTest : public LogicTest {
protected:
  void TearDown() override {
    gvOnDefStateCallback.value.SetFunc("");
    LogicTest::TearDown();
  }
  // A character of the class in the generic group; its logic.
  cGenCharLogic* Join(const char* name, const char* className, const Vector3& p = Vector3{0, 0, 0}) {
    Wearer* wearer = new Wearer(name, className, p);
    wearer->SetEntityList("GenChars");
    return static_cast<cGenCharLogic*>(GetCharLogic(wearer));
  }
  // A walking player standing far out of every character's sight.
  Entity* FarPlayer(const char* name = "Player") {
    Entity* player = new Wearer(name, "Dtritus", Vector3{50000, 0, 50000});
    world->SetPlayer(player);
    return player;
  }
  static const std::vector<int>& Orders(cGenCharLogic* logic) { return OrdersOf(logic->GetParent()); }
  // Group steps of the logic alone until its state changes; how many.
  static int StepsUntilStateChanges(cGenCharLogic* logic, int limit = 200) {
    const int state = logic->GetState();
    for (int step = 1; step <= limit; ++step) {
      logic->Update(cGenCharGroup::kStep);
      if (logic->GetState() != state) return step;
    }
    return -1;
  }
};

TEST_F(GenCharTest, FactoryMakesALogicForTheKnownClassesOnly) {
  const struct {
    const char* className;
    bool made;
  } cases[] = {{"Mercenary", true}, {"MercenaryOfTheNorth", true}, {"CrazyGambler", true}, {"Police", true},
               {"PoliceX", false},  {"Mercenar", false},           {"", false}};
  int i = 0;
  for (const auto& c : cases) {
    cGenCharLogic* logic = Join(("Char" + std::to_string(i++)).c_str(), c.className);
    EXPECT_EQ(logic != nullptr, c.made) << c.className;
    if (!logic) continue;
    // A new logic takes its default state at once.
    EXPECT_EQ(logic->GetState(), GENCHAR_RELAX);
    EXPECT_EQ(Orders(logic), std::vector<int>{PATROL_ZONE_CHAR});
  }
  EXPECT_TRUE(log.Contains("no kind for the class 'PoliceX'"));

  EXPECT_EQ(CreateGenCharLogic(nullptr), nullptr);
  Car* ship = MakeShip("Ship");
  ship->SetEntityList("GenChars");
  EXPECT_EQ(ship->GetLocalLogic(), nullptr);
  EXPECT_TRUE(log.Contains("'Ship' is not a walking character"));
}

TEST_F(GenCharTest, DefaultStateTakesOnlyTheFourAllowedStates) {
  cGenCharLogic* logic = Join("Clerk", "CrazyGambler");
  Entity* clerk = logic->GetParent();
  for (int state : {GENCHAR_ALERT, GENCHAR_ACUSE, GENCHAR_SPECIAL_BEHAVIOUR_1}) {
    EXPECT_TRUE(clerk->GetSetInt("LLogicDefaultState", &state, true));
    EXPECT_EQ(logic->GetDefaultState(), GENCHAR_RELAX) << state;
  }
  EXPECT_TRUE(log.Contains("can't take 2 as its default state"));
  for (int state : {GENCHAR_STAY, GENCHAR_CHASE, GENCHAR_GET_IT, GENCHAR_RELAX}) {
    clerk->GetSetInt("LLogicDefaultState", &state, true);
    EXPECT_EQ(logic->GetDefaultState(), state);
  }
  const std::string longName(2000, 'n');
  const char* name = longName.c_str();
  clerk->GetSetString("LLogicDefaultTarget", &name, true);
  clerk->GetSetString("LLogicDefaultTarget", &name, false);
  EXPECT_EQ(std::string(name), longName.substr(0, 511));
}

TEST_F(GenCharTest, DefaultStateIsAlertWhileTheAlarmIsOnAndOnlyThenSilent) {
  gvOnDefStateCallback.value.SetNative(RecordText);
  cGenCharLogic* logic = Join("Clerk", "CrazyGambler");
  EXPECT_EQ(Recorded().texts, std::vector<std::string>{"Clerk"});
  Alarm().On = true;
  logic->ApplyDefaultState();
  EXPECT_EQ(logic->GetState(), GENCHAR_ALERT);
  EXPECT_EQ(Recorded().calls, 1);
  EXPECT_EQ(Orders(logic).back(), PATROL_ZONE_CHAR);
}

TEST_F(GenCharTest, AccusationOutOfViewEndsAtTheSeventeenthStep) {
  Entity* player = FarPlayer();
  cGenCharLogic* logic = Join("Witness", "CrazyGambler");
  Alarm().On = true;
  Alarm().IsWantedChar = true;
  logic->SetState(GENCHAR_ACUSE, player);
  EXPECT_EQ(Orders(logic).back(), ORIENT_DINAMIC_OBJECTIVE_CHAR);
  EXPECT_FLOAT_EQ(logic->GetStateTimer(), gvGenCharAcuseTime.value);
  EXPECT_EQ(StepsUntilStateChanges(logic), 17);
  EXPECT_EQ(logic->GetState(), GENCHAR_ALERT);
  EXPECT_EQ(Logic().GenChars().GetAlarmDemand(), 0);
}

TEST_F(GenCharTest, ProvokedCharacterEscapesThenReturnsToItsDefaultOrTheAlert) {
  for (bool alarm : {false, true}) {
    Entity* attacker = FarPlayer(alarm ? "Attacker1" : "Attacker0");
    cGenCharLogic* logic = Join(alarm ? "Victim1" : "Victim0", "CrazyGambler");
    Alarm().On = alarm;
    logic->OnAttacked(attacker);
    EXPECT_EQ(logic->GetState(), GENCHAR_ESCAPE);
    EXPECT_EQ(Orders(logic).back(), GET_AWAY_CHAR);
    // 4 s of escape in steps of 0.13 s: the 31st step passes it.
    EXPECT_EQ(StepsUntilStateChanges(logic), 31) << alarm;
    EXPECT_EQ(logic->GetState(), alarm ? GENCHAR_ALERT : GENCHAR_RELAX);
    EXPECT_EQ(Orders(logic).back(), PATROL_ZONE_CHAR);
  }
}

TEST_F(GenCharTest, RobberiesAreNoticedByTheirAmount) {
  Entity* thief = FarPlayer();
  cGenCharLogic* logic = Join("Banker", "CrazyGambler");
  const struct {
    float amount;
    int noticed;
  } cases[] = {{0, 0}, {-5, 0}, {81, 50}};
  for (const auto& c : cases) {
    int noticed = 0;
    for (int draw = 0; draw < 50; ++draw) {
      logic->SetState(GENCHAR_RELAX, nullptr);
      logic->OnRobbed(thief, c.amount);
      noticed += logic->GetState() == GENCHAR_ESCAPE;
    }
    EXPECT_EQ(noticed, c.noticed) << c.amount;
  }
}

TEST_F(GenCharTest, GroupRunsItsLogicsAtAFixedStepAndCollectsTheirDemand) {
  Entity* attacker = FarPlayer();
  cGenCharLogic* logic = Join("Runner", "CrazyGambler");
  logic->OnAttacked(attacker);
  Logic().GenChars().RaiseAlarmDemand(1);
  EXPECT_TRUE(Logic().GenChars().TakeTalkTurn());
  EXPECT_TRUE(Logic().GenChars().TakeTalkTurn());
  EXPECT_FALSE(Logic().GenChars().TakeTalkTurn());
  // 60 frames of 1/60 s: a step every eighth frame.
  for (int frame = 0; frame < 60; ++frame) Logic().GenChars().Update(1.0f / 60);
  EXPECT_NEAR(logic->GetStateTimer(), 7 * cGenCharGroup::kStep, 1e-4);
  EXPECT_EQ(Logic().GenChars().GetAlarmDemand(), -1);
  EXPECT_TRUE(Logic().GenChars().TakeTalkTurn());
}

// A character the AI moved patrols around its new place.
TEST_F(GenCharTest, RepositionedCharacterTakesItsNewPlaceAsOrigin) {
  ASSERT_NE(CharRepositionHook, nullptr);
  cGenCharLogic* logic = Join("Walker", "CrazyGambler");
  WalkChar* walker = logic->GetParent();
  walker->SetPos(Vector3{100, 0, 200});
  EXPECT_FALSE(CharRepositionHook(walker));
  double x, y, z;
  logic->GetSetVector("Origin", &x, &y, &z, false);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(z, 200);
  EXPECT_FALSE(CharRepositionHook(MakeShip("Ship")));
}

// Only Betty, Berto, the Mayor and the police boss can be impersonated: a
// character of one of those classes shows the alert cone while the player
// wears its class, even out of its sight; a class that only begins like
// theirs shows none. The character's class changes under its logic, which
// notices at its next step.
TEST_F(GenCharTest, OnlyTheFourUniqueClassesShowTheImpostorCone) {
  const struct {
    const char* className;
    bool unique;
  } cases[] = {{"Betty", true},  {"Berto", true},       {"Mayor", true},      {"PoliceBoss", true},  {"Bett", false},
               {"Bettys", false}, {"Bert", false},       {"Be", false},        {"Mayo", false},       {"Mayors", false},
               {"Maintenance", false}, {"Boss", false},  {"PoliceBos", false}, {"PoliceBossX", false}, {"betty", false}};
  auto* player = new Wearer("Player", "CrazyGambler", Vector3{50000, 0, 50000});
  world->SetPlayer(player);
  cGenCharLogic* logic = Join("Gambler", "CrazyGambler");
  ASSERT_NE(logic, nullptr);
  for (const auto& c : cases) {
    player->Wear(c.className);
    static_cast<Wearer*>(logic->GetParent())->Wear(c.className);
    logic->Update(cGenCharGroup::kStep);
    EXPECT_EQ(logic->GetParent()->Arrow().ConeStatus, c.unique ? 2 : 0) << c.className;
  }
}

// A class that goes may leave the text of its name to another: the
// characters then read their class again, though its name lies where it lay.
TEST_F(GenCharTest, ClassIsReadAgainOnceAClassHasGone) {
  char worn[16] = "Boss";
  world->SetPlayer(new Wearer("Player", worn, Vector3{50000, 0, 50000}));
  cGenCharLogic* logic = Join("Gambler", "CrazyGambler");
  ASSERT_NE(logic, nullptr);
  static_cast<Wearer*>(logic->GetParent())->Wear(worn);
  logic->Update(cGenCharGroup::kStep);
  EXPECT_EQ(logic->GetParent()->Arrow().ConeStatus, 0);
  std::strcpy(worn, "Betty");
  delete new cActClass("Gone");
  logic->Update(cGenCharGroup::kStep);
  EXPECT_EQ(logic->GetParent()->Arrow().ConeStatus, 2);
}

using ImpostorTest = CharActTest;

// Betty sees the player wearing a Betty with the alarm off: the alarm goes on
// at once, but he counts as wanted only after the alarm's next update, so she
// ends this step alert and accuses him at the next.
TEST_F(ImpostorTest, BettySeeingAnotherBettyRaisesTheAlarmAndAccusesNextStep) {
  MakeClass("Betty");
  Wearer* player = new Wearer("Player", "Betty", Vector3{0, 0, -300});
  world->SetPlayer(player);
  std::strcpy(Alarm().CurrentChar, "Betty");
  WalkChar* betty = MakeWearing("Betty1", "Betty");
  betty->SetEntityList("GenChars");
  auto* logic = static_cast<cGenCharLogic*>(GetCharLogic(betty));
  ASSERT_NE(logic, nullptr);
  logic->Update(cGenCharGroup::kStep);
  EXPECT_TRUE(Alarm().IsOn());
  EXPECT_EQ(logic->GetState(), GENCHAR_ALERT);
  EXPECT_EQ(Logic().GenChars().GetAlarmDemand(), 0);

  Alarm().Update(0.01f);
  ASSERT_TRUE(Alarm().IsWantedChar);
  (new Wearer("Watcher", "Sentinel", Vector3{0, 0, 3000}))->SetEntityList("Sentinel");
  logic->Update(cGenCharGroup::kStep);
  EXPECT_EQ(logic->GetState(), GENCHAR_ACUSE);
  EXPECT_EQ(OrdersOf(betty).back(), ORIENT_DINAMIC_OBJECTIVE_CHAR);
  EXPECT_TRUE(betty->GetActCtrl()->IsPlaying("DiscoverInit"));
  EXPECT_TRUE(log.Contains("Sending Watcher to search the area."));

  // Still accusing, her cone shows the alert in the alarm's red.
  logic->Update(cGenCharGroup::kStep);
  EXPECT_EQ(logic->GetState(), GENCHAR_ACUSE);
  EXPECT_EQ(betty->Arrow().ConeStatus, 2);
  EXPECT_EQ(betty->Arrow().TgType, ArrowIndicator::kRed);
}

} // namespace
