/*
 * Tests the Gear, an indoor police unit, and when it attacks, gives up, turns back into an officer
 * or falls back to a default state. Some tests update one Gear directly to count its steps, others
 * step the whole group, because the number of attackers is counted there. The alarm and the script
 * settings are shared, so the tests set those they depend on before they act.
 */
#include "logic/IndoorPoliceFixture.h"

#include "game/filesys/AbstractFile.h"

#include <string>

namespace {

// CreatePolice bound by a level: keeps the name and the point.
std::string g_policeMade;
// Reads the name and then four bytes, the x of the point. The result looks like "Police0@100",
// with x cut to a whole number.
void RecordPolice(cAbstractFile* params) {
  char name[128] = {};
  float x = 0;
  params->ReadString(name, sizeof name);
  params->Read(&x, 4);
  g_policeMade = std::string(name) + "@" + std::to_string(static_cast<int>(x));
}

// Half-second updates of the Gear alone until its state changes; how many.
int StepsUntilStateChanges(cGearLogic* gear, int limit = 100) {
  const int state = gear->GetState();
  for (int step = 1; step <= limit; ++step) {
    gear->Update(cIntPoliceLogic::kStep);
    // Steps count from 1 and include the update that changed the state. If the limit passes
    // without a change, the result is -1.
    if (gear->GetState() != state) return step;
  }
  return -1;
}

// Without contact an attack on the player gives up after GearLostTargetTime,
// an attack on another character after GearAttackNPCTime, and a chase (at
// half the pace) after twice GearLostTargetTime.
TEST_F(IndoorPoliceTest, GearGivesUpWithoutContact) {
  WalkChar* player = MakePlayer(kFarAway);
  WalkChar* other = MakeWearing("Other", "Human", Vector3{0, 0, 20000});
  cGearLogic* gear = MakeGear("Gear1", Vector3{0, 0, 0});
  const struct {
    int state;
    Entity* target;
    int steps;
  } cases[] = {{GEAR_ATTACK, player, 11}, {GEAR_ATTACK, other, 21}, {GEAR_CHASE, other, 21}};
  Alarm().On = true;
  for (const auto& c : cases) {
    gear->SetState(c.state, c.target);
    EXPECT_EQ(StepsUntilStateChanges(gear), c.steps) << c.state << " " << c.target->GetName();
    EXPECT_EQ(gear->GetState(), GEAR_RELAX);
  }
  // With more than two Gears attacking, one without contact gives up at once.
  MakeGear("Gear2", Vector3{0, 0, 30000})->SetState(GEAR_ATTACK, other);
  MakeGear("Gear3", Vector3{0, 0, 30000})->SetState(GEAR_ATTACK, other);
  gear->SetState(GEAR_ATTACK, other);
  Steps(1); // counts the attackers
  // The second step acts on the count from the first. Three attackers are more than two, so Gear1
  // drops out long before its 21 steps are over.
  Steps(1);
  EXPECT_EQ(gear->GetState(), GEAR_RELAX);
}

TEST_F(IndoorPoliceTest, RepositionedGearTurnsBackIntoAnOfficerUnlessTheAlarmKeepsIt) {
  MakePlayer(kFarAway);
  gvCreatePolice.value.SetNative(RecordPolice);
  const struct {
    int always;
    bool alarm;
    bool turns;
  } cases[] = {{0, true, false}, {0, false, true}, {1, true, true}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string name = "Gear" + std::to_string(i++);
    cGearLogic* gear = MakeGear(name.c_str(), Vector3{100, 0, 0});
    gvGear2PoliceAlways.value = c.always;
    Alarm().On = c.alarm;
    // Emptied for each case, so an empty string afterwards means that the callback didn't run.
    g_policeMade.clear();
    gear->ResetOrigin(gear->GetParent());
    // Cutting the first four letters keeps the number: "Gear1" becomes "Police1", made at the
    // Gear's x of 100.
    EXPECT_EQ(g_policeMade, c.turns ? "Police" + name.substr(4) + "@100" : "") << c.always << c.alarm;
    // Delete returns false for an entity that is already queued. For a Gear that didn't turn, this
    // call also queues it.
    EXPECT_EQ(gear->GetParent()->Delete(), !c.turns) << "queued for deletion when it turned";
  }
}

TEST_F(IndoorPoliceTest, GearNoticesEveryRobberyOf71) {
  WalkChar* player = MakePlayer(kFarAway);
  cGearLogic* gear = MakeGear("Gear1", Vector3{0, 0, 0});
  // One success could be luck, so the robbery is repeated 200 times. State and alarm are reset in
  // each round, which ties the attack and the level of 1 to that robbery.
  for (int i = 0; i < 200; ++i) {
    gear->ApplyDefaultState();
    Alarm().Level = 0;
    gear->OnRobbed(player, 71);
    ASSERT_EQ(gear->GetState(), GEAR_ATTACK) << i;
    ASSERT_EQ(Alarm().GetLevel(), 1.0f);
  }
  gear->ApplyDefaultState();
  gear->OnRobbed(player, 0);
  EXPECT_EQ(gear->GetState(), GEAR_RELAX);
}

TEST_F(IndoorPoliceTest, GearTakesOnlyTheThreeDefaultStatesAndSurvivesAnUnknownState) {
  MakePlayer(kFarAway);
  cGearLogic* gear = MakeGear("Gear1", Vector3{0, 0, 0});
  Entity* e = gear->GetParent();
  for (int state : {GEAR_STAY_IN_PLACE, GEAR_SCORT, GEAR_RELAX}) {
    EXPECT_TRUE(e->GetSetInt("LLogicDefaultState", &state, true));
    EXPECT_EQ(gear->GetDefaultState(), state);
  }
  // The casts give the list a single type, since the enumerators stand next to a plain 9. The
  // setter still returns true for these values, but the default becomes GEAR_RELAX.
  for (int state : {int(GEAR_CHASE), int(GEAR_ATTACK), 9}) {
    EXPECT_TRUE(e->GetSetInt("LLogicDefaultState", &state, true));
    EXPECT_EQ(gear->GetDefaultState(), GEAR_RELAX) << state;
  }
  EXPECT_TRUE(log.Contains("can't take 9 as its default state"));
  int unknown = 7;
  // The setter takes any number here, and the unknown state is reported by the next update.
  EXPECT_TRUE(e->GetSetInt("LLogicState", &unknown, true));
  gear->Update(cIntPoliceLogic::kStep);
  EXPECT_TRUE(log.Contains("Gear 'Gear1' is in the unknown state 7"));
}

} // namespace
