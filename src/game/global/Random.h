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

// A value in [a, b] made from a draw: a + u (b - a) with u = draw / 32767.
inline float DrawInRange(int draw, float a, float b) {
  const float u = static_cast<float>(draw & 0x7FFF) / 32767.0f;
  return a + u * (b - a);
}

// A value in [a, b], drawn afresh.
inline float RandomInRange(float a, float b) { return DrawInRange(Random15(), a, b); }

// The next N draws, found at once from the state (each from the state, not
// from the draw before, so that they need not wait on one another), and the
// state after each. A caller takes the first k of them, k chosen after the
// fact (none, some or all, by a test it cannot predict): the draws and their
// order stay those of k Random15() calls.
template <int N>
struct RandomRun {
  int draw[N];
  unsigned after[N];
};

template <int N>
inline RandomRun<N> PeekRandomRun() {
  // The state k draws on is a_k s + c_k.
  struct Steps {
    unsigned a[N], c[N];
  };
  static constexpr Steps steps = [] {
    Steps t{};
    unsigned a = 1, c = 0;
    for (int k = 0; k < N; ++k) {
      a *= 214013u;
      c = c * 214013u + 2531011u;
      t.a[k] = a;
      t.c[k] = c;
    }
    return t;
  }();
  const unsigned s = random_state::value;
  RandomRun<N> run;
  for (int k = 0; k < N; ++k) {
    run.after[k] = steps.a[k] * s + steps.c[k];
    run.draw[k] = static_cast<int>((run.after[k] >> 16) & 0x7FFF);
  }
  return run;
}

// Draws the first `taken` (0..N) of a run.
template <int N>
inline void TakeRandomRun(const RandomRun<N>& run, int taken) {
  random_state::value = taken > 0 ? run.after[taken - 1] : random_state::value;
}
