#pragma once

// The floor's grid of collision quads over X and Z. Each quad heads a chain
// of lists, one per collision mesh that reaches it, of that mesh's triangle
// indices, with the lists' height range and their largest free height band.

#include "game/engine3d/collision/CollisionMesh.h"

#include <cmath>
#include <cstdint>

struct CuadColision {
  float GapTop = -3.4028235e38f;
  float GapBottom = -3.4028235e38f;
  CCollideMesh* Mesh = nullptr;
  CollisionArray<uint16_t> tri; // `n` is the capacity while dwParam counts
  float MaxY = 0;
  float MinY = 0;
  uint32_t dwParam = 0;
  CuadColision* Next = nullptr;

  // Lowest and highest corner height of a listed triangle.
  float MinTriY(int triangle) const;
  float MaxTriY(int triangle) const;
  // MinY and MaxY from the listed triangles (widened by a tenth of the
  // collision epsilon), then the free band.
  void CalcHeights();
  // Whether a vertical extent lies strictly inside the free band.
  bool InGap(float lo, float hi) const {
    return GapBottom < lo && lo < GapTop && GapBottom < hi && hi < GapTop;
  }
};

// The triangles of a quad's list that the running query has not tested yet,
// and whose flags hold none of `skip`: each is marked as tested and counted,
// then visit(entry, index in the list) runs. Stops when visit answers true,
// and answers whether it did. The query's counters are added once, after the
// list.
// The range form visits the list's places `begin` to `end` (excluded) only.
template <class Visit>
bool VisitUntestedTris(const CuadColision* list, unsigned skip, int begin, int end, Visit&& visit) {
  CCollideMesh* mesh = list->Mesh;
  const uint32_t stamp = gCollisionQuery.stamp;
  const bool recalc = gvMapTriCacheRecalc.value != 0;
  uint32_t hits = 0, tests = 0;
  bool stopped = false;
  for (int i = begin; i < end && !stopped; ++i) {
    const int t = list->tri.p[i];
    TriColision* tri = &mesh->Tri.p[t];
    TriCache* e;
    if (tri->index == kTriNotCached || recalc) {
      e = mesh->CacheTri(t);
    } else {
      ++hits;
      e = &CollisionCache[tri->index];
      if (e->TriRef != tri) CollisionCacheBroken();
    }
    if ((e->flags & skip) || e->stamp == stamp) continue;
    e->stamp = stamp;
    e->flags |= TRI_MARK_TESTED;
    ++tests;
    stopped = visit(e, i);
  }
  gCollisionQuery.cacheHits += hits;
  gCollisionQuery.tests += tests;
  return stopped;
}

template <class Visit>
bool VisitUntestedTris(const CuadColision* list, unsigned skip, Visit&& visit) {
  return VisitUntestedTris(list, skip, 0, list->tri.n, visit);
}

// A quad index of `offset` x inverse quad size: truncated towards zero, -1
// for what no int holds (NaN, huge values), so that unsigned compares miss.
inline int CollisionCellIndex(float scaled) {
  if (!(scaled > -2147483648.0f && scaled < 2147483520.0f)) return -1;
  return static_cast<int>(scaled);
}

// How many cells of 1 / `perUnit` cover `dim`: at least 1, at most `most`.
inline int CellsAlong(float dim, float perUnit, int most) {
  const float count = std::ceil(dim * perUnit);
  if (!(count >= 1)) return 1;
  return count > static_cast<float>(most) ? most : static_cast<int>(count);
}

// A range of quads along one axis from a box's low and high coordinate:
// first raised to 0, last lowered to count - 1; empty (first > last) when
// the box lies beyond the grid.
struct CollisionCellRange {
  int first, last;
  static CollisionCellRange Of(float low, float high, float min, float inv, int count);
};

struct Alturas {
  Alturas() = default;
  ~Alturas();
  Alturas(const Alturas&) = delete;
  Alturas& operator=(const Alturas&) = delete;

  CuadColision* GetCuad(int x, int z);
  CuadColision* GetCuadByIndex(int i);
  bool Inside(int x, int z) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(NumX) && static_cast<unsigned>(z) < static_cast<unsigned>(NumZ);
  }
  int CellX(float x) const { return CollisionCellIndex((x - Min.x) * InvX); }
  int CellZ(float z) const { return CollisionCellIndex((z - Min.z) * InvZ); }

  // Sizes the grid for `numTri` triangles in `box` and allocates its quads.
  void QuadInit(const BoundingBox& box, int numTri);
  // Enters every triangle of a filled mesh into the quads it overlaps (or
  // into the out quad for a mesh of an out sector).
  void QuadAddMesh(CCollideMesh* mesh, int iniTri);
  // The list of `mesh` in a quad's chain, added when missing.
  CuadColision* FindList(CuadColision* quad, int meshId, CCollideMesh* mesh);
  // Unlinks a model mesh's lists from every chain.
  void RemoveMesh(CCollideMesh* mesh);
  // Frees every quad and chain.
  void Release();

  int MeshID = 0;
  CCollideMesh _CollideMesh1[MAX_COLLIDE_SECTORS];
  CCollideMesh _CollideMesh2[MAX_COLLIDE_SECTORS];
  CCollideMesh CollideMesh1;
  CCollideMesh CollideMesh2;
  Vector3 Min{0, 0, 0}, Max{0, 0, 0};
  Vector3 Dim{0, 0, 0};
  CollisionArray<CuadColision> cuads;
  int NumX = 0, NumZ = 0;
  float TamX = 0, TamZ = 0;
  float InvX = 0, InvZ = 0;
  CuadColision* outQuad = nullptr;
};
