// The floor's sphere queries: push-out in 3D and in the horizontal plane, and
// the swept sphere. Each walks the quads under the sphere's box and tests
// every collidable triangle once, keeping the nearest contact.
#include "game/engine3d/collision/CollisionSphere.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/util/CollisionGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

float Distance(const Vector3& a, const Vector3& b) {
  Vector3 d;
  return std::sqrt(d.Sub(a, b).LengthSq());
}

// k / |k|, or k itself when it is zero.
Vector3 UnitOrSelf(const Vector3& k) {
  const float m = std::sqrt(k.LengthSq());
  return m > 0 ? Vector3{k.x / m, k.y / m, k.z / m} : k;
}

// Calls `test` (entry, mesh, triangle) for every collidable triangle of the
// quad's lists that reach the height range [lo, hi], once each a query;
// answers true when `test` did (the walk stops).
template <class Test>
bool TestQuad(CuadColision* quad, float lo, float hi, Test& test) {
  for (CuadColision* l = quad; l; l = l->Next) {
    CCollideMesh* mesh = l->Mesh;
    if ((mesh->Flags & TRI_ALT_NO_COLISIONES) || (lo < l->MinY && hi < l->MinY) || (lo > l->MaxY && hi > l->MaxY) ||
        l->InGap(lo, hi) || !l->tri.n)
      continue;
    if (VisitUntestedTris(l, TRI_ALT_NO_COLISIONES,
                          [&](TriCache* e, int i) { return test(e, mesh, &mesh->Tri.p[l->tri.p[i]]); }))
      return true;
  }
  return false;
}

// TestQuad over every quad under the box [low, high].
template <class Test>
void WalkQuads(Alturas& grid, const Vector3& low, const Vector3& high, float lo, float hi, Test&& test) {
  const CollisionCellRange rx = CollisionCellRange::Of(low.x, high.x, grid.Min.x, grid.InvX, grid.NumX);
  const CollisionCellRange rz = CollisionCellRange::Of(low.z, high.z, grid.Min.z, grid.InvZ, grid.NumZ);
  for (int z = rz.first; z <= rz.last; ++z)
    for (int x = rx.first; x <= rx.last; ++x)
      if (TestQuad(grid.GetCuad(x, z), lo, hi, test)) return;
}

// Whether a quad may lie within reach of the segment from (x0, z0) along
// (dx, dz) over X and Z: its centre is no farther than the reach, the
// radius and half the quad's diagonal. Skips the quads in the corners of a
// row's stretch, beside the sweep's rounded ends, before their triangles are
// looked up. A segment too long for its square to be a number culls nothing.
struct SweptQuadReach {
  float x0, z0, dx, dz, invLength2, reach2;
  bool all;
  bool Near(float cx, float cz) const {
    if (all) return true;
    const float t = std::clamp(((cx - x0) * dx + (cz - z0) * dz) * invLength2, 0.0f, 1.0f);
    const float ex = x0 + t * dx - cx, ez = z0 + t * dz - cz;
    return !(ex * ex + ez * ez > reach2);
  }
};

// TestQuad over the quads that a sphere of `radius` swept from s0 to s1
// passes over: row by row, only the stretch of the row within reach of the
// part of the segment that comes within reach of the row, and of that only
// the quads within reach of the segment. A long diagonal sweep so visits a
// band of quads, not the whole box around it.
template <class Test>
void WalkSweptQuads(Alturas& grid, const Vector3& s0, const Vector3& s1, float radius, float lo, float hi,
                    Test&& test) {
  const float dx = s1.x - s0.x, dz = s1.z - s0.z;
  // A little more than the radius: rounding never loses a quad at a border.
  radius += CollisionEpsilon + 0.001f * std::max(grid.TamX, grid.TamZ);
  const float length2 = dx * dx + dz * dz;
  // Half the quad's diagonal is at most 0.7071 of its longer side.
  const float reach = radius + 0.7072f * std::max(grid.TamX, grid.TamZ);
  const SweptQuadReach near{s0.x, s0.z, dx, dz, length2 > 0 ? 1 / length2 : 0, reach * reach, !(length2 < 1e30f)};
  const CollisionCellRange rz = CollisionCellRange::Of(std::min(s0.z, s1.z) - radius, std::max(s0.z, s1.z) + radius,
                                                       grid.Min.z, grid.InvZ, grid.NumZ);
  for (int z = rz.first; z <= rz.last; ++z) {
    // The segment's parameters that bring it within reach of the row.
    float t0 = 0, t1 = 1;
    if (dz != 0) {
      const float rowLow = grid.Min.z + static_cast<float>(z) * grid.TamZ - radius;
      const float rowHigh = rowLow + grid.TamZ + 2 * radius;
      float ta = (rowLow - s0.z) / dz, tb = (rowHigh - s0.z) / dz;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (!(t0 <= t1)) continue;
    }
    const float x0 = s0.x + dx * t0, x1 = s0.x + dx * t1;
    const CollisionCellRange rx = CollisionCellRange::Of(std::min(x0, x1) - radius, std::max(x0, x1) + radius,
                                                         grid.Min.x, grid.InvX, grid.NumX);
    const float cz = grid.Min.z + (static_cast<float>(z) + 0.5f) * grid.TamZ;
    for (int x = rx.first; x <= rx.last; ++x)
      if (near.Near(grid.Min.x + (static_cast<float>(x) + 0.5f) * grid.TamX, cz) &&
          TestQuad(grid.GetCuad(x, z), lo, hi, test))
        return;
  }
}

// The box and height range that a sphere at `centre`, which came from
// `prev`, can touch.
struct SphereReach {
  Vector3 low, high;
  float lo, hi;
};

SphereReach PushOutReach(const Vector3& prev, const Vector3& centre, float r) {
  return {{centre.x - r, 0, centre.z - r}, {centre.x + r, 0, centre.z + r},
          std::min(prev.y, centre.y) - r, std::max(prev.y, centre.y) + r};
}

// The nearest contact of a push-out step.
struct Contact {
  TriColision* tri = nullptr;
  Vector3 point{0, 0, 0};
  float distance = kCollisionFar;
};

bool BadSphere(const Vector3& a, const Vector3& b, float radius) {
  return !IsFinite(a) || !IsFinite(b) || !(radius > 0 && std::isfinite(radius));
}

} // namespace

bool Suelo::SphereTest(const Vector3* prev, const Vector3* centre, float radius, Vector3* outPos,
                       Vector3* outContact, Vector3* outNormal) {
  BeginQuery();
  // A sphere without size or place touches nothing.
  if (BadSphere(*prev, *centre, radius)) return false;
  const Vector3 c = *centre;
  const bool firstWins = !outPos && !outContact && !outNormal;
  const SphereReach reach = PushOutReach(*prev, c, radius);
  Contact best;
  WalkQuads(alturas, reach.low, reach.high, reach.lo, reach.hi,
            [&](TriCache* e, CCollideMesh* mesh, TriColision* tri) {
              Vector3 point;
              if (!SphereTriTest(c, radius, e, mesh, &point)) return false;
              const float distance = Distance(point, c);
              if (distance < best.distance || !best.tri) best = {tri, point, distance};
              return firstWins;
            });
  if (!best.tri) return false;
  MarkTriHit(best.tri);
  Vector3 k;
  k.Sub(c, best.point);
  const float m = std::sqrt(k.LengthSq());
  const Vector3 dir = UnitOrSelf(k);
  if (outPos) *outPos = PointAlong(c, dir, radius - m + CollisionEpsilon);
  if (outContact) *outContact = best.point;
  if (outNormal) *outNormal = dir;
  return true;
}

bool Suelo::SphereTestSlide2D(const Vector3* prev, const Vector3* centre, float radius, Vector3* outPos,
                              Vector3* outContact, Vector3* outNormal) {
  BeginQuery();
  if (BadSphere(*prev, *centre, radius)) return false;
  const Vector3 c = *centre;
  const SphereReach reach = PushOutReach(*prev, c, radius);
  Contact best;
  float bestH = -1;
  WalkQuads(alturas, reach.low, reach.high, reach.lo, reach.hi,
            [&](TriCache* e, CCollideMesh* mesh, TriColision* tri) {
              Vector3 point, k;
              if (!SphereTriTest(c, radius, e, mesh, &point)) return false;
              const float m = Distance(point, c);
              const Vector3 nrm = UnitOrSelf(k.Sub(c, point));
              // Prefer the most horizontal push among the nearest contacts.
              const float h = 1 - nrm.y * nrm.y;
              if (m < best.distance + 0.01f * CollisionEpsilon && h > bestH) {
                best = {tri, point, m};
                bestH = h;
              }
              return false;
            });
  if (!best.tri) return false;
  MarkTriHit(best.tri);
  Vector3 k;
  const Vector3 nrm = UnitOrSelf(k.Sub(c, best.point));
  if (outPos) {
    if (bestH >= 0.01f) {
      const float e = (radius - best.distance + 0.25f * CollisionEpsilon) / bestH;
      *outPos = {c.x + e * nrm.x, c.y, c.z + e * nrm.z};
    } else {
      // A contact straight below or above gives no horizontal way out.
      *outPos = *prev;
    }
  }
  if (outContact) *outContact = best.point;
  if (outNormal) *outNormal = nrm;
  return true;
}

bool Suelo::SphereSweep(const Vector3* from, const Vector3* to, float radius, Vector3* outPos, Vector3* outPos2,
                        Vector3* outDir) {
  BeginQuery();
  // A point (radius 0) sweeps like a segment; a negative radius touches nothing.
  if (!IsFinite(*from) || !IsFinite(*to) || !(radius >= 0 && std::isfinite(radius))) return false;
  const Vector3 s0 = *from, s1 = *to;
  const bool firstWins = !outPos && !outPos2 && !outDir;
  Contact best;
  WalkSweptQuads(alturas, s0, s1, radius, std::min(s0.y, s1.y) - radius, std::max(s0.y, s1.y) + radius,
                 [&](TriCache* e, CCollideMesh* mesh, TriColision* tri) {
                   Vector3 out;
                   if (!SweepSphereTri(s0, s1, radius, e, mesh, &out)) return false;
                   const float distance = Distance(out, s0);
                   if (distance < best.distance || !best.tri) best = {tri, out, distance};
                   return firstWins;
                 });
  if (!best.tri) return false;
  MarkTriHit(best.tri);
  if (outPos) *outPos = best.point;
  if (outPos2) *outPos2 = best.point;
  if (outDir) {
    Vector3 d;
    *outDir = UnitOrSelf(d.Sub(s1, best.point));
  }
  return true;
}
