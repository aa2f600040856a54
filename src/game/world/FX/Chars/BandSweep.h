#pragma once
#include "game/global/Maths3D.h"

// A band of sparkles sweeping over a body: of sampled vertex positions, those
// within `reach` of the band's height are lit, up to `most` of them; when only
// a few (1 to `fewest`) lie in the band, extra sparkles are scattered on the
// band itself so that a thin body still shows it. The extras run on while
// their count is below a bound of 8 to 15 drawn anew after each one.
struct BandSweep {
  float reach;
  int most;
  int fewest;
};

// Calls emit(q) for each sparkle at q; `base` is the body's position and
// `bandY` the band's height, `radius` the body's size; answers the vertices
// counted in the band (the scan ends past `most`).
template <class Emit>
int SweepBand(const BandSweep& band, const Vector3* vertices, int count, const Vector3& base, float bandY,
              float radius, Emit&& emit);

// The timeline a band shares with its effect over `total` seconds, by the
// effect's phase (1: the body goes, 2: it comes; others: nothing): the
// glows' fade, 0 to 1 (in over `fadeIn` for phase 1, out over `fadeOut`
// for phase 2), and the band's place from -1 to 1 (bottom to top for phase
// 1, top to bottom for phase 2) between the two fades.
float BandFade(int phase, float elapsed, float total, float fadeIn, float fadeOut);
float BandPlace(int phase, float elapsed, float total, float fadeIn, float fadeOut);

// The scatter of the extras: a bound, then three offsets (height, x, z).
int BandExtraBound();
Vector3 BandExtraPoint(const Vector3& base, float bandY, float radius);

template <class Emit>
int SweepBand(const BandSweep& band, const Vector3* vertices, int count, const Vector3& base, float bandY,
              float radius, Emit&& emit) {
  int counted = 0;
  for (int i = 0; i < count; ++i) {
    const float gap = bandY - vertices[i].y;
    if (gap > band.reach || gap < -band.reach) continue;
    if (++counted > band.most) break;
    emit(vertices[i]);
  }
  if (counted < 1 || counted > band.fewest) return counted;
  int bound = BandExtraBound();
  for (int n = 0; n < bound; ++n) {
    emit(BandExtraPoint(base, bandY, radius));
    bound = BandExtraBound();
  }
  return counted;
}
