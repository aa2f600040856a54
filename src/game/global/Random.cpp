/*
 * Steps a 32-bit linear congruential state and turns its draws into integers or into floats within
 * a range.
 */
#include "game/global/Random.h"

namespace {
unsigned g_randomState = 1;
}

void SeedRandom(unsigned seed) { g_randomState = seed; }

int Random15() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

float RandomInRange(float a, float b) {
  const float u = static_cast<float>(Random15() & 0x7FFF) / 32767.0f;
  return a + u * (b - a);
}
