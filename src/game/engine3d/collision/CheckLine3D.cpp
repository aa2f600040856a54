// Line checks: the grid walk along a segment, the any-hit and nearest-hit
// tests of colliding triangles, and the occlusion test with its remembered
// blocker.
#include "game/engine3d/collision/CheckLine3D.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float Reciprocal(float d) { return d != 0 ? 1.0f / d : kCollisionFar; }

// The cell of a coordinate as the cells' bounds (min + i x size) place it,
// which truncation alone may miss by one at a bound.
int CellAlong(float v, float min, float size, float inv) {
  int i = CollisionCellIndex((v - min) * inv);
  if (i < 0) return i;
  if (v < min + static_cast<float>(i) * size)
    --i;
  else if (v > min + static_cast<float>(i + 1) * size)
    ++i;
  return i;
}

// Steps a segment from cell to cell.
class LineStepper {
public:
  LineStepper(const Alturas& grid, const Vector3& from, const Vector3& to)
      : g_(grid), from_(from), to_(to), invX_(Reciprocal(from.x - to.x)), invZ_(Reciprocal(from.z - to.z)) {}

  bool Step(int& cx, int& cz, float& t) const {
    const float lowX = g_.Min.x + static_cast<float>(cx) * g_.TamX;
    const float highX = g_.Min.x + static_cast<float>(cx + 1) * g_.TamX;
    const float lowZ = g_.Min.z + static_cast<float>(cz) * g_.TamZ;
    const float highZ = g_.Min.z + static_cast<float>(cz + 1) * g_.TamZ;
    t = 1;
    int dx = 0, dz = 0;
    if (to_.x > highX) {
      t = (from_.x - highX) * invX_;
      dx = 1;
    } else if (to_.x < lowX) {
      t = (from_.x - lowX) * invX_;
      dx = -1;
    }
    float tz = 0;
    int stepZ = 0;
    if (to_.z > highZ) {
      tz = (from_.z - highZ) * invZ_;
      stepZ = 1;
    } else if (to_.z < lowZ) {
      tz = (from_.z - lowZ) * invZ_;
      stepZ = -1;
    }
    if (stepZ && tz < t) {
      t = tz;
      dx = 0;
      dz = stepZ;
    }
    cx += dx;
    cz += dz;
    return dx || dz;
  }

private:
  const Alturas& g_;
  Vector3 from_, to_;
  float invX_, invZ_;
};

// Walks the cells along the segment that lie in the grid, calling
// visit(chain, enterY, exitY, exitT); stops when it answers true and returns
// whether it did. A segment that starts beyond the grid starts at the cell
// where it enters it.
template <class Visit>
bool WalkLine(const Alturas& g, const Vector3& from, const Vector3& to, Visit&& visit) {
  if (!g.cuads.n || !IsFinite(from) || !IsFinite(to)) return false;
  Vector3 delta;
  delta.Sub(to, from);
  float t0 = 0, t1 = 1;
  const float extent[2] = {static_cast<float>(g.NumX) * g.TamX, static_cast<float>(g.NumZ) * g.TamZ};
  const float start[2] = {from.x - g.Min.x, from.z - g.Min.z};
  const float move[2] = {delta.x, delta.z};
  // A segment that starts over the grid enters it at its start, where the
  // clip below would leave it too (t0 stays 0, t1 is 0 or more): skipping it
  // saves four divisions and branches on the direction, which the processor
  // cannot foresee from one query to the next.
  const bool startsOver = start[0] >= 0 && start[0] <= extent[0] && start[1] >= 0 && start[1] <= extent[1];
  for (int axis = 0; axis < 2 && !startsOver; ++axis) {
    if (move[axis] == 0) {
      if (start[axis] < 0 || start[axis] > extent[axis]) return false;
      continue;
    }
    float ta = -start[axis] / move[axis], tb = (extent[axis] - start[axis]) / move[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return false;
  const Vector3 entry = t0 > 0 ? PointAlong(from, delta, t0) : from;
  int cx = std::clamp(CellAlong(entry.x, g.Min.x, g.TamX, g.InvX), 0, g.NumX - 1);
  int cz = std::clamp(CellAlong(entry.z, g.Min.z, g.TamZ, g.InvZ), 0, g.NumZ - 1);
  const LineStepper stepper(g, from, to);
  float enterY = entry.y;
  // Every step moves one cell towards the end, so a walk crosses at most
  // every row and column once.
  for (int steps = g.NumX + g.NumZ + 2; steps > 0 && g.Inside(cx, cz); --steps) {
    const int x = cx, z = cz;
    float t;
    const bool more = stepper.Step(cx, cz, t);
    const float exitY = more ? from.y + delta.y * t : to.y;
    if (visit(&g.cuads.p[x + z * g.NumX], enterY, exitY, more ? t : 1.0f)) return true;
    if (!more) break;
    enterY = exitY;
  }
  return false;
}

bool ListReaches(const CuadColision* l, float enterY, float exitY) {
  return !(l->Mesh->Flags & TRI_ALT_NO_COLISIONES) && !(enterY < l->MinY && exitY < l->MinY) &&
         !(enterY > l->MaxY && exitY > l->MaxY) && !l->InGap(enterY, exitY);
}



using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));

// Distances of a point from four planes given as columns, each summed in
// the order PlaneDistance sums it, so that every sign is the one it gives.
Float4 Distances(const Float4& a, const Float4& b, const Float4& c, const Float4& d, const Vector3& p) {
  return a * p.x + b * p.y + c * p.z + d;
}

// The listed triangles (up to 64) whose plane has the segment's ends on
// either side, exactly one distance negative: bit k for the k-th. Four planes
// are read as rows and turned into columns, so that one vector sum serves
// four triangles; a place beyond the count reads a zero plane, which nothing
// crosses.
uint64_t PlanesCrossed(const Plane* planes, const uint16_t* listed, int count, const Vector3& from,
                       const Vector3& to) {
  static const Plane kNone{0, 0, 0, 0};
  uint64_t crossed = 0;
  for (int k = 0; k < count; k += 4) {
    Float4 row[4];
    for (int j = 0; j < 4; ++j) std::memcpy(&row[j], k + j < count ? &planes[listed[k + j]] : &kNone, sizeof(Float4));
    const Float4 ab01 = __builtin_shufflevector(row[0], row[1], 0, 4, 1, 5);
    const Float4 ab23 = __builtin_shufflevector(row[2], row[3], 0, 4, 1, 5);
    const Float4 cd01 = __builtin_shufflevector(row[0], row[1], 2, 6, 3, 7);
    const Float4 cd23 = __builtin_shufflevector(row[2], row[3], 2, 6, 3, 7);
    const Float4 a = __builtin_shufflevector(ab01, ab23, 0, 1, 4, 5);
    const Float4 b = __builtin_shufflevector(ab01, ab23, 2, 3, 6, 7);
    const Float4 c = __builtin_shufflevector(cd01, cd23, 0, 1, 4, 5);
    const Float4 d = __builtin_shufflevector(cd01, cd23, 2, 3, 6, 7);
    const Int4 sides = (Distances(a, b, c, d, from) < 0) ^ (Distances(a, b, c, d, to) < 0);
    const unsigned bits = (sides[0] & 1) | (sides[1] & 2) | (sides[2] & 4) | (sides[3] & 8);
    crossed |= static_cast<uint64_t>(bits) << k;
  }
  return crossed;
}

// Calls found(t, list, index) for every colliding triangle of the cell's
// lists that the segment crosses before the parameter `*before`, each once a
// query; stops when it answers true and returns whether it did. The lists
// are read in runs of 64 places, whose planes' sides are found together
// first: only a triangle whose plane the segment crosses is tested further.
template <class Found>
bool CrossingsInCell(CuadColision* chain, float enterY, float exitY, const Vector3& from, const Vector3& to,
                     const Vector3& delta, const float* before, Found&& found) {
  for (CuadColision* l = chain; l; l = l->Next) {
    if (!ListReaches(l, enterY, exitY)) continue;
    const Vector3* v = l->Mesh->Vert.p;
    const Plane* planes = l->Mesh->StoredPlanes();
    for (int begin = 0; begin < l->tri.n; begin += 64) {
      const int end = std::min(begin + 64, l->tri.n);
      const uint64_t crossed = PlanesCrossed(planes, l->tri.p + begin, end - begin, from, to);
      if (VisitUntestedTris(l, 0, begin, end, [&](TriCache* e, int i) {
            float t;
            return (crossed >> (i - begin) & 1) && !(e->flags & TRI_ALT_NO_COLISIONES) &&
                   SegmentCrossesTriangle(from, to, delta, e->plane, v[e->v[0]], v[e->v[1]], v[e->v[2]], &t, *before) &&
                   found(t, l, i);
          }))
        return true;
    }
  }
  return false;
}

// Any crossing counts.
const float kAnyT = kCollisionFar;

TriColision* ListedTriangle(CuadColision* list, int index) { return &list->Mesh->Tri.p[list->tri.p[index]]; }

// The nearest crossing along the segment, accepted once the walk has left
// no cell before it.
bool Nearest(Suelo* floor, const Vector3& from, const Vector3& to, Vector3* outPoint, CollisionHitRef* outRef) {
  Suelo::BeginQuery();
  Vector3 delta;
  delta.Sub(to, from);
  float bestT = 2;
  TriColision* best = nullptr;
  const bool hit = WalkLine(floor->alturas, from, to, [&](CuadColision* chain, float enterY, float exitY, float exitT) {
    // Only a nearer crossing replaces the best one.
    CrossingsInCell(chain, enterY, exitY, from, to, delta, &bestT, [&](float t, CuadColision* l, int i) {
      bestT = t;
      best = ListedTriangle(l, i);
      if (outRef) *outRef = {QuadTriCache_ValidID, i, l};
      return false;
    });
    return bestT >= 0 && bestT <= 1 && bestT <= exitT;
  });
  if (!hit) return false;
  MarkTriHit(best);
  if (outPoint) *outPoint = PointAlong(from, delta, bestT);
  return true;
}

} // namespace

bool LineGridStep(const Alturas* grid, int* cellX, int* cellZ, const Vector3* from, const Vector3* to, float* outT) {
  float t;
  const bool more = LineStepper(*grid, *from, *to).Step(*cellX, *cellZ, t);
  if (outT) *outT = t;
  return more;
}

bool Suelo::LineHitAny(const Vector3* from, const Vector3* to) {
  BeginQuery();
  const Vector3 a = *from, b = *to;
  Vector3 delta;
  delta.Sub(b, a);
  return WalkLine(alturas, a, b, [&](CuadColision* chain, float enterY, float exitY, float) {
    return CrossingsInCell(chain, enterY, exitY, a, b, delta, &kAnyT, [](float, CuadColision* l, int i) {
      MarkTriHit(ListedTriangle(l, i));
      return true;
    });
  });
}

bool Suelo::LineHitNearest(const Vector3* from, const Vector3* to, Vector3* outPoint) {
  return Nearest(this, *from, *to, outPoint, nullptr);
}

bool Suelo::LineHitNearestRef(const Vector3* from, const Vector3* to, Vector3* outPoint, CollisionHitRef* outRef) {
  return Nearest(this, *from, *to, outPoint, outRef);
}

bool check_line_world(const Vector3* from, const Vector3* to, Vector3* result, float margin, CollisionHitRef* hitRef) {
  Suelo* floor = RunningWorldFloor();
  if (!floor) eng_assert_fail("gMundo && gMundo->obtSuelo()", __FILE__, __LINE__);
  const bool useMargin = margin > 0;
  Suelo::BeginQuery();
  CollisionHitRef* ref = hitRef ? hitRef : &floor->hitRef;
  const Vector3 a = *from, b = *to;
  Vector3 delta;
  delta.Sub(b, a);
  // Whether the triangle blocks: the ends on either side of its plane (by
  // sign bits), the start not just behind it, the crossing inside.
  auto blocks = [&](const TriCache& e, const Vector3* verts) {
    const float dFrom = PlaneDistance(e.plane, a), dTo = PlaneDistance(e.plane, b);
    if (std::signbit(dFrom) == std::signbit(dTo)) return false;
    if (useMargin && dFrom >= -margin && dFrom < 0) return false;
    const Vector3 p = PointAlong(a, delta, dFrom / (dFrom - dTo));
    if (!PointInTriangle(p, verts[e.v[0]], verts[e.v[1]], verts[e.v[2]])) return false;
    if (result) *result = p;
    return true;
  };
  if (ref->list && ref->stamp == QuadTriCache_ValidID) {
    CCollideMesh* mesh = ref->list->Mesh;
    if (blocks(*mesh->GetCachedTri(ref->list->tri.p[ref->index]), mesh->Vert.p)) {
      ++floor->occlusionRefHits;
      return true;
    }
    ++floor->occlusionRefMisses;
    *ref = CollisionHitRef();
  }
  return WalkLine(floor->alturas, a, b, [&](CuadColision* chain, float, float, float) {
    for (CuadColision* l = chain; l; l = l->Next) {
      const Vector3* v = l->Mesh->Vert.p;
      if (VisitUntestedTris(l, 0, [&](TriCache* e, int i) {
            if (e->flags & (TRI_NOT_DRAWN | TRI_TRANSPARENT)) return false;
            ++floor->occlusionCompared;
            if (!blocks(*e, v)) return false;
            *ref = {QuadTriCache_ValidID, i, l};
            return true;
          }))
        return true;
    }
    return false;
  });
}
