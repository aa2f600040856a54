#pragma once

// The program's one pseudo-random generator: 15-bit results (0..32767), the
// contract every "random value" of the game relies on. Inline: effects draw
// several values per particle.
constexpr int kRandMax = 32767;

namespace random_state {
inline unsigned value = 1;
}

inline void SeedRandom(unsigned seed) { random_state::value = seed; }

inline int Random15() {
  random_state::value = random_state::value * 214013u + 2531011u;
  return static_cast<int>((random_state::value >> 16) & 0x7FFF);
}

// A value in [a, b]: a + u (b - a) with u = (rand & 0x7FFF) / 32767, drawn afresh.
inline float RandomInRange(float a, float b) {
  const float u = static_cast<float>(Random15() & 0x7FFF) / 32767.0f;
  return a + u * (b - a);
}
