// Every GVar of the program (this test program links the whole game).
#include "game/global/GVar.h"

#include <gtest/gtest.h>

namespace {

// A GVar whose default lies outside the range its description states would
// be clamped the first time its own saved value is read back.
TEST(GVarRanges, EveryDefaultLiesInItsStatedRange) {
  int ranged = 0;
  for (GVar* v = FirstGVar(); v; v = v->next) {
    double low = 0, high = 0;
    if (!StatedGVarRange(v, &low, &high)) continue;
    ++ranged;
    const double def = v->kind == GVK_INT ? static_cast<GVarInt*>(v)->def : static_cast<GVarFloat*>(v)->def;
    EXPECT_TRUE(def >= low && def <= high) << v->name << ": " << v->description;
  }
  EXPECT_GT(ranged, 50) << "the engine's switches state their ranges";
}

} // namespace
