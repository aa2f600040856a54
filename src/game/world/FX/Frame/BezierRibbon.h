#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

// What the lightning effects share: ribbons laid along Bezier curves and the
// stacked glows at their ends.

// Calls each(j, point, end) for `count` points spread evenly from the start
// to the end of a curve prepared by CEngTrails::BezierPrepare over `controls`
// points; `end` marks the first and the last. A single point lies at the
// start (the even spread has no step then).
template <class Each>
void AlongBezier(int controls, const Vector3* weighted, int count, Each&& each) {
  for (int j = 0; j < count; ++j) {
    Vector3 p;
    CEngTrails::BezierPoint(controls, weighted, &p, count > 1 ? static_cast<float>(j) / (count - 1) : 0.0f);
    each(j, p, j == 0 || j == count - 1);
  }
}

// One glow of a stack at a point: its size (base plus a drawn share of
// `spread` when that is not 0) times the stack's scale, the transparency
// added to the stack's own (capped at 255) over the colour, the sprite.
struct StackedGlow {
  float base, spread;
  int addTransparency;
  unsigned rgb;
  int sprite;
};

// The glows into consecutive slots from `first`, drawn in order.
template <int N>
void GlowStack(CEngParticles& handle, int first, const Vector3& at, const StackedGlow (&glows)[N], float scale,
               int transparency) {
  for (int k = 0; k < N; ++k) {
    const StackedGlow& g = glows[k];
    const float size = (g.spread != 0 ? g.base + RandomFraction() * g.spread : g.base) * scale;
    const int top = std::min(transparency + g.addTransparency, 255);
    SetParticleChecked(handle, first + k, at, size, WithTransparency(g.rgb, top), g.sprite, 0);
  }
}
