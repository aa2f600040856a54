/*
 * Checks the money counter and the lists of items. The counter is driven by setting its amount
 * directly and then calling Update, which moves the shown text towards the amount and handles the
 * negative and threshold cases. The lists are walked with iterators held by the caller, so several
 * walks can be open at once.
 */
#include "logic/LogicFixture.h"

namespace {

using MoneyTest = LogicTest;

TEST_F(MoneyTest, TextRollsOneDigitPerStep) {
  cMoneyCounter& money = world->Money();
  money.money = 999;
  for (int i = 0; i < 4; ++i) money.Update(0.1f);
  EXPECT_STREQ(money.GetText(), "999");
  money.money = 1000;
  std::vector<std::string> shown;
  // The digits change from the right: 0999, 0990, 0900, 0000 and then 1000, with leading zeros
  // left out of the text.
  for (int i = 0; i < 4; ++i) {
    money.Update(0.1f);
    shown.push_back(money.GetText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"990", "900", "0", "1000"}));
}

// The digits rest once they show the money; money set back to the shown
// value in the middle of a roll must still roll back to it.
TEST_F(MoneyTest, MoneySetBackDuringARollRollsBack) {
  cMoneyCounter& money = world->Money();
  money.money = 999;
  for (int i = 0; i < 4; ++i) money.Update(0.1f);
  money.money = 1000;
  money.Update(0.1f);
  // One step has already turned the text to 990. The next step must bring the last digit back to
  // 9, so 999 shows at once and stays.
  money.money = 999;
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    money.Update(0.1f);
    shown.push_back(money.GetText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"999", "999", "999"}));
}

TEST_F(MoneyTest, NegativeBecomesZeroAndTheThresholdCallsOnce) {
  cMoneyCounter& money = world->Money();
  gvOnMoneyReachValue.value = 50;
  gvOnMoneyReachCallback.value.SetNative(RecordCall);
  money.money = -5;
  money.Update(0.1f);
  EXPECT_EQ(money.money, 0);
  EXPECT_STREQ(money.GetText(), "0");
  EXPECT_EQ(Recorded().calls, 0);
  money.money = 60;
  // The callback is cleared when it fires on reaching 50, so the steps that remain at 60 do not
  // call it again.
  for (int i = 0; i < 5; ++i) money.Update(0.1f);
  EXPECT_EQ(Recorded().calls, 1);
  EXPECT_FALSE(gvOnMoneyReachCallback.value.IsSet());
}

TEST(InfItemTest, ReadsNewestFirstAndWalksStayApart) {
  cInfItem items;
  cInfItem::Iterator it = nullptr, other = nullptr;
  EXPECT_EQ(items.GetFirstLife(&it), nullptr);
  for (const char* name : {"A", "B", "C"}) {
    InfItemRecord r;
    r.name.Assign(name);
    r.value = 10;
    items.AddLife(r);
    items.AddAmmo(cInfItem::kMiss, r);
  }
  std::string order;
  for (const InfItemRecord* r = items.GetFirstLife(&it); r; r = items.GetNextLife(&it)) order += r->name.Str();
  EXPECT_EQ(order, "CBA");
  // A walk of one kind is not disturbed by adding to another.
  const InfItemRecord* first = items.GetFirstAmmo(cInfItem::kMiss, &it);
  InfItemRecord extra;
  extra.name.Assign("P");
  EXPECT_EQ(items.AddAmmo(cInfItem::kPart, extra), 1);
  EXPECT_STREQ(first->name.Str(), "C");
  EXPECT_STREQ(items.GetNextAmmo(cInfItem::kMiss, &it)->name.Str(), "B");
  EXPECT_EQ(items.GetFirstAmmo(cInfItem::kEner, &other), nullptr);

  LogCapture log;
  // A kind outside the lists is refused with 0 and logged, where a good one gave 1 above. Names
  // must match in case too, so "part" gives -1.
  EXPECT_EQ(items.AddAmmo(3, extra), 0);
  EXPECT_EQ(items.GetFirstAmmo(-1, &other), nullptr);
  EXPECT_NE(log.All().find("ammo kind 3"), std::string::npos);
  EXPECT_EQ(cInfItem::AmmoKindOf("Ener"), cInfItem::kEner);
  EXPECT_EQ(cInfItem::AmmoKindOf("part"), -1);
}

} // namespace
