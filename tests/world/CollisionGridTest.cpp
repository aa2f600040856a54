#include "world/WorldFixture.h"

#include "support/Numbered.h"

#include <cfloat>

namespace {

class CollisionGridTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    // 10 x 2 x 10 cells of 20000 from the origin.
    grid().Init(Vector3{0, 0, 0}, Vector3{190000, 39999, 190000}, Vector3{20000, 20000, 20000});
  }
  CollisionGrid& grid() { return world().Grid(); }
  std::string InBox(const Vector3& lo, const Vector3& hi) {
    return Walk([&] { return grid().FirstInBox(lo, hi); }, [&] { return grid().NextInBox(); });
  }
  std::string OnSegment(const Vector3& from, const Vector3& to, float size) {
    return Walk([&] { return grid().FirstOnSegment(from, to, Vector3{size, size, size}); },
                [&] { return grid().NextOnSegment(); });
  }
};

TEST_F(CollisionGridTest, MaskLetters) {
  struct Case {
    const char* text;
    int mask;
    int warnings;
  } cases[] = {
      {"V", 1, 0}, {"w", 2, 0}, {"I", 4, 0}, {"l", 8, 0}, {"R", 16, 0}, {"vW", 3, 0}, {"VWILR", 31, 0},
      {"", 0, 0},  {"x", 0, 1}, {"L x", 8, 2}, {"Lv?", 9, 1},
  };
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    EXPECT_EQ(ParseCollisionMask(c.text), c.mask) << c.text;
    int warnings = 0;
    for (const auto& line : LogCapture::Lines())
      warnings += line.text.find("is not a valid collision mask") != std::string::npos && line.color == kLogWarning;
    EXPECT_EQ(warnings, c.warnings) << c.text;
  }
}

TEST_F(CollisionGridTest, CellsAndTheOutsideRing) {
  EXPECT_EQ(grid().CountX(), 10);
  EXPECT_EQ(grid().CountY(), 2);
  new Ball("InFirst", Vector3{-19999, 100, 100});   // less than a cell below: the first cell
  new Ball("Outside", Vector3{-20001, 100, 100});   // further below: outside
  new Ball("Far", Vector3{5e30f, 0, 0});
  new Ball("Lost", Vector3{NAN, 0, 0});
  EXPECT_EQ(InBox(Vector3{0, 0, 0}, Vector3{1, 1, 1}), "InFirst");
  // A box walk meets the outside ring once for each index triple outside the
  // grid: of the 2 x 2 x 2 triples from (-1, -1, -1), seven lie outside.
  std::string sevenTimes;
  for (int i = 0; i < 7; ++i) sevenTimes += "Lost Far Outside ";
  EXPECT_EQ(InBox(Vector3{-100000, -100000, -100000}, Vector3{1, 1, 1}), sevenTimes + "InFirst");
  EXPECT_EQ(InBox(Vector3{-20500, 100, 100}, Vector3{-20400, 100, 100}), "Lost Far Outside");
  EXPECT_EQ(OnSegment(Vector3{-50000, 100, 100}, Vector3{10, 100, 100}, 10), "InFirst")
      << "a segment walk never meets the outside ring";

  // An inactive entity leaves every ring.
  Entity* first = world().FindEntity("InFirst");
  first->SetActive(false);
  EXPECT_EQ(InBox(Vector3{0, 0, 0}, Vector3{1, 1, 1}), "");
  grid().Insert(first);
  EXPECT_FALSE(first->gridNode.IsLinked());
  first->SetActive(true);
  grid().Insert(first);

  // Rebuilding unlinks the entities of the cells; the outside ring stays.
  ASSERT_TRUE(grid().Rebuild(Vector3{10000, 10000, 10000}));
  EXPECT_EQ(grid().CountX(), 20);
  // 22 x 6 x 22 triples, 20 x 4 x 20 of them inside: the outside ring 1304 times.
  const std::string all = InBox(Vector3{-100000, -100000, -100000}, Vector3{200000, 200000, 200000});
  EXPECT_EQ(all.size(), 1304 * std::string("Lost Far Outside ").size() - 1);
  EXPECT_EQ(all.find("InFirst"), std::string::npos);

  const Vector3 clamped = grid().ClampToBox(Vector3{-5, 99999, 250000});
  EXPECT_EQ(clamped.x, 0);
  EXPECT_EQ(clamped.y, 99999) << "a point above the box keeps its height";
  EXPECT_EQ(clamped.z, 190000);
}

TEST_F(CollisionGridTest, SegmentWalkStepsOneCellAtATime) {
  // One entity in the middle of each cell along x; boxes of 10 units meet
  // only the cell their centre lies in.
  for (int k = 0; k < 8; ++k) new Ball(Numbered("X", k).c_str(), Vector3{10000.0f + 20000 * k, 100, 100});
  // 50000 units is 2.5 cells: four boxes, at 0, 20000, 40000 and 60000 along.
  EXPECT_EQ(OnSegment(Vector3{10000, 100, 100}, Vector3{60000, 100, 100}, 10), "X0 X1 X2 X3");
  EXPECT_EQ(OnSegment(Vector3{50000, 100, 100}, Vector3{50000, 100, 100}, 10), "X2") << "no length: the start only";
  // Segments no float walk can follow end at once with nothing.
  EXPECT_EQ(OnSegment(Vector3{-1e30f, 100, 100}, Vector3{30000, 100, 100}, 10), "");
  EXPECT_EQ(OnSegment(Vector3{NAN, 100, 100}, Vector3{30000, 100, 100}, 10), "");
  EXPECT_EQ(OnSegment(Vector3{-FLT_MAX, 100, 100}, Vector3{FLT_MAX, 100, 100}, 10), "");
  // Overlapping boxes visit each cell once.
  EXPECT_EQ(OnSegment(Vector3{10000, 100, 100}, Vector3{50000, 100, 100}, 50000), "X0 X1 X2 X3 X4");
}

TEST_F(CollisionGridTest, VisitStampsWrapWithAClear) {
  for (int i = 0; i < 255; ++i) grid().FirstOnSegment(Vector3{1, 1, 1}, Vector3{2, 2, 2}, Vector3{1, 1, 1});
  EXPECT_EQ(grid().GetStamp(), 255);
  new Ball("A", Vector3{1, 1, 1});
  EXPECT_EQ(OnSegment(Vector3{1, 1, 1}, Vector3{2, 2, 2}, 1), "A");
  EXPECT_EQ(grid().GetStamp(), 1);
  EXPECT_EQ(OnSegment(Vector3{1, 1, 1}, Vector3{2, 2, 2}, 1), "A");
}

TEST_F(CollisionGridTest, EntitiesMovedDuringAWalkDoNotHideOthers) {
  auto* a = new Ball("A", Vector3{100, 100, 100});
  new Ball("B", Vector3{200, 200, 200});
  new Ball("C", Vector3{300, 300, 300});
  // The ring holds C B A (newest first).
  std::string seen;
  for (Entity* e = grid().FirstInBox(Vector3{0, 0, 0}, Vector3{1000, 1000, 1000}); e; e = grid().NextInBox()) {
    seen += e->GetName();
    if (e == world().FindEntity("C")) static_cast<Ball*>(world().FindEntity("C"))->MoveTo(Vector3{150000, 0, 0});
    if (e == world().FindEntity("B")) a->Delete();
  }
  EXPECT_EQ(seen, "CBA");
  world().Update(0.01f);
  EXPECT_EQ(InBox(Vector3{0, 0, 0}, Vector3{190000, 1000, 1000}), "B C");
}

TEST_F(CollisionGridTest, LayoutsThatMakeNoGridAreRefused) {
  const Vector3 lo{0, 0, 0}, hi{100000, 100000, 100000};
  EXPECT_TRUE(CollisionGrid::IsValidLayout(lo, hi, Vector3{1000, 1000, 1000}));
  for (const Vector3& cell : {Vector3{0, 1, 1}, Vector3{-5, 1, 1}, Vector3{NAN, 1, 1}, Vector3{INFINITY, 1, 1},
                              Vector3{1, 1, 1}, Vector3{100, 100, 100}})
    EXPECT_FALSE(CollisionGrid::IsValidLayout(lo, hi, cell)) << cell.x << " " << cell.z;
  EXPECT_FALSE(CollisionGrid::IsValidLayout(hi, lo, Vector3{1000, 1000, 1000}));
  EXPECT_FALSE(grid().Rebuild(Vector3{0, 0, 0}));
  EXPECT_EQ(grid().CountX(), 10) << "a refused rebuild keeps the grid";
}

// Every cell a wire box inset by a twentieth of the cell, x outermost, then
// y, then z, in the colour of its stamp + 1: red for a cell never visited by
// a segment walk, green once visited at stamp 1.
TEST_F(CollisionGridTest, DebugViewBoxesEveryCellInTheColourOfItsStamp) {
  grid().FirstOnSegment(Vector3{1, 1, 1}, Vector3{2, 2, 2}, Vector3{1, 1, 1});
  DebugLines lines;
  grid().DrawDebug();
  const auto& all = DebugLines::All();
  ASSERT_EQ(all.size(), 10u * 2 * 10 * 12);
  auto boxOf = [&](size_t box, Vector3& lo, Vector3& hi) {
    lo = hi = all[box * 12].from;
    for (size_t i = box * 12; i < box * 12 + 12; ++i)
      for (const Vector3& p : {all[i].from, all[i].to}) {
        lo.Set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi.Set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
      }
  };
  Vector3 lo, hi;
  boxOf(0, lo, hi);
  EXPECT_EQ(lo.x, 1000);
  EXPECT_EQ(lo.y, 1000);
  EXPECT_EQ(hi.z, 19000);
  EXPECT_EQ(all[0].color & 0xFFFFFF, 0x008000u) << "the visited cell";
  boxOf(1, lo, hi);
  EXPECT_EQ(lo.z, 21000) << "z changes fastest";
  EXPECT_EQ(lo.x, 1000);
  EXPECT_EQ(all[12].color & 0xFFFFFF, 0x800000u);
  boxOf(20, lo, hi);
  EXPECT_EQ(lo.x, 21000) << "x slowest: 2 x 10 boxes per column";
}

} // namespace
