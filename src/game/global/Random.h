#pragma once

// The program's one pseudo-random generator: 15-bit results (0..32767), the
// contract every "random value" of the game relies on.
constexpr int kRandMax = 32767;
void SeedRandom(unsigned seed);
int Random15();
// A value in [a, b]: a + u (b - a) with u = (rand & 0x7FFF) / 32767, drawn afresh.
float RandomInRange(float a, float b);
