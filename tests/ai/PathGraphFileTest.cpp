/*
 * Checks the binary path file format by encoding small graphs and appending them to a
 * PathGraphPoints. A file holds a point count, then the positions, then one link block per point,
 * and its links are written as positions. Appending turns those into indices over the whole graph,
 * and a part that fails must leave earlier parts untouched.
 */
#include "ai/GraphPoints.h"
#include "game/ai/Paths/PathGraphFile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Drops the reason for a refusal; tests that check the reason call AppendPathGraphPart directly.
bool Append(const std::vector<uint8_t>& bytes, PathGraphPoints& g) {
  std::string why;
  return AppendPathGraphPart(bytes.data(), bytes.size(), g, why);
}

TEST(PathGraphFileTest, OnePointIsCountPositionAndEmptyLinkBlock) {
  // Numbers are little-endian: 1.0f is 0x3F800000, stored as 0, 0, 0x80, 0x3F. The last four bytes
  // are the link count, zero.
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0, 0};
  EXPECT_EQ(EncodePathGraphFile({{V(1, 2, 3), {}}}), expected);
}

TEST(PathGraphFileTest, LinksResolveToPointsOfTheirPartAndWriteBackTheSame) {
  const std::vector<uint8_t> bytes = EncodePathGraphFile(Chain());
  // 4 for the count, 3 x 12 for positions, 3 x 4 for link counts and 4 x 12 for links make 100.
  ASSERT_EQ(bytes.size(), 100u);
  PathGraphPoints g;
  ASSERT_TRUE(Append(bytes, g));
  ASSERT_EQ(g.points.size(), 3u);
  ASSERT_EQ(g.points[1].numLinks, 2);
  EXPECT_EQ(g.LinksOf(g.points[1])[0], 0);
  EXPECT_EQ(g.LinksOf(g.points[1])[1], 2);
  EXPECT_EQ(EncodePathGraphFile(PathGraphRecordsOf(g)), bytes);

  // A second part keeps its indices after the first one's points.
  ASSERT_TRUE(Append(bytes, g));
  EXPECT_EQ(g.partStarts, (std::vector<int32_t>{0, 3}));
  // Point 4 is the middle of the second part; its link to local point 2 becomes 3 + 2 = 5.
  EXPECT_EQ(g.LinksOf(g.points[4])[1], 5);
}

TEST(PathGraphFileTest, TwoPointsAtOnePositionGiveTheLinksToTheFirst) {
  PathGraphPoints g;
  // The last point's link lies at the same index offset as its
  // predecessor's would, which is the second point at that position.
  ASSERT_TRUE(Append(EncodePathGraphFile({{V(5, 5, 5), {}},
                                          {V(5, 5, 5), {}},
                                          {V(0, 0, 0), {V(5, 5, 5)}},
                                          {V(1, 1, 1), {V(5, 5, 5)}}}),
                     g));
  EXPECT_EQ(g.LinksOf(g.points[2])[0], 0);
  EXPECT_EQ(g.LinksOf(g.points[3])[0], 0);
}

// -0.0f equals 0.0f but differs in its sign bit, so matching links by raw bytes alone would miss
// these points.
TEST(PathGraphFileTest, ALinkWritingZeroAsMinusZeroNamesThePointAtZero) {
  PathGraphPoints g;
  // The second point's link lies at the offset its predecessor's had, but
  // spelled with other bits than the point's own.
  ASSERT_TRUE(Append(EncodePathGraphFile({{V(0, 0, 0), {V(1, 0, 0)}},
                                          {V(1, 0, 0), {V(-0.0f, 0, -0.0f)}},
                                          {V(2, 0, 0), {V(1, -0.0f, 0)}}}),
                     g));
  EXPECT_EQ(g.LinksOf(g.points[0])[0], 1);
  EXPECT_EQ(g.LinksOf(g.points[1])[0], 0);
  EXPECT_EQ(g.LinksOf(g.points[2])[0], 1);
}

TEST(PathGraphFileTest, DamagedFilesAreRefusedAndAddNothing) {
  const std::vector<uint8_t> good = EncodePathGraphFile(Chain());
  // Overwrites four bytes of a good file, low byte first. Offset 0 is the point count; offset 40,
  // after 4 + 36 bytes, is the first point's link count.
  auto withInt = [&](size_t offset, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> notANumber = EncodePathGraphFile({{V(NAN, 0, 0), {}}});
  std::vector<uint8_t> foreignLink = EncodePathGraphFile({{V(0, 0, 0), {V(7, 7, 7)}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"count past the end", withInt(0, 4)},
      {"negative count", withInt(0, 0xFFFFFFFFu)},
      {"huge count", withInt(0, 0x7FFFFFFFu)},
      {"link count past the end", withInt(40, 3)},
      {"negative link count", withInt(40, 0x80000000u)},
      {"trailing byte", trailing},
      {"not a number", notANumber},
      {"link to no point", foreignLink},
  };
  for (const Case& c : cases) {
    PathGraphPoints g;
    // A good part goes in first, so that anything a refused part left behind would show in the
    // sizes.
    ASSERT_TRUE(Append(EncodePathGraphFile({{V(9, 9, 9), {}}}), g));
    std::string why;
    EXPECT_FALSE(AppendPathGraphPart(c.bytes.data(), c.bytes.size(), g, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(g.points.size(), 1u) << c.what;
    EXPECT_EQ(g.partStarts.size(), 1u) << c.what;
  }
  // Each shorter prefix, from 0 to 99 bytes, must be refused.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    PathGraphPoints g;
    std::string why;
    EXPECT_FALSE(AppendPathGraphPart(good.data(), cut, g, why)) << "cut at " << cut;
  }
}

TEST(PathGraphFileTest, ATwentyFirstPartIsRefused) {
  const std::vector<uint8_t> empty = EncodePathGraphFile({});
  PathGraphPoints g;
  // Parts without points still use up the limit, which counts parts and not points.
  for (int i = 0; i < PathGraphPoints::kMaxParts; ++i) ASSERT_TRUE(Append(empty, g));
  EXPECT_FALSE(Append(empty, g));
}

} // namespace
