/*
 * Holds the visibility test, the random helpers and the frame time that effects share. FXIsVisible
 * runs its cheap distance tests before the view cone and leaves the sector lookup for last.
 */
#include "game/world/FX/Frame/FXShared.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/global/Check.h"
#include "game/global/Random.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The angle between two vectors, each normalised unless it is zero.
float AngleBetween(const Vector3& a, const Vector3& b) {
  Vector3 na = a, nb = b;
  // A zero vector stays zero, which gives a dot product of 0 and so a right angle instead of a
  // division by zero.
  if (a.LengthSq() > 0) na.Normalize(a);
  if (b.LengthSq() > 0) nb.Normalize(b);
  // Rounding can push the dot product just past 1, where acos has no answer.
  return std::acos(std::clamp(Vector3::Dot(na, nb), -1.0f, 1.0f));
}

} // namespace

bool FXIsVisible(const Vector3& point, float radius, float farDistance, CEngCamera* camera, bool sectorTest) {
  if (gvSplitScreen.value != 0) return true;
  Vector3 eye{0, 0, 0};
  if (g_World) eye = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
  if (!camera) camera = GetActiveCamera();
  // A camera, given or active, overrides the player's eye position.
  if (camera) eye = camera->position;
  Vector3 d;
  d.Sub(point, eye);
  const float distSq = d.LengthSq();
  const float radiusSq = radius * radius;
  if (distSq <= radiusSq) return true;
  // The radius extends the reach: with radius 30 and far distance 40, a point is kept up to 50
  // away, as 2500 - 900 = 1600.
  if (farDistance != 0 && distSq - radiusSq > farDistance * farDistance) return false;
  if (camera) {
    Vector3 forward;
    rotate_euler(forward, Vector3{0, 0, 1}, camera->angles);
    const float cone = 0.75f * camera->fov;
    if (!(AngleBetween(d, forward) < cone)) {
      // Widened toward the view axis, at the squared distance as it always was.
      Vector3 v, edge, seen;
      v.Sub(v.Scale(forward, distSq), d);
      if (v.LengthSq() > 0) v.Normalize(v);
      edge.Add(point, v.Scale(v, radius));
      if (!(AngleBetween(seen.Sub(edge, eye), forward) < cone)) return false;
    }
  }
  if (sectorTest) {
    const int sector = GetWorldSector(point);
    // A point in no sector (negative) counts as visible.
    if (sector >= 0 && !IsWorldSectorVisible(sector)) return false;
  }
  return true;
}

bool FXInRange(float value, float from, float to, float* fraction) {
  CheckText(from <= to, "from<=to");
  if (fraction) {
    // Equal ends are handled apart, as the division would be by zero.
    if (to > from) *fraction = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    else *fraction = value >= to ? 1.0f : 0.0f;
  }
  return from <= value && value <= to;
}

// Sines and cosines of a full turn, one entry for each value Random15 can draw, so a draw serves
// directly as the index. The table is built at the first call and stays valid afterwards.
const FXAngleSinCos* FXBuildRandomAngles() {
  static const std::vector<FXAngleSinCos> table = [] {
    std::vector<FXAngleSinCos> t(kRandMax + 1);
    for (int k = 0; k <= kRandMax; ++k) {
      const float u = static_cast<float>(k) / 32767.0f;
      const float angle = 0.0f + u * (kFXTwoPi - 0.0f);
      t[k] = FXAngleSinCos{std::sin(angle), std::cos(angle)};
    }
    return t;
  }();
  return table.data();
}

Vector3& RandomBetween(Vector3& out, const Vector3& a, const Vector3& b) {
  auto between = [](float p, float q) { return p == q ? p : p + RandomFraction() * (q - p); };
  // Separate statements fix the draw order as x, y, z; the order of function arguments is not
  // fixed in C++.
  const float x = between(a.x, b.x);
  const float y = between(a.y, b.y);
  const float z = between(a.z, b.z);
  return out.Set(x, y, z);
}

// Without a world the time is 0, so effect clocks stand still.
float FXFrameTime() { return g_World ? g_World->Clock().GetDeltaTime() : 0; }
