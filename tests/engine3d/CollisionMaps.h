#pragma once

// A generated city for collision tests and benchmarks, and the brute-force
// answers the grid walks are compared with.

#include "CollisionFixture.h"

#include "game/engine3d/util/CollisionGeometry.h"

#include <random>
#include <vector>

// A ground of `tiles` x `tiles` squares of side `tileSize` at height 0, and
// `buildings` boxes of random size and height with pitched roofs on it.
inline std::vector<FloorMesh> MakeCity(int tiles, float tileSize, int buildings, unsigned seed) {
  std::vector<FloorMesh> ground;
  for (int z = 0; z < tiles; ++z)
    for (int x = 0; x < tiles; ++x)
      ground.push_back(Square(x * tileSize, z * tileSize, (x + 1) * tileSize, (z + 1) * tileSize, 0));
  std::mt19937 random(seed);
  const float side = tiles * tileSize;
  std::uniform_real_distribution<float> place(0.05f * side, 0.95f * side), size(0.2f * tileSize, 1.5f * tileSize),
      height(2, 12 * tileSize);
  std::vector<FloorMesh> blocks;
  for (int i = 0; i < buildings; ++i) {
    const float x0 = place(random), z0 = place(random), x1 = x0 + size(random), z1 = z0 + size(random);
    const float h = height(random), ridge = h + size(random) * 0.5f;
    // Eight corners: the base, then the roof rising to the ridge along x1.
    FloorMesh b{{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {x0, h, z0}, {x1, ridge, z0}, {x1, ridge, z1},
                 {x0, h, z1}},
                {{0, 4, 5}, {0, 5, 1}, {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}, {4, 7, 6},
                 {4, 6, 5}}};
    blocks.push_back(b);
  }
  if (blocks.empty()) return {Joined(ground)};
  return {Joined(ground), Joined(blocks)};
}

// The nearest crossing of the segment with any colliding triangle of the
// floor's map meshes, tested one by one.
inline bool BruteForceNearest(Suelo* floor, const Vector3& from, const Vector3& to, float* outT) {
  Vector3 delta;
  delta.Sub(to, from);
  float best = 2;
  for (const CCollideMesh& mesh : floor->alturas._CollideMesh1) {
    if (mesh.Flags & TRI_ALT_NO_COLISIONES) continue;
    for (int i = 0; i < mesh.Tri.n; ++i) {
      const TriColision& tri = mesh.Tri.p[i];
      if (tri.flags & TRI_ALT_NO_COLISIONES) continue;
      const Vector3* v = mesh.Vert.p;
      float t;
      if (SegmentCrossesTriangle(from, to, delta, mesh.CalcTriPlane(i), v[tri.v[0]], v[tri.v[1]], v[tri.v[2]], &t) &&
          t < best)
        best = t;
    }
  }
  *outT = best;
  return best <= 1;
}
