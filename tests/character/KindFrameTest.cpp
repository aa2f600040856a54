/*
 * Checks the helpers and natives that the character kinds share: robbing, flashing, the energy
 * bar, starting a special action and refusing unusable parameters. Each test places walkers of two
 * identical classes, calls a helper directly or a native through the fixture, and compares the
 * resulting money, actions and log. Flash events pass through a global handler that appends names
 * to one static list. Both outlive a single test, so the list is emptied in SetUp and the handler
 * cleared in TearDown.
 */
#include "character/KindFixture.h"

#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/Robbery.h"
#include "game/filesys/AbstractFile.h"

#include <vector>

namespace {

std::vector<std::string>& Flashed() {
  static std::vector<std::string> names;
  return names;
}
// The handler is a plain function and cannot reach the fixture's members, so it reports through
// the static list.
void RecordFlashed(cAbstractFile* params) {
  char name[128] = {};
  params->ReadString(name, sizeof name);
  Flashed().push_back(name);
}

class KindFrameTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"Human", "CrazyGambler"})
      Class(name, {"Relax*", "Flashed*", "FlashedInit", "ActionInit", "Action*", "Busy^2"});
    Flashed().clear();
  }
  void TearDown() override {
    gvOnFlash.value.Clear();
    KindTest::TearDown();
  }
};

TEST_F(KindFrameTest, StealMoneyMovesWhatTheRobberAndVictimAllow) {
  WalkChar* player = Walker("Player", "Human");
  player->SetUserIndex(0);
  WalkChar* victim = Walker("Victim", "Human", 100);
  int& world = g_World->Money().money;
  const struct {
    int money, reward;
    bool moved;
    // The take is the smaller of money and reward, but a reward of 0 still yields 1: 5 with reward
    // 0 gives 1, 5 with reward 30 gives all 5, and 40 with reward 30 gives 30. A victim without
    // money makes the robbery fail.
    int take;
  } playerRobs[] = {{0, 50, false, 0}, {5, 0, true, 1}, {5, 30, true, 5}, {40, 30, true, 30}};
  for (const auto& c : playerRobs) {
    world = 0;
    victim->Money = c.money;
    victim->MoneyReward = c.reward;
    // The offered 99 is larger than any take here, so the victim's own money and reward decide.
    // The counter adds up what was taken, 36 in all.
    EXPECT_EQ(StealMoney(player, victim, 99, "Stats.Robbed", 1.0f), c.moved) << c.money << "," << c.reward;
    EXPECT_EQ(world, c.take);
    EXPECT_EQ(victim->Money, c.money - c.take);
  }
  EXPECT_EQ(SaveVarNumber(SaveVarGet("Stats.Robbed")), 1 + 5 + 30);
  EXPECT_FALSE(StealMoney(player, nullptr, 30, nullptr, 1.0f));

  // A character robs its logic's target: the player's money, all of the
  // amount credited even when the player had less.
  WalkChar* robber = Walker("Robber", "CrazyGambler", -100);
  EXPECT_FALSE(StealMoney(robber, player, 30, nullptr, 1.0f)) << "no logic";
  WithLogic(robber);
  // A robber that is no player finds its victim through its logic's target, so the later calls can
  // pass null as the victim.
  GetCharLogic(robber)->SetState(0, player);
  world = 10;
  EXPECT_TRUE(StealMoney(robber, nullptr, 30, nullptr, 1.0f));
  EXPECT_EQ(world, 0);
  EXPECT_EQ(robber->Money, 30);
  // The robber's own reward follows its money at a tenth, rounded down: 30 gives 3, and 42 gives 4
  // further on.
  EXPECT_EQ(robber->MoneyReward, 3);
  EXPECT_FALSE(StealMoney(robber, nullptr, 30, nullptr, 1.0f)) << "the player has nothing left";
  // Another character gives the smaller of its money and its reward.
  GetCharLogic(robber)->SetState(0, victim);
  victim->Money = 25;
  victim->MoneyReward = 12;
  EXPECT_TRUE(StealMoney(robber, nullptr, 30, nullptr, 1.0f));
  // The smallest of the asked 30, the money 25 and the reward 12 is taken: 25 - 12 leaves 13, and
  // the robber rises from 30 to 42.
  EXPECT_EQ(victim->Money, 13);
  EXPECT_EQ(robber->Money, 42);
  EXPECT_EQ(robber->MoneyReward, 4);
}

TEST_F(KindFrameTest, FlashReachesFacingComputerCharactersUpToTheMaximum) {
  gvOnFlash.value.SetNative(RecordFlashed);
  // Characters look along -Z: yaw 0 faces a point at -Z, yaw pi one at +Z.
  WalkChar* a = Walker("A", "Human", -50, 0);
  WalkChar* b = Walker("B", "Human", 50, 0);
  // The body's yaw decides: "Away" looks round at the point, its body
  // turned from it; "Turned" faces it with its body and looks away.
  WalkChar* away = Walker("Away", "Human", 0, -300);
  away->SetAng(Vector3{0, 3.1415927f, 0});
  away->SetViewAng(Vector3{0, 0, 0});
  WalkChar* turned = Walker("Turned", "Human", 0, -600, 3.1415927f);
  turned->SetAng(Vector3{0, 0, 0});
  turned->SetViewAng(Vector3{0, 3.1415927f, 0});
  WalkChar* player = Walker("Player", "Human", 0, -100);
  player->SetUserIndex(0);
  const Vector3 centre{0, 95, -400};
  // Only "Turned", 100 units from the point, lies within 150. The result is 2 when someone was
  // newly flashed, 1 when those found were flashed already and 0 when nobody was found; -1 sets no
  // maximum.
  EXPECT_EQ(FlashCharacters(Vector3{0, 95, -700}, 150, -1), 2) << "the body faces the point";
  EXPECT_STREQ(Body(turned), "FlashedInit");
  Flashed().clear();
  // "A" and "B" are both about 403 units from the centre and face it, so the maximum of 1 lets
  // just one be flashed. Which one is left open, and the checks below accept either.
  EXPECT_EQ(FlashCharacters(centre, 500, 1), 2);
  const int first = std::string(Body(a)) == "FlashedInit" ? 1 : 0;
  EXPECT_EQ(first + (std::string(Body(b)) == "FlashedInit" ? 1 : 0), 1) << "one of the two";
  EXPECT_EQ(Flashed().size(), 1u);
  EXPECT_STREQ(Body(away), "Relax") << "facing away";
  EXPECT_STREQ(Body(player), "Relax") << "a user's character";
  WalkChar* hit = first ? a : b;
  EXPECT_FALSE(hit->Arrow().ArrowCanUse);
  EXPECT_STREQ(hit->GetActCtrl()->GetDefLoop(), "Relax");

  // Still in its flash: found again it counts as already flashed.
  hit->GetActCtrl()->SetAction("Flashed", true, 1.0f);
  WalkChar* other = first ? b : a;
  // The other one must be in its flash as well, or it would be a fresh target and the result would
  // be 2 again.
  other->GetActCtrl()->SetAction("Flashed", true, 1.0f);
  EXPECT_EQ(FlashCharacters(centre, 500, 1), 1);
  EXPECT_EQ(Flashed().size(), 1u);
  EXPECT_EQ(FlashCharacters(Vector3{0, 95, 9000}, 100, -1), 0) << "nobody there";
  EXPECT_EQ(FlashCharacter(away), 2) << "one character, whatever it faces";
  EXPECT_EQ(Flashed().back(), "Away");
}

TEST_F(KindFrameTest, EnergyBelowNothingIsNothing) {
  WalkChar* w = Walker("W", "Human");
  // A negative amount is stored as 0, so energy can be reduced without checking the bar first.
  char_kinds::SetEnergy(w, -0.2f);
  EXPECT_FLOAT_EQ(char_kinds::GetEnergy(w), 0);
  char_kinds::SetEnergy(w, 0.7f);
  EXPECT_FLOAT_EQ(char_kinds::GetEnergy(w), 0.7f);
}

TEST_F(KindFrameTest, SpecialActionStartsOnlyOnAStandingUnbusyCharacter) {
  WalkChar* w = Walker("W", "Human");
  w->SetFalling(true);
  Call("BertoActionPress", {"W"});
  EXPECT_STREQ(Body(w), "Relax") << "falling";
  w->SetFalling(false);
  w->GetActCtrl()->SetAction("Busy", true, 1.0f);
  Call("BishopActionPress", {"W"});
  EXPECT_STREQ(Body(w), "Busy") << "a higher priority holds the body";
  // The forced change ends Busy, which the press itself could not do, and the next press then
  // finds a free body.
  w->GetActCtrl()->SetAction("Relax", true, 1.0f);
  Call("MessengerActionPress", {"W"});
  EXPECT_STREQ(Body(w), "ActionInit");
  // The opening action plays once and the default loop takes over after it, so the press has to
  // set both.
  EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), "Action");
}

TEST_F(KindFrameTest, NativesLogAndIgnoreWhatTheyCannotUse) {
  Walker("W", "Human");
  g_World->CreateEntity("Crate", 0, 0, 0, "Obj");
  // At 200 characters this exceeds the 127 bytes a name may have, so the call must be refused as a
  // whole and not continue with a shortened name.
  const std::string longName(200, 'x');
  Call("NurseActionPress", {""});
  Call("NurseActionPress", {"Nobody"});
  Call("PoliceActionPress", {"Crate"});
  Call("FXCharacterDazed", {longName.c_str(), "", ""}, 1);
  Call("FXCharacterDazed", {"W"});
  Call("FXPoliceBossBrup", {"W", "e"});
  EXPECT_TRUE(log.Contains("NurseActionPress: '' names no entity"));
  EXPECT_TRUE(log.Contains("NurseActionPress: 'Nobody' names no entity"));
  EXPECT_TRUE(log.Contains("PoliceActionPress: 'Crate' is no walking character"));
  EXPECT_TRUE(log.Contains("FXCharacterDazed: the parameters hold no name of at most 127 bytes"));
  EXPECT_TRUE(log.Contains("FXPoliceBossBrup: the parameters end before a number"));
}

} // namespace
