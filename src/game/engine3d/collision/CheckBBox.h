#pragma once

// Axis-aligned boxes against collision triangles.

#include "game/engine3d/collision/CollisionMesh.h"

#include <cstdint>

// What Suelo::CheckBBox tests: the box [position + minimum, position +
// maximum] of the selected pair of bounds (1 the first, 2 the second),
// bounds inclusive. No response is computed (`calc_respuesta` must be 0).
struct CollisionBoxQuery {
  Vector3 position;
  Vector3 minimum, maximum;
  Vector3 minimum2, maximum2;
  int32_t usar_minmax;
  int32_t calc_respuesta;
};

// Whether a cached triangle (its corners in `vertices`) overlaps the box.
bool TriangleBoxOverlap(const Vector3& boxMin, const Vector3& boxMax, const TriCache& triangle, const Vector3* vertices);
