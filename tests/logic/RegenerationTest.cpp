#include "logic/LogicFixture.h"

#include "game/main/App.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"

#include <strings.h>

namespace {

// A network game's application.
class NetApp : public CApp {
public:
  NetApp() : CApp("") { netFlags = 1; }
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
};

// A bar that keeps the value it is given.
class ValueBar : public ScorerItem {
public:
  void Draw(int) override {}
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override {
    if (strcasecmp(varName, "Value") != 0 || !set || !number)
      return ScorerItem::GetSetVar(varName, set, text, number, integer);
    value = *number;
    return VAR_NUMBER;
  }
  double value = -1;
};

class RegenerationTest : public LogicTest {
protected:
  cRegeneration& Regen() { return Logic().Regeneration(); }
  // Steps the regeneration alone `count` times by half a second.
  void Step(int count, cRegeneration* regen = nullptr) {
    for (int i = 0; i < count; ++i) (regen ? *regen : Regen()).Update(0.5f);
  }
};

TEST_F(RegenerationTest, WalkerWaitsAfterTheLastChangeThenGainsAPointPerPeriod) {
  struct Case {
    int skill;
    int waitSteps; // half-second steps from the hurt to the first point
    int periodSteps;
  };
  const Case cases[] = {{1, 20, 2}, {0, 10, 1}};
  for (const Case& c : cases) {
    gvGameSkill.value = c.skill;
    WalkChar* walker = MakeWalker(c.skill ? "Walker" : "EasyWalker");
    world->SetPlayer(walker);
    cRegeneration regen;
    walker->Life = 40;
    Step(1, &regen); // the first look sees the change: the wait starts
    Step(c.waitSteps - 1, &regen);
    EXPECT_EQ(walker->Life, 40) << c.skill;
    Step(1, &regen);
    EXPECT_EQ(walker->Life, 41) << c.skill;
    Step(c.periodSteps, &regen);
    EXPECT_EQ(walker->Life, 42) << c.skill;
    Step(200, &regen);
    EXPECT_EQ(walker->Life, 100) << c.skill;
    world->SetPlayer(nullptr);
  }
}

TEST_F(RegenerationTest, ShipStopsAtItsMinLifeAndNothingRegeneratesInHardOrSplitMode) {
  Car* ship = MakeShip("Ship");
  world->SetPlayer(ship);
  ship->Life = 90;
  Step(100);
  EXPECT_EQ(ship->Life, ship->MinLife);

  for (GVarInt* mode : {&gvGameSkill, &gvSplitScreen}) {
    mode->value = mode == &gvGameSkill ? 2 : 1;
    ship->Life = 50;
    Step(100);
    EXPECT_EQ(ship->Life, 50) << mode->name;
    mode->value = mode->def;
  }
  NetApp app;
  MainApp = &app;
  ship->Life = 50;
  Step(100);
  EXPECT_EQ(ship->Life, 50) << "network game";
  MainApp = nullptr;
  world->SetPlayer(nullptr);
}

TEST_F(RegenerationTest, ScriptedShipCallsBackWhenItsLifeCrossesTheThreshold) {
  gvLifeReachedCallback.value.SetNative(RecordTextInt);
  Car* ship = MakeShip("Scripted");
  ship->Life = 35;
  Regen().SetShipToRegenerate(ship, 1, 2);
  ship->Life = 25;
  Regen().Update(0.1f);
  EXPECT_EQ(Recorded().ints, std::vector<int>{-1});
  for (int i = 0; i < 60; ++i) Regen().Update(0.1f);
  EXPECT_EQ(Recorded().ints, (std::vector<int>{-1, 1}));
  EXPECT_EQ(Recorded().texts, (std::vector<std::string>{"Scripted", "Scripted"}));
  EXPECT_GE(ship->Life, 30);

  // A threshold at full life and a huge step still end, at full life.
  gvLifeToLaunchCallback.value = ship->MaxLife;
  Regen().Update(1000);
  EXPECT_EQ(ship->Life, ship->MaxLife);

  // No life, no regeneration.
  Regen().SetShipToRegenerate(nullptr, 1, 1);
  WalkChar* dead = MakeWalker("Dead");
  dead->Life = 0;
  Regen().SetShipToRegenerate(dead, 1, 1);
}

// The player's regeneration bar shows how far the scripted ship stands
// between the threshold and full life.
TEST_F(RegenerationTest, ScriptedShipFillsTheRegenerationBar) {
  InitScorers();
  RegisterScorerItemKind("RegenerationTestBar", []() -> ScorerItem* { return new ValueBar; });
  auto* bar = static_cast<ValueBar*>(GetScorer(0)->AddItem(gvRegenerationItem.Str(), "RegenerationTestBar", true));
  ASSERT_NE(bar, nullptr);
  Car* ship = MakeShip("Scripted");
  ship->MaxLife = 130;
  ship->Life = 80;
  Regen().SetShipToRegenerate(ship, 0.001f, 0.001f);
  Regen().Update(0.1f);
  EXPECT_DOUBLE_EQ(bar->value, (80.0 - 30) / (130 - 30));
  DoneScorers();
}

} // namespace
