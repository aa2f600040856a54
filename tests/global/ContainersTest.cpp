/*
 * Checks the small containers and the countdown that other code builds on, including the misuse
 * they refuse. The death tests run their statement in a child process, which must end with code
 * 255 and print the expression that failed. Several tests compare exact addresses or block counts,
 * because reusing memory is part of what these types promise.
 */
#include "game/global/Countdown.h"
#include "game/global/DList.h"
#include "game/global/Memory.h"
#include "game/global/Nto1Links.h"
#include "game/global/StaticBuffer.h"
#include "game/global/Table.h"

#include <gtest/gtest.h>

namespace {

TEST(Nto1Links, MembersKnowTheirOwner) {
  int ownerA = 0, ownerB = 0, count = 0;
  int objects[3] = {};
  Nto1Link headA, headB;
  // Only this head gets a counter, which follows its links and unlinks.
  headA.InitHead(&ownerA, &count);
  headB.InitHead(&ownerB);
  Nto1Link n0(nullptr, &objects[0]), n1(nullptr, &objects[1]);
  Nto1Link::Link(headA, n0);
  Nto1Link::Link(headA, n1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(n0.Root, &ownerA);
  // Linking puts a member in front, so the later n1 comes first.
  EXPECT_EQ(headA.First(), &objects[1]);
  Nto1Link::Unlink(n0);
  EXPECT_EQ(count, 1);
  Nto1Link::Link(headB, n0);
  EXPECT_EQ(n0.Root, &ownerB);
  headA.Clear();
  // A cleared member has no owner and points to itself, ready to be linked again.
  EXPECT_EQ(n1.Root, nullptr);
  EXPECT_EQ(n1.next, &n1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(headA.First(), nullptr);
  headB.Clear();
}

// A member has to be unlinked before it goes to another head, even when both heads have the same
// owner.
TEST(Nto1LinksDeath, LinkingTwiceIsFatal) {
  EXPECT_EXIT(
      {
        int owner = 0;
        int object = 0;
        Nto1Link a;
        Nto1Link b;
        a.InitHead(&owner);
        b.InitHead(&owner);
        Nto1Link n(nullptr, &object);
        Nto1Link::Link(a, n);
        Nto1Link::Link(b, n);
      },
      ::testing::ExitedWithCode(255), "NewNode.Root==NULL");
}

// A member has a Node and a head has none. Unlink asks for the first and Clear for the second, so
// each stops when given the other kind.
TEST(Nto1LinksDeath, HeadsAndMembersAreNotMistaken) {
  int owner = 0, object = 0;
  Nto1Link head, member(nullptr, &object);
  head.InitHead(&owner);
  EXPECT_EXIT(Nto1Link::Unlink(head), ::testing::ExitedWithCode(255), "Expression: Node\n");
  EXPECT_EXIT(member.Clear(), ::testing::ExitedWithCode(255), "Expression: Node==NULL\n");
}

TEST(DListTest, CachesUpToItsLimit) {
  // The list keeps up to 2 removed nodes for reuse.
  CDList<int> list(2);
  for (int i = 0; i < 5; ++i) list.AddFirst(i);
  EXPECT_EQ(list.Root->value, 4);
  // The list is a ring: the node before the first is the last, here the 0 added first.
  EXPECT_EQ(list.Root->prev->value, 0);
  int blocksBefore = g_MemStats.blocks;
  for (int i = 0; i < 5; ++i) list.RemoveFirst();
  EXPECT_EQ(list.Cached(), 2);
  // Of the five removed nodes two are kept and three are freed.
  EXPECT_EQ(g_MemStats.blocks, blocksBefore - 3);
  list.RemoveFirst(); // empty: only clears the cursor
  for (int i = 0; i < 3; ++i) list.AddFirst(i);
  EXPECT_EQ(list.Cached(), 0);
  // Two of the three new nodes come from the cache and one is allocated, so the balance goes from
  // -3 to -2.
  EXPECT_EQ(g_MemStats.blocks, blocksBefore - 2);
  // The ring holds 2, 1, 0, so this is the 0. As the new root it is followed by 2, the former
  // root.
  list.Act = list.Root->next->next;
  list.SetRootToAct();
  EXPECT_EQ(list.Root->value, 0);
  EXPECT_EQ(list.Root->next->value, 2);
}

TEST(StaticBufferTest, ReusesTheLargestAllocation) {
  CStaticBuffer buffer;
  void* first = buffer.Get(100);
  buffer.Release();
  // Release keeps the memory, so a smaller request gets the same block and the capacity stays 100.
  EXPECT_EQ(buffer.Get(50), first);
  EXPECT_EQ(buffer.Capacity(), 100);
  buffer.Release();
}

TEST(StaticBufferDeath, NestedGetIsFatal) {
  EXPECT_EXIT(
      {
        CStaticBuffer buffer;
        buffer.Get(10);
        buffer.Get(10);
      },
      ::testing::ExitedWithCode(255), "!Lock");
}

TEST(TableTest, CreatesOnce) {
  CTable<int> table;
  table.Create(3);
  table[2] = 5;
  EXPECT_EQ(table.Count(), 3);
  // Elements start at zero. The table cannot be created a second time, not even smaller.
  EXPECT_EQ(table[0], 0);
  EXPECT_EXIT(table.Create(2), ::testing::ExitedWithCode(255), "!p && num>0");
}

TEST(CountdownTest, RunsOutWithinOnePeriodThenKeepsSchedule) {
  cCountdown c(2.0f);
  int steps = 0;
  while (!c.Step(0.5f)) ++steps;
  // With steps of 0.5 a period of 2 must run out by the fourth step, so at most three come before
  // it.
  EXPECT_LE(steps, 3);
  float length = 0;
  EXPECT_TRUE(c.Expired(&length));
  EXPECT_FLOAT_EQ(length, 2.0f);
  // The last step overshoots by less than 0.5, and that is taken off the next period, which leaves
  // more than 1.5. The small tolerance allows for rounding.
  EXPECT_GT(c.remaining, 1.5f - 1e-5f);
  EXPECT_FALSE(c.Expired(&length));

  cCountdown f(2.0f);
  f.remaining = 0.7f;
  f.nextReload = 2.0f;
  // Ending early reports the time that has passed, 2.0 - 0.7 = 1.3, and leaves the next period at
  // its full length.
  f.Finish();
  EXPECT_TRUE(f.Expired(&length));
  EXPECT_FLOAT_EQ(length, 1.3f);
  EXPECT_FLOAT_EQ(f.nextReload, 2.0f);
}

} // namespace
