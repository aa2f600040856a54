/*
 * Pins down how the tables hash, match and store keys. One case flag, given to the constructor,
 * drives both the choice of bucket and the comparison, so the same keys are tried under both
 * settings. Further tests cover the chain inside one bucket, ownership of the key text and the
 * fatal check on a locked table.
 */
#include "game/global/HashTable.h"

#include <gtest/gtest.h>

namespace {

struct BucketCase {
  const char* key;
  bool caseSensitive;
  unsigned hash;
  int bucket;
};

// A hash is 16 times the previous value plus the next character: "abc" gives 97, then 1650, then
// 26499, and 26499 % 457 = 450. Ignoring case hashes the lower-case form.
TEST(HashTable, PjwHashChoosesBuckets) {
  const BucketCase cases[] = {
      {"abc", true, 26499, 450},
      {"abc", false, 26499, 450},
      {"ABC", false, 26499, 450},
      {"ABC", true, 17763, 397},
  };
  for (const BucketCase& c : cases) {
    // The flag of HashKey asks for folding, the opposite of the table's flag, hence the negation.
    EXPECT_EQ(HashKey(c.key, !c.caseSensitive), c.hash) << c.key;
    CHashTable3<int> table(457, c.caseSensitive);
    EXPECT_EQ(table.Index(c.key), c.bucket) << c.key;
  }
  // Long keys fold the high nibble back in and stay below 2^28.
  EXPECT_LT(HashKey("SelectedLanguageWithAVeryLongNameIndeed", true), 0x10000000u);
}

TEST(HashTable, CaseRuleDecidesWhichKeysMatch) {
  int a = 1, b = 2;
  CHashTable3<int> folded(457, false);
  EXPECT_TRUE(folded.Add("SelectedLanguage", &a, false));
  EXPECT_EQ(folded.Find("selectedlanguage"), &a);
  EXPECT_FALSE(folded.Add("SELECTEDLANGUAGE", &b, false)) << "a duplicate ignoring case";
  EXPECT_EQ(folded.Find("SelectedLanguage"), &a) << "the first entry stays";

  CHashTable3<int> exact(457, true);
  EXPECT_TRUE(exact.Add("SelectedLanguage", &a, false));
  EXPECT_TRUE(exact.Add("selectedlanguage", &b, false));
  EXPECT_EQ(exact.Find("selectedlanguage"), &b);

  // Bytes above 127 are never folded.
  EXPECT_TRUE(folded.Add("\xC1", &a, false));
  EXPECT_EQ(folded.Find("\xE1"), nullptr);
}

TEST(HashTable, SameBucketFindsNewestFirstAndDeletes) {
  int a = 1, b = 2;
  // A single bucket forces both keys into one chain.
  CHashTable3<int> table(1, true);
  table.Add("one", &a, false);
  table.Add("two", &b, false);
  EXPECT_EQ(table.GetFirst()->data, &b);
  EXPECT_TRUE(table.Delete("two"));
  EXPECT_FALSE(table.Delete("two"));
  EXPECT_EQ(table.GetFirst()->data, &a);
  table.Clear();
  EXPECT_EQ(table.nElem, 0);
}

TEST(HashTable, StringTableOwnsItsKeys) {
  CHashTableStr<int> table(31, false);
  {
    // The buffer is altered and then leaves scope, so a stored pointer would no longer match.
    char key[] = "Temporary";
    EXPECT_TRUE(table.Add(key, 7, false));
    key[0] = 'X';
  }
  ASSERT_NE(table.Find("temporary"), nullptr);
  EXPECT_EQ(*table.Find("TEMPORARY"), 7);
}

TEST(HashTableDeath, ChangeWhileLockedIsFatal) {
  EXPECT_EXIT(
      {
        int a = 0;
        CHashTable3<int> table(7, true);
        table.bLocked = true;
        table.Add("x", &a, false);
      },
      ::testing::ExitedWithCode(255), "!bLocked");
}

} // namespace
