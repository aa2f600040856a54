/*
 * Checks how the outdoor police ships follow the alarm: shots by the player raise it, a speech
 * holds it back, and its end calms the ships, mutes their sirens and makes them taunt. Ships join
 * by being filed in the "OutCop" list, whose OnDamage and OnDeath callbacks the tests fire by
 * hand. Tick advances the logic, and the results are read from recorded orders, taunts, sounds and
 * callbacks.
 */
#include "logic/ShipGroupFixture.h"

#include "game/global/SaveVars.h"
#include "game/logic/Ships/ExtPoliceLogic.h"
#include "game/world/SpeechText.h"
#include "support/RecordingSound.h"

namespace {

class OutdoorPoliceTest : public ShipGroupTest {
protected:
  void SetUp() override {
    // The recorder replaces the global sound system before the base builds anything, and TearDown
    // puts the old one back after the base is gone, so the fixture's ships meet only the recorder.
    savedSound_ = SoundSys;
    SoundSys = &sound_;
    ShipGroupTest::SetUp();
    gvIsMapOutDoor.value = 1;
    gvMaxDistReposAI.value = 1e30f; // no calm ship is cleared unless a test says so
    gvOnTaunt.value.SetNative(RecordTaunt);
  }
  void TearDown() override {
    DismissSpeechText();
    // Kills are counted in saved variables, which would otherwise carry over into the next test's
    // count.
    SaveVarDelPrefix("Stats.");
    gvPoliceWaveEliminated.value.SetFunc("");
    gvMaxDistReposAI.value = gvMaxDistReposAI.def;
    ShipGroupTest::TearDown();
    SoundSys = savedSound_;
  }
  // A police ship with its siren in slot 31.
  Car* Cop(const char* name, const Vector3& p = Vector3{0, 0, 5000}) {
    Car* cop = Bot(name, "OutCop", p);
    std::strcpy(cop->Model, "SPoli");
    // Slots count from 0, so 32 slots are the fewest that make slot 31 usable.
    cop->GetSndInterface().SetCount(32);
    EntitySound* siren = cop->GetSndInterface().SetSound(31, "Siren.wav");
    if (siren) siren->vols[0] = 1;
    return cop;
  }
  static float SirenVolume(Car* cop) {
    EntitySound* siren = cop->GetSndInterface().GetSound(31);
    // -1 tells a missing siren from a muted one, whose volume is 0.
    return siren ? siren->volume : -1;
  }

  RecordingSound sound_;
  SoundSystem* savedSound_ = nullptr;
  static void Event(Car* cop, Entity* other, const char* handler) {
    // Every handler name but "OnDeath" picks OnDamage. The victim's name goes in first, then the
    // other ship's; a null victim becomes "Nobody", which names no ship.
    cPy_Function& f = *(std::strcmp(handler, "OnDeath") == 0 ? &g_World->GetEntityList("OutCop")->OnDeath
                                                               : &g_World->GetEntityList("OutCop")->OnDamage);
    f.AddParamString(cop ? cop->GetName() : "Nobody");
    f.AddParamString(other ? other->GetName() : "");
    f.Execute(false);
  }
};

TEST_F(OutdoorPoliceTest, ThePlayersShotsSendTheAlarmToFullAndKillsAreCounted) {
  Car* player = PlayerInShip();
  Car* cop = Cop("Cop");
  Event(cop, player, "OnDamage");
  EXPECT_FLOAT_EQ(Alarm().GetLevel(), 1);
  // Damage fills the alarm but counts nothing; only the death below adds to the count.
  EXPECT_EQ(SaveVarGet("Stats.OutPolice"), nullptr);
  Event(cop, player, "OnDeath");
  ASSERT_NE(SaveVarGet("Stats.OutPolice"), nullptr);
  EXPECT_STREQ(SaveVarGet("Stats.OutPolice"), "1");
  Event(nullptr, player, "OnDamage");
  EXPECT_NE(log.All().find("WARNING : CopDamage() 'Nobody' invalid\n"), std::string::npos);
}

TEST_F(OutdoorPoliceTest, AnAlarmDuringASpeechIsHeldFullUntilItEnds) {
  PlayerInShip();
  Car* cop = Cop("Cop");
  Alarm().SetLevel(1);
  SetScorerSpeechText("Hello", 10, 255, 255, 255);
  Tick();
  // The demand is stored during the speech while the ships keep their calm orders; the first Tick
  // after the speech acts on it.
  EXPECT_EQ(Logic().ExtPolice().alarmDemand, 1);
  for (const GivenOrder& o : OrdersTo(cop)) EXPECT_NE(o.state, FIGHTING) << "calm orders kept";
  DismissSpeechText();
  Tick();
  ASSERT_FALSE(OrdersTo(cop).empty());
  EXPECT_EQ(OrdersTo(cop).back().state, FIGHTING);
  EXPECT_EQ(cop->GetTeam(), 0);
}

TEST_F(OutdoorPoliceTest, AlarmOffCalmsEveryShipWithATauntAndMutesTheSirens) {
  PlayerInShip();
  Car* cops[] = {Cop("CopA"), Cop("CopB", Vector3{3000, 0, 5000})};
  Alarm().SetLevel(1);
  Tick();
  // Drops what was recorded while the alarm went on, so that the two taunts counted below come
  // from its end, one for each ship.
  Taunts().clear();
  EXPECT_FLOAT_EQ(SirenVolume(cops[0]), 1);
  Alarm().SetLevel(0);
  Tick();
  ASSERT_EQ(Taunts().size(), 2u);
  for (const TauntCall& t : Taunts()) {
    EXPECT_EQ(t.ship, "");
    EXPECT_EQ(t.race, "Police");
    EXPECT_TRUE(t.type >= 10 && t.type <= 12) << t.type;
  }
  for (Car* cop : cops) {
    EXPECT_EQ(cop->GetTeam(), 3);
    EXPECT_EQ(OrdersTo(cop).back().state, IN_ROUTE);
  }
  // The sirens are checked after a further Tick, not in the one that calms the ships.
  Tick();
  for (Car* cop : cops) EXPECT_FLOAT_EQ(SirenVolume(cop), 0);
}

TEST_F(OutdoorPoliceTest, AnEmptiedWaveIsReportedOnce) {
  PlayerInShip();
  gvPoliceWaveEliminated.value.SetNative(RecordCall);
  Car* cop = Cop("Cop");
  // The wave must be seen with a ship in it first; only then does its emptying count. The second
  // Tick after the deletion shows that the report is not repeated.
  Tick();
  EXPECT_EQ(Recorded().calls, 0);
  cop->Delete();
  Tick();
  Tick();
  EXPECT_EQ(Recorded().calls, 1);
}

// A taunt script that files the other police ships elsewhere while the walk
// is on them.
void MoveTheOtherCops(cAbstractFile*) {
  for (const char* name : {"CopA", "CopB", "CopC"}) g_World->FindEntity(name)->SetEntityList("Traffic");
}

TEST_F(OutdoorPoliceTest, AScriptMovingShipsDuringTheWalkStopsIt) {
  PlayerInShip();
  for (const char* name : {"CopA", "CopB", "CopC"}) Cop(name);
  Alarm().SetLevel(1);
  Tick();
  // Bound only after the alarm is on, so the first taunt of the calming walk takes all three
  // ships, the taunting one included, out of the list being walked. The walk has to end without
  // touching the moved ships.
  gvOnTaunt.value.SetNative(MoveTheOtherCops);
  Alarm().SetLevel(0);
  Tick();
  EXPECT_EQ(world->GetEntityList("OutCop")->Count(), 0);
}

TEST_F(OutdoorPoliceTest, OnlyACopBehindTheMapIsSentAfterAFighter) {
  // The nearest police ship is chosen only when the map blocks its line to
  // the fighter; with no map in the way none is.
  Cop("Cop", Vector3{0, 0, 1000});
  Car* fighter = Bot("Fighter", nullptr);
  EXPECT_EQ(NearestCopFor(fighter), nullptr);
  EXPECT_FALSE(IsChasedByCop(fighter));
}

} // namespace
