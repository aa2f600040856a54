// Draws found at once are those of draws in turn, and the state moves on by
// as many as are taken.
#include "game/global/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomTest, ARunFoundAtOnceIsDrawsInTurn) {
  const unsigned saved = random_state::value;
  for (unsigned seed : {1u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    const RandomRun<8> run = PeekRandomRun<8>();
    for (int taken = 0; taken <= 8; ++taken) {
      SeedRandom(seed);
      TakeRandomRun(run, taken);
      const unsigned after = random_state::value;
      SeedRandom(seed);
      for (int k = 0; k < taken; ++k) EXPECT_EQ(run.draw[k], Random15()) << k;
      EXPECT_EQ(after, random_state::value) << taken;
    }
  }
  random_state::value = saved;
}

} // namespace
