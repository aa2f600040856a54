/*
 * Draws a box as twelve world-space lines: the eight corners are transformed first, then joined in
 * pairs from an edge table. The axis-aligned variant is the same path with an identity matrix.
 */
#include "game/engine3d/engine/DebugDraw.h"

#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/RenderBuffers.h"

namespace {

Vector3 Placed(const Matrix4& m, const Vector3& p) {
  Vector3 out;
  m.TransformPointParts(p, &out.x, &out.y, &out.z, nullptr);
  return out;
}

} // namespace

void debug_box_m(const Matrix4& matrix, const Vector3& min, const Vector3& max, unsigned colour) {
  Vector3 c[8];
  // Bits 0, 1 and 2 of i choose max over min for x, y and z: corner 5 is max.x, min.y, max.z.
  for (int i = 0; i < 8; ++i)
    c[i] = Placed(matrix, {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z});
  // Corners differing in one bit share an edge.
  static const unsigned char kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // The corners are already in world space; another world matrix would move them a second time.
  RenderSetWorldIdentity();
  const D3DCOLOR argb = 0xFF000000u | (colour & 0xFFFFFFu);
  for (const auto& e : kEdges) RenderLine3D(c[e[0]], c[e[1]], argb);
}

void debug_box(const Vector3& min, const Vector3& max, unsigned colour) {
  debug_box_m(kIdentityMatrix, min, max, colour);
}
