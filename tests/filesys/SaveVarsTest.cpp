/*
 * Checks the save variables themselves and what a change to them sets off. The first test covers
 * creating, setting, counting and deleting; the others raise counters and watch the consequences:
 * callbacks when a deal reaches its target, and a blinking HUD item when a new blueprint arrives.
 * Deals are described by save variables too, one holding the name of the counter and one the
 * target. Callbacks and variables are global, so the fixture resets them after each test.
 */
#include "game/global/SaveVars.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/pyinterface/PyFunction.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Counted in globals because the callbacks capture nothing. A test must zero them first, as the
// fixture does not.
int g_dealTargetCalls = 0;
int g_dealFinishedCalls = 0;
NativeCallback g_dealTarget("TestDealTarget", [](cAbstractFile*) { ++g_dealTargetCalls; });
NativeCallback g_dealFinished("TestDealFinished", [](cAbstractFile*) { ++g_dealFinishedCalls; });
// A reward that counts towards the next deal.
NativeCallback g_dealReward("TestDealReward", [](cAbstractFile*) {
  // Raising Jumps from inside the callback reaches the second deal while the first is still being
  // announced.
  ++g_dealTargetCalls;
  SaveVarInc("Jumps", 1);
});

// Needs the name of an existing callback variable, as the cast does not check the kind.
GVarCallback& CallbackGVar(const char* name) { return *static_cast<GVarCallback*>(FindGVarInList(name)); }

// A HUD item that notes what is written to it.
class MissionItem : public ScorerItem {
public:
  void Draw(int) override {}
  // Notes an integer write as it is and a number write with the six decimals of std::to_string, so
  // 15 becomes "15.000000". When both pointers are given, only the number is noted. Reads and
  // writes that carry text return 0.
  int GetSetVar(const char* attribute, bool set, const char** text, double* number, int* integer) override {
    if (set && integer && !number) written += std::string(attribute) + "=" + std::to_string(*integer) + ";";
    if (set && number) written += std::string(attribute) + "=" + std::to_string(*number) + ";";
    return set && !text ? (integer ? 3 : 2) : 0;
  }
  std::string written;
};

class SaveVariables : public ::testing::Test {
protected:
  void SetUp() override { SaveVarDelPrefix(""); }
  // The target callback stays set after it has run, so it must be cleared here or deals in a later
  // test would call it.
  void TearDown() override {
    SaveVarDelPrefix("");
    CallbackGVar("OnCrazyDealTarget").value.Clear();
    CallbackGVar("OnCrazyDealFinished").value.Clear();
    gvSuperDealAvaliable = 0;
  }
  LogCapture log;
};

TEST_F(SaveVariables, CreateSetGetIncAndDelete) {
  EXPECT_EQ(SaveVarInc("Kills", 1), 1) << "a missing counter starts at 0";
  // 1 - 3 = -2: counters may go below zero.
  EXPECT_EQ(SaveVarInc("Kills", -3), -2);
  EXPECT_STREQ(SaveVarGet("Kills"), "-2");
  EXPECT_EQ(SaveVarGet("kills"), nullptr) << "names compare exactly";

  EXPECT_TRUE(SaveVarCreate("Name", "first"));
  EXPECT_FALSE(SaveVarCreate("Name", "second"));
  EXPECT_STREQ(SaveVarGet("Name"), "first");
  EXPECT_TRUE(SaveVarSet("Name", "third"));
  EXPECT_TRUE(SaveVarSet("Fresh", ""));
  EXPECT_STREQ(SaveVarGet("Name"), "third");
  EXPECT_STREQ(SaveVarGet("Fresh"), "");

  SaveVarSet("Text", "12 apples");
  EXPECT_EQ(SaveVarInc("Text", 1), 13) << "a counter reads the leading number";
  // The text is beyond the int range. It must be held at INT_MAX, and adding 1 must not wrap round
  // to a negative number.
  SaveVarSet("Huge", "99999999999");
  EXPECT_EQ(SaveVarInc("Huge", 1), INT_MAX) << "counters stay in the int range";

  for (const char* name : {"Mission.1", "Mission.Done", "MissionX", "Other"}) SaveVarSet(name, "1");
  // The dot belongs to the prefix, so MissionX stays.
  SaveVarDelPrefix("Mission.");
  EXPECT_EQ(SaveVarGet("Mission.1"), nullptr);
  EXPECT_EQ(SaveVarGet("Mission.Done"), nullptr);
  EXPECT_STREQ(SaveVarGet("MissionX"), "1");
  EXPECT_STREQ(SaveVarGet("Other"), "1");

  // Setting an existing variable does not move it: Name got its third value before Fresh was
  // created and keeps its place behind it.
  std::string order;
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) order += v->name.Str() + std::string(" ");
  EXPECT_EQ(order, "Other MissionX Huge Text Fresh Name Kills ") << "newest first";
  EXPECT_EQ(SaveVars().Count(), 7);
  SaveVarDelPrefix("");
  EXPECT_EQ(SaveVars().Count(), 0);
  EXPECT_EQ(SaveVars().First(), nullptr);
}

TEST_F(SaveVariables, CrazyDealsRunTheirCallbacks) {
  CallbackGVar("OnCrazyDealTarget").value.SetFunc("!TestDealTarget");
  CallbackGVar("OnCrazyDealFinished").value.SetFunc("!TestDealFinished");
  g_dealTargetCalls = g_dealFinishedCalls = 0;
  // Races stands one below its target of 5, while Jumps and Crash do not exist yet, so no deal is
  // reached at the start.
  const char* setup[][2] = {{"JackInTheBox.Active", "1"}, {"CrazyDeal.1.Var", "Races"}, {"Races", "4"},
                            {"CrazyDeal.1.Tgt", "5"},     {"CrazyDeal.2.Var", "Jumps"}, {"CrazyDeal.2.Tgt", "1"},
                            {"CrazyDeal.3.Var", "Crash"}, {"CrazyDeal.3.Tgt", "2"}};
  for (auto& s : setup) SaveVarSet(s[0], s[1]);
  EXPECT_EQ(CountCrazyDeals(), 0);

  EXPECT_EQ(SaveVarInc("Races", 1), 5);
  EXPECT_EQ(g_dealTargetCalls, 1);
  SaveVarInc("Races", 1);
  EXPECT_EQ(g_dealTargetCalls, 1) << "only a change of the count calls";

  // Jumps reaches its target of 1 while the box is off, so nothing is called for it. With the box
  // on again it counts as reached.
  SaveVarSet("JackInTheBox.Active", "0");
  SaveVarInc("Jumps", 1);
  EXPECT_EQ(CountCrazyDeals(), 0) << "deals count only while the box is active";
  EXPECT_EQ(g_dealTargetCalls, 1);
  SaveVarSet("JackInTheBox.Active", "1");

  SaveVarSet("Crash", "");
  EXPECT_EQ(CountCrazyDeals(), 2) << "an empty counter does not count";
  // The empty text reads as 0, so adding 2 meets the target of 2 and completes the third deal.
  // That runs the finishing callback and sets gvSuperDealAvaliable.
  SaveVarInc("Crash", 2);
  EXPECT_EQ(CountCrazyDeals(), 3);
  EXPECT_EQ(g_dealTargetCalls, 2);
  EXPECT_EQ(g_dealFinishedCalls, 1);
  EXPECT_EQ(gvSuperDealAvaliable.value, 1);
  EXPECT_FALSE(CallbackGVar("OnCrazyDealFinished").value.IsSet()) << "the finishing call runs once";
}

TEST_F(SaveVariables, DealCallbackThatReachesAnotherDealIsNotCalledInsideItself) {
  CallbackGVar("OnCrazyDealTarget").value.SetFunc("!TestDealReward");
  g_dealTargetCalls = 0;
  const char* setup[][2] = {{"JackInTheBox.Active", "1"}, {"CrazyDeal.1.Var", "Races"}, {"CrazyDeal.1.Tgt", "1"},
                            {"CrazyDeal.2.Var", "Jumps"}, {"CrazyDeal.2.Tgt", "1"}};
  for (auto& s : setup) SaveVarSet(s[0], s[1]);
  // Reaches the first deal, whose callback raises Jumps and so reaches the second. That one
  // counts, but it is logged instead of calling the callback inside itself, so there is one call
  // for two deals.
  SaveVarInc("Races", 1);
  EXPECT_EQ(g_dealTargetCalls, 1);
  EXPECT_EQ(CountCrazyDeals(), 2);
  EXPECT_TRUE(log.Contains("not announced again"));
  SaveVarSet("CrazyDeal.3.Var", "Crash");
  SaveVarSet("CrazyDeal.3.Tgt", "1");
  // This call raises Jumps to 2, which reaches no further deal, so the number of calls grows by
  // just one.
  SaveVarInc("Crash", 1);
  EXPECT_EQ(g_dealTargetCalls, 2) << "called again once it has returned";
}

TEST_F(SaveVariables, NewBlueprintMakesTheMissionItemBlink) {
  InitScorers();
  RegisterScorerItemKind("Mission", []() -> ScorerItem* { return new MissionItem; });
  // The cast holds because the kind registered above creates a MissionItem. Kinds are found
  // ignoring case, and so are the names of existing items, which is why MISSION is a duplicate
  // below.
  auto* mission = static_cast<MissionItem*>(GetScorer(0)->AddItem("Mission", "mission", true));
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(GetScorer(0)->AddItem("MISSION", "Mission", false), nullptr);
  EXPECT_TRUE(log.Contains("Item 'MISSION' duplicated at scorer\n"));
  EXPECT_EQ(GetScorer(0)->AddItem("Other", "NoSuchKind", true), nullptr);
  EXPECT_EQ(GetScorer(4), nullptr);
  mission->visible = false;

  // Adding 0 leaves the counter at 0, which must not show the item.
  SaveVarInc("NewBluePrintAvaliable", 0);
  EXPECT_FALSE(mission->visible) << "no new blueprint";
  SaveVarInc("NewBluePrintAvaliable", 1);
  EXPECT_TRUE(mission->visible);
  // The string also fixes the order of the three writes. Status2 arrives as an integer, the two
  // times as numbers.
  EXPECT_EQ(mission->written, "Status2=1;BlinkTime=15.000000;SolidTime=5.000000;");
  DoneScorers();
  EXPECT_EQ(GetScorer(0), nullptr);
  EXPECT_EQ(SaveVarInc("NewBluePrintAvaliable", 1), 2) << "no scorers: the counter alone";
}

} // namespace
