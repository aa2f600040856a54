#include "game/input/ActionSet.h"
#include "game/world/WorldGVars.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

// The game-logic functions of Olvex and OLogic, in a world whose alarm runs.
class LogicModule : public ScriptFixture {
protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    savedSet_ = GetCurrentActionSet();
    SetCurrentActionSet(SET_RACER);
    g_World->BindGroupLogics();
  }
  void TearDown() override {
    SetCurrentActionSet(savedSet_);
    ScriptFixture::TearDown();
  }
  int savedSet_ = 0;
};

TEST_F(LogicModule, AlarmAndMoneyAnswerWhatWasSet) {
  WriteScript("Seen.py", "calls = []\ndef OnAlarm(on):\n    calls.append(on)\n");
  Restart();
  Run("import Seen");
  Run("Olvex.Set('AlarmCallback', 'Seen.OnAlarm')");
  EXPECT_EQ(Eval("Olvex.GetAlarm()"), "(0, 0.0, -1)");
  Run("Olvex.SetAlarm(1)");
  EXPECT_EQ(Eval("Olvex.GetAlarm()[:2]"), "(1, 1.0)");
  EXPECT_EQ(Eval("Seen.calls"), "[1]");
  Run("Olvex.SetAlarmGrow(5)");
  EXPECT_TRUE(log.Contains("alarm grow code 5"));
  Run("Olvex.SetAlarmChar('Police')");
  EXPECT_EQ(Eval("Olvex.GetAlarmChars()"), "('Police', 'Police')");
  EXPECT_EQ(Eval("Olvex.GetLockAlarm()"), "0");
  Run("Olvex.SetLockAlarm(1)");
  EXPECT_EQ(Eval("Olvex.GetLockAlarm()"), "1");
  Run("Olvex.SetMoney(-5)");
  EXPECT_EQ(Eval("Olvex.GetMoney()"), "-5");
  EXPECT_EQ(Eval("Olvex.SetAlarm('x')"), "<error>");
}

TEST_F(LogicModule, ItemsParkingAndOrdersTakeBadNamesQuietly) {
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"Olvex.AddItem('Life', 'Crate', 20)", "None"},
      {"Olvex.AddItem('life', 'Crate', 20)", "None"},
      {"Olvex.AddItem('Ammo', 'Crate', 'Bullets', 20)", "None"},
      {"Olvex.AddItem(3)", "<error>"},
      {"Olvex.GetNearestParked()", "('', (0.0, 0.0, 0.0))"},
      {"Olvex.GetFarestParked(0, (1, 2, 3))", "('', (0.0, 0.0, 0.0))"},
      {"Olvex.AddParkingZone(1, (0, 0, 0), 'Zone' * 100)", "None"},
      {"Olvex.GetNearestParked(1, (float('nan'), 0, 0))", "('', (0.0, 0.0, 0.0))"},
      {"OLogic.SetOnFloor('Nobody')", "0"},
      {"OLogic.SetShipToRegenerate('', 1, 1)", "None"},
      {"OLogic.GetNearestShip((0, 0, 0))", "''"},
      {"OLogic.IsEnemyActive()", "0"},
      {"OLogic.UpdateTauntEndTime(1, 2, 3)", "None"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
  EXPECT_TRUE(log.Contains("'Bullets' is no ammo kind"));
  Run("Olvex.CreateEntity('Foe', 0, 0, 0, 'Car').EntityList = 'Enemies'");
  EXPECT_EQ(Eval("OLogic.IsEnemyActive()"), "1");
}

} // namespace
