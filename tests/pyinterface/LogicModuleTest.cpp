/*
 * Calls the Olvex, OLogic and OFX script functions through the embedded interpreter and compares
 * their answers with the log and with the C++ state they change. Run executes statements and Eval
 * gives back the printed form of an expression, with <error> standing for a call that failed. A
 * test usually makes its entities by script, gives them an EntityList that puts them in a group,
 * and then sends orders or reads attributes. Much of the checking is on refused input: whether a
 * bad call fails or is quietly passed over, and that the state before it stays.
 */
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/world/FX/Chars/CharacterConversion.h"
#include "game/world/FX/Chars/CharacterConversor.h"
#include "game/world/FX/Chars/MoneyTransfer.h"
#include "game/world/FX/Ships/ShipExplosion.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

// The game-logic functions of Olvex and OLogic, in a world whose alarm runs.
class LogicModule : public ScriptFixture {
protected:
  // The base set-up goes first because the lines after it work on g_World. The current action set
  // is not part of the fixture's world, so the old one is kept here for TearDown to put back.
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

// The callback is registered before the alarm is set, so the single 1 in Seen.calls comes from
// SetAlarm(1) and from nothing earlier. Restart follows WriteScript so that the import runs in an
// interpreter started with the script already in place.
TEST_F(LogicModule, AlarmAndMoneyAnswerWhatWasSet) {
  WriteScript("Seen.py", "calls = []\ndef OnAlarm(on):\n    calls.append(on)\n");
  Restart();
  Run("import Seen");
  Run("Olvex.Set('AlarmCallback', 'Seen.OnAlarm')");
  EXPECT_EQ(Eval("Olvex.GetAlarm()"), "(0, 0.0, -1)");
  Run("Olvex.SetAlarm(1)");
  // The third value, -1 before the alarm was set, is sliced off and not compared.
  EXPECT_EQ(Eval("Olvex.GetAlarm()[:2]"), "(1, 1.0)");
  EXPECT_EQ(Eval("Seen.calls"), "[1]");
  Run("Olvex.SetAlarmGrow(5)");
  EXPECT_TRUE(log.Contains("alarm grow code 5"));
  Run("Olvex.SetAlarmChar('Police')");
  // One name given to SetAlarmChar fills both places of the pair.
  EXPECT_EQ(Eval("Olvex.GetAlarmChars()"), "('Police', 'Police')");
  EXPECT_EQ(Eval("Olvex.GetLockAlarm()"), "0");
  Run("Olvex.SetLockAlarm(1)");
  EXPECT_EQ(Eval("Olvex.GetLockAlarm()"), "1");
  // Money has no floor at zero: -5 is stored and read back as it is.
  Run("Olvex.SetMoney(-5)");
  EXPECT_EQ(Eval("Olvex.GetMoney()"), "-5");
  EXPECT_EQ(Eval("Olvex.SetAlarm('x')"), "<error>");
}

// Two kinds of bad input are told apart. A call with the wrong arguments, such as AddItem(3),
// fails, while well-formed calls with unknown names, a name of 400 characters or a NaN position
// return None or an empty answer, so a level script carries on after them.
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
  // The same question was answered 0 in the table above; one ship in the Enemies list is enough to
  // turn it to 1.
  Run("Olvex.CreateEntity('Foe', 0, 0, 0, 'Car').EntityList = 'Enemies'");
  EXPECT_EQ(Eval("OLogic.IsEnemyActive()"), "1");
}

// Which LLogic attributes a ship has depends on its EntityList, so the list must be set before the
// attribute is written.
TEST_F(LogicModule, ShipGroupRowsBelongToTheirGroupsShips) {
  Run("m = Olvex.CreateEntity('Mosquito', 0, 0, 0, 'Car')");
  Run("m.EntityList = 'Mosquitos'");
  Run("m.LLogicLairPos = (1, 2, 3)");
  EXPECT_EQ(Eval("m.LLogicLairPos"), "(1.0, 2.0, 3.0)");
  // An assignment is a statement and Eval takes an expression, hence setattr. The refused NaN must
  // leave the old position whole, which the next line reads back.
  EXPECT_EQ(Eval("setattr(m, 'LLogicLairPos', (float('nan'), 0, 0))"), "<error>");
  EXPECT_EQ(Eval("m.LLogicLairPos"), "(1.0, 2.0, 3.0)");
  Run("e = Olvex.CreateEntity('Foe', 0, 0, 0, 'Car')");
  Run("e.EntityList = 'Enemies'");
  // Out-of-range numbers are pulled to the nearer end of 0 to 1 and not refused: -3 reads back as
  // 0, and 7 further down as 1.
  Run("e.LLogicIgnoreFriends = -3");
  EXPECT_EQ(Eval("e.LLogicIgnoreFriends"), "0");
  Run("e.LLogicIgnoreFriends = 7");
  EXPECT_EQ(Eval("e.LLogicIgnoreFriends"), "1");
  // A row on a ship of another group is no attribute of it.
  Run("c = Olvex.CreateEntity('Cab', 0, 0, 0, 'Car')");
  Run("c.EntityList = 'Traffic'");
  EXPECT_EQ(Eval("setattr(c, 'LLogicLairPos', (1, 2, 3))"), "<error>");
  EXPECT_EQ(Eval("setattr(m, 'LLogicIgnoreFriends', 1)"), "<error>");
}

// The entity name and the argument count are checked separately: 'Box' exists, yet the call
// without a second argument still fails.
TEST_F(LogicModule, EmbeddedSetNamesAnEntityThatExists) {
  EXPECT_EQ(Eval("OFX.EmbeddedSet('Nobody', 'ShipEditBuild')"), "<error>");
  EXPECT_TRUE(log.Contains("OFX.EmbeddedSet: no entity 'Nobody'"));
  EXPECT_EQ(Eval("OFX.EmbeddedSet('', 'ShipEditBuild')"), "<error>");
  Run("Olvex.CreateEntity('Box', 0, 0, 0, 'Obj')");
  EXPECT_EQ(Eval("OFX.EmbeddedSet('Box', 'ShipEditBuild')"), "None");
  EXPECT_EQ(Eval("OFX.EmbeddedSet('Box')"), "<error>");
}

TEST_F(LogicModule, ShipExplosionRefusesBlastsItCannotMakeAndCutsTheFlames) {
  // The blast takes its holder from the pool found under this file name, so the pool shows whether
  // a call started anything.
  ObjPool* holder = g_World->GetObjPool(gvFXShipExplosionFile.Str());
  // Objects taken: active, or back idle (a bare one far from any camera).
  auto taken = [holder] { return holder->IdleCount() + (holder->FirstActive() ? 1 : 0); };
  const char* refused[] = {
      "OFX.ShipExplosion((0, 0, 0), (0, 0, 0), 0.005)",          // scale under 0.01
      "OFX.ShipExplosion((0, 0, 0), (0, 0, 0), 1.0, 0.0)",       // time under 0.01
      "OFX.ShipExplosion((0, 0, 0), (0, 0, 0), 1.0, 1.0, -1)",   // flames under 0
      "OFX.ShipExplosion((0, 0, 0), (0, 0, 0), float('nan'))",   // not finite
      "OFX.ShipExplosion((float('inf'), 0, 0), (0, 0, 0))",
      "OFX.ShipExplosion((0, 0, 0))",                            // no velocity
  };
  // The count is read after every refused call and must still be 0, which means the arguments are
  // checked before an object leaves the pool.
  for (const char* call : refused) {
    EXPECT_EQ(Eval(call), "<error>") << call;
    EXPECT_EQ(taken(), 0) << call << ": nothing started";
  }
  EXPECT_TRUE(log.Contains("OFX.ShipExplosion: scale"));
  // Too many flames are handled unlike too few: -1 fails the call above, while 65 is cut to 64 and
  // the blast still starts.
  EXPECT_EQ(Eval("OFX.ShipExplosion((0, 0, 0), (0, 0, 0), 1.0, 1.0, 65, 0)"), "None");
  EXPECT_TRUE(log.Contains("65 flames cut to 64"));
  EXPECT_EQ(taken(), 1) << "the blast's holder was taken";
}

TEST_F(LogicModule, CharacterEffectRowsNeedEntitiesOfTheirKind) {
  // Three kinds cover the checks: Walker is a WalkChar and also passes where a WithLife is asked
  // for, Booth is a WithLife but no WalkChar, and Crate is neither.
  Run("Olvex.CreateEntity('Walker', 0, 0, 0, 'WalkChar')");
  Run("Olvex.CreateEntity('Booth', 0, 0, -100, 'WithLife')");
  Run("Olvex.CreateEntity('Crate', 0, 0, 100, 'Obj')");
  // Each refused call is paired with the pool its effect would draw from. Several rows share a
  // pool, so the accepted calls must come after the loop; an object taken earlier would make the
  // later rows fail.
  const struct {
    const char* call;
    const char* pool;
  } refused[] = {
      {"OFX.MoneyTransfer('Nobody', 'Walker', 2.0)", gvFXMoneyTransferFile.Str()},
      {"OFX.MoneyTransfer('Walker', 'Crate', 2.0)", gvFXMoneyTransferFile.Str()},
      {"OFX.MoneyTransfer('Walker', 'Booth', float('nan'))", gvFXMoneyTransferFile.Str()},
      {"OFX.MoneyTransfer('Walker', 'Booth', -1.0)", gvFXMoneyTransferFile.Str()},
      {"OFX.MoneyTransfer('Walker', 'Booth')", gvFXMoneyTransferFile.Str()},
      {"OFX.CharacterConversor('Booth', 'Booth')", gvFXCharacterConversorFile.Str()},
      {"OFX.CharacterConversor('Walker', 'Crate')", gvFXCharacterConversorFile.Str()},
      {"OFX.CharacterConversor('Walker', '', 1)", gvFXCharacterConversorFile.Str()},
      {"OFX.CharacterConversor('Walker', 'Booth', 3)", gvFXCharacterConversorFile.Str()},
      {"OFX.CharacterConversion('Crate', 'Walker')", gvFXCharacterConversionFile.Str()},
      {"OFX.CharacterConversion('Walker', 'Nobody', 1.0)", gvFXCharacterConversionFile.Str()},
      {"OFX.CharacterConversion('Walker', 'Booth', float('inf'))", gvFXCharacterConversionFile.Str()},
  };
  // Objects taken: active, or back idle (a bare one far from any camera).
  auto taken = [](const char* name) {
    ObjPool* pool = g_World->GetObjPool(name);
    return pool->IdleCount() + (pool->FirstActive() ? 1 : 0) > 0;
  };
  for (const auto& r : refused) {
    EXPECT_EQ(Eval(r.call), "<error>") << r.call;
    EXPECT_FALSE(taken(r.pool)) << r.call << ": nothing started";
  }
  EXPECT_TRUE(log.Contains("OFX.MoneyTransfer: 'Crate' is not of type WithLife"));
  EXPECT_TRUE(log.Contains("OFX.CharacterConversion: 'Nobody' names no entity of type WithLife"));
  EXPECT_EQ(Eval("OFX.MoneyTransfer('Walker', 'Booth', 2.0)"), "None");
  EXPECT_TRUE(taken(gvFXMoneyTransferFile.Str()));
  EXPECT_EQ(Eval("OFX.CharacterConversion('Booth', 'Walker')"), "None") << "time 1 by default";
  EXPECT_TRUE(taken(gvFXCharacterConversionFile.Str()));
  // The same target with phase 3 was refused above, and so was Booth as the first name: the first
  // entity must be a WalkChar, the second a WithLife.
  EXPECT_EQ(Eval("OFX.CharacterConversor('Walker', 'Booth')"), "None") << "phase 1 by default";
}

// A walking character that acts as a class of the test's choosing.
class Wearer : public WalkChar {
public:
  // The AI is attached at once, because the test reads the state through GetCharAI as well as
  // through the group logic. The type pointer is stored without a copy, so the string must outlive
  // the character; the tests pass literals.
  Wearer(const char* name, const char* type) : WalkChar(name, 0, 0, 0), type_(type) { SetAI(new cAIChar(this, nullptr)); }
  const char* GetActiveClassName() override { return type_; }

private:
  const char* type_;
};

// An order is followed from the script to the character's group logic and on to its AI: state 6
// shows up as 6 in the logic and as GO_TO_CHAR in the AI.
TEST_F(LogicModule, CharacterStatesAndPoliceOrdersReachTheLogics) {
  Wearer* clerk = new Wearer("Clerk", "CrazyGambler");
  clerk->SetEntityList("GenChars");
  Run("Olvex.CreateEntity('Ship', 0, 0, 0, 'Car')");
  Run("Olvex.CreateEntity('Plain', 0, 0, 0, 'WalkChar')");
  EXPECT_EQ(Eval("OLogic.SetCharState('Clerk', 6, '')"), "None");
  EXPECT_EQ(GetCharLogic(clerk)->GetState(), 6);
  EXPECT_EQ(clerk->GetCharAI()->GetState(), GO_TO_CHAR);
  EXPECT_EQ(Eval("OLogic.SetCharState('Clerk', 5, 'Ship')"), "None");
  EXPECT_EQ(GetCharLogic(clerk)->GetTarget(), g_World->FindEntity("Ship"));
  // The four refusals differ: a ship, a walking character that was put in no group, an empty name,
  // and a state that is not a number.
  for (const char* refused : {"OLogic.SetCharState('Ship', 1, '')", "OLogic.SetCharState('Plain', 1, '')",
                              "OLogic.SetCharState('', 1, '')", "OLogic.SetCharState('Clerk', 'x', '')"})
    EXPECT_EQ(Eval(refused), "<error>") << refused;

  // Unknown names and a point that is no point send nobody.
  Wearer* watcher = new Wearer("Watcher", "Sentinel");
  watcher->SetEntityList("Sentinel");
  for (const char* call : {"OLogic.GearAttack('Clerk')", "OLogic.GearAttack('Nobody')", "OLogic.GearAttack('')",
                           "OLogic.SendSentinelToWatch((float('nan'), 2, 3))"})
    EXPECT_EQ(Eval(call), "None") << call;
  EXPECT_EQ(GetCharLogic(watcher)->GetState(), SENTINEL_RELAX);
  EXPECT_TRUE(log.Contains("no sentinel is sent to watch the point (nan, 2.000000, 3.000000)"));
  // A proper point moves the same watcher, so the earlier calls left it in SENTINEL_RELAX because
  // of their arguments and not for want of a sentinel.
  Run("OLogic.SendSentinelToWatch((1, 2, 3))");
  EXPECT_EQ(GetCharLogic(watcher)->GetState(), SENTINEL_GOTO_WATCH);
}

TEST_F(LogicModule, DominationZonesAndBatonTakeOnlyWhatTheModeKnows) {
  for (const char* zone : {"Z0", "Z1", "Z2", "Z3", "Z4"})
    Run((std::string("Olvex.CreateEntity('") + zone + "', 0, 0, 0, 'WithLife')").c_str());
  // An empty list fails as a whole, and so does a bare string, although Python could walk through
  // it letter by letter.
  EXPECT_EQ(Eval("OLogic.SetDominationZones([])"), "<error>");
  EXPECT_EQ(Eval("OLogic.SetDominationZones('Z0')"), "<error>");
  EXPECT_EQ(Eval("OLogic.SetDominationZones(['Z0', 'Nobody', 7, 'Z1'])"), "None");
  EXPECT_EQ(DominationZoneCount(), 2) << "bad elements are left out";
  EXPECT_TRUE(log.Contains("no entity 'Nobody'"));
  EXPECT_TRUE(log.Contains("zone 2 is not a name"));
  // Zones add up over calls. Z0 and Z1 hold places 0 and 1 from the first list, so Z2 and Z3 land
  // on 2 and 3, and the count stops at MAX_DOMIN_ZONES.
  Run("OLogic.SetDominationZones(['Z2', 'Z3', 'Z4'])");
  EXPECT_EQ(DominationZoneCount(), MAX_DOMIN_ZONES);
  EXPECT_EQ(DominationZoneEntity(3), g_World->FindEntity("Z3"));
  EXPECT_TRUE(log.Contains("zonas de dominaci"));

  // Zone 1 takes state 2; the following state 3 is refused and leaves the 2 standing.
  Run("OLogic.ChangeZoneState(1, 2)");
  Run("OLogic.ChangeZoneState(1, 3)");
  Run("OLogic.ChangeZoneState(4, 1)");
  EXPECT_EQ(DominationZoneState(1), 2);
  Run("OLogic.ChangeBatonState((1, 2, 3), 2)");
  // State 5 is refused together with its position: y stays 2 from the call before and does not
  // become 7.
  Run("OLogic.ChangeBatonState((7, 7, 7), 5)");
  EXPECT_EQ(DominationBatonState(), 2);
  EXPECT_EQ(DominationBatonPosition().y, 2);
  // The baton is reached through free functions and not through the fixture, so it is set back to
  // zero for the tests that follow.
  SetDominationBaton(Vector3{0, 0, 0}, 0);
}

} // namespace
