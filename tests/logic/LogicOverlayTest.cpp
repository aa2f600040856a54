/*
 * Checks the debug overlay for character logics: the lines from members to their targets, the
 * colour that stands for a logic's condition, and the names of states. No line reaches the screen
 * here. The fixture installs KeepLine as the line sink, it appends each line's colour to
 * g_overlayLines, and the test counts that list after a draw. Both the sink and gvCShow outlive a
 * single test, so TearDown puts them back before the base fixture ends.
 */
#include "logic/IndoorPoliceFixture.h"

#include "game/engine3d/DebugUtils.h"
#include "game/logic/Manager/LogicDebugOverlay.h"
#include "game/menu/ScorerDebugOverlay.h"

#include <vector>

namespace {

std::vector<unsigned> g_overlayLines;
void KeepLine(const Vector3&, const Vector3&, D3DCOLOR colour) { g_overlayLines.push_back(colour); }

class LogicOverlayTest : public IndoorPoliceTest {
protected:
  void SetUp() override {
    IndoorPoliceTest::SetUp();
    g_overlayLines.clear();
    SetDebugLineSink(KeepLine);
  }
  void TearDown() override {
    SetDebugLineSink(nullptr);
    gvCShow.value = gvCShow.def;
    IndoorPoliceTest::TearDown();
  }
};

// CShow 4 draws every member's line to its target, 6 only those seen.
TEST_F(LogicOverlayTest, VisibleOnlySkipsCharactersNobodySaw) {
  WalkChar* player = MakePlayer(Vector3{0, 0, 40000});
  MakeGear("Gear1", Vector3{0, 0, 0})->SetState(GEAR_ATTACK, player);
  MakeSentinel("Sentry", Vector3{500, 0, 0})->SetState(SENTINEL_ACUSE, player);
  // Two members have a target, so a full draw gives 2 lines. With 6 and nobody seen both are
  // skipped, and 5 draws no such line even when everybody is seen.
  const struct {
    int show;
    bool seen;
    size_t lines;
  } cases[] = {{4, true, 2}, {6, true, 2}, {4, false, 2}, {6, false, 0}, {5, true, 0}};
  for (const auto& c : cases) {
    ShowModels(c.seen);
    gvCShow.value = c.show;
    g_overlayLines.clear();
    DrawScorerDebugOverlay();
    EXPECT_EQ(g_overlayLines.size(), c.lines) << c.show << " " << c.seen;
    for (unsigned colour : g_overlayLines) EXPECT_EQ(colour, 0xFF0000u);
  }
}

TEST_F(LogicOverlayTest, TextColourShowsLockedAndIdleLogics) {
  MakePlayer(Vector3{0, 0, 40000});
  cSentinelLogic* locked = MakeSentinel("Locked", Vector3{0, 0, 0});
  cSentinelLogic* idle = MakeSentinel("Idle", Vector3{500, 0, 0});
  cSentinelLogic* busy = MakeSentinel("Busy", Vector3{900, 0, 0});
  locked->GetParent()->GetActCtrl()->SetAction("FlashedByLight", true, 1.0f);
  Steps(1);
  // Set after the step, so no update runs between raising the flag and reading the colour.
  idle->SetIdle(true);
  EXPECT_EQ(LogicStateColour(locked->GetParent()), 0xFF0000u);
  EXPECT_EQ(LogicStateColour(idle->GetParent()), 0xFFFF00u);
  EXPECT_EQ(LogicStateColour(busy->GetParent()), 0xFFFFFFu);
}

TEST_F(LogicOverlayTest, StateNamesOutsideTheTablesAreEmpty) {
  EXPECT_STREQ(GearStateName(GEAR_SCORT), "GEAR_SCORT");
  EXPECT_STREQ(SentinelStateName(SENTINEL_ATTACK_NPC), "SENTINEL_ATTACK_NPC");
  // Both lookups must give an empty string and not null, because EXPECT_STREQ tells the two apart.
  for (int state : {-1, 7, 100}) {
    EXPECT_STREQ(SentinelStateName(state), "") << state;
    EXPECT_STREQ(GearStateName(state), "") << state;
  }
}

} // namespace
