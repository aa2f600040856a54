// Axis-aligned boxes against collision triangles: the triangle-box overlap
// test, and the floor's test of a box against the triangles of the quads it
// covers.
#include "game/engine3d/collision/CheckBBox.h"

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"

namespace {

// Six bits: beyond max.x, below min.x, beyond max.y, below min.y, beyond
// max.z, below min.z.
unsigned Outcode(const Vector3& p, const Vector3& min, const Vector3& max) {
  // Zero means inside or on a face, since the comparisons are strict. For a box from 0 to 10 on
  // each axis, the point (12, 5, -1) gives 0x1 | 0x20 = 0x21.
  return (p.x > max.x ? 0x1u : 0u) | (p.x < min.x ? 0x2u : 0u) | (p.y > max.y ? 0x4u : 0u) |
         (p.y < min.y ? 0x8u : 0u) | (p.z > max.z ? 0x10u : 0u) | (p.z < min.z ? 0x20u : 0u);
}

float Component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Whether the edge a-b meets the box: for every face whose plane separates
// its ends, the crossing point lies within the box (with a tolerance).
bool EdgeMeetsBox(const Vector3& a, const Vector3& b, unsigned codeA, unsigned codeB, const Vector3& min,
                  const Vector3& max) {
  // Bits that differ mark the face planes with the ends on different sides, which also keeps the
  // divisor below from being zero.
  const unsigned differ = codeA ^ codeB;
  // The crossing lies on a face by construction, so without this margin the strict comparisons
  // below would refuse even an exactly computed point.
  const float tol = CollisionEpsilon * 0.1f;
  for (int bit = 0; bit < 6; ++bit) {
    if (!(differ & (1u << bit))) continue;
    // Bits come in pairs per axis, max first: bit 3 gives axis 1 and, being odd, min.y.
    const int axis = bit / 2;
    const float bound = Component((bit & 1) ? min : max, axis);
    const float sa = Component(a, axis);
    const float t = (sa - bound) / (sa - Component(b, axis));
    const Vector3 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    if (min.x - tol < p.x && p.x < max.x + tol && min.y - tol < p.y && p.y < max.y + tol && min.z - tol < p.z &&
        p.z < max.z + tol)
      return true;
  }
  return false;
}

} // namespace

bool TriangleBoxOverlap(const Vector3& boxMin, const Vector3& boxMax, const TriCache& triangle, const Vector3* vertices) {
  const Vector3& a = vertices[triangle.v[0]];
  const Vector3& b = vertices[triangle.v[1]];
  const Vector3& c = vertices[triangle.v[2]];
  const unsigned ca = Outcode(a, boxMin, boxMax), cb = Outcode(b, boxMin, boxMax), cc = Outcode(c, boxMin, boxMax);
  // A bit common to all three corners puts the whole triangle beyond one face.
  if (ca & cb & cc) return false;
  // A corner with code 0 is in the box or on its surface, so touching counts as overlap.
  if (!ca || !cb || !cc) return true;
  if (EdgeMeetsBox(c, a, cc, ca, boxMin, boxMax) || EdgeMeetsBox(a, b, ca, cb, boxMin, boxMax) ||
      EdgeMeetsBox(b, c, cb, cc, boxMin, boxMax))
    return true;
  // A plane that cuts the box separates the ends of a body diagonal.
  const Vector3 diagonals[4][2] = {
      {{boxMin.x, boxMin.y, boxMin.z}, {boxMax.x, boxMax.y, boxMax.z}},
      {{boxMax.x, boxMin.y, boxMin.z}, {boxMin.x, boxMax.y, boxMax.z}},
      {{boxMax.x, boxMax.y, boxMin.z}, {boxMin.x, boxMin.y, boxMax.z}},
      {{boxMin.x, boxMax.y, boxMin.z}, {boxMax.x, boxMin.y, boxMax.z}},
  };
  // What remains is a triangle whose interior the box pokes through, with its corners and edges
  // all outside.
  for (const auto& d : diagonals) {
    const float d1 = PlaneDistance(triangle.plane, d[0]), d2 = PlaneDistance(triangle.plane, d[1]);
    // Ends on the same side give no crossing, and skipping them also keeps d1 - d2 from being
    // zero. With d1 = -1 and d2 = 3 the crossing lies at 0.25 of the diagonal.
    if ((d1 < 0) == (d2 < 0)) continue;
    Vector3 delta;
    delta.Sub(d[1], d[0]);
    if (PointInTriangle(PointAlong(d[0], delta, d1 / (d1 - d2)), a, b, c)) return true;
  }
  return false;
}

bool Suelo::CheckBBox(const CollisionBoxQuery* query) {
  if (!query) eng_assert_fail("colis", __FILE__, __LINE__);
  // Lets through only 1 and 2: a 0 becomes -1, which wraps to a huge unsigned value.
  if (static_cast<unsigned>(query->usar_minmax - 1) >= 2u)
    eng_assert_fail("(dword)(colis->usar_minmax-1) < 2", __FILE__, __LINE__);
  const bool first = query->usar_minmax == 1;
  Vector3 min, max;
  min.Add(query->position, first ? query->minimum : query->minimum2);
  max.Add(query->position, first ? query->maximum : query->maximum2);
  const CollisionCellRange rx = CollisionCellRange::Of(min.x, max.x, alturas.Min.x, alturas.InvX, alturas.NumX);
  const CollisionCellRange rz = CollisionCellRange::Of(min.z, max.z, alturas.Min.z, alturas.InvZ, alturas.NumZ);
  if (rx.first > rx.last || rz.first > rz.last) return false;
  // A triangle can be listed in several of the visited quads; the new query stamp lets the visits
  // below skip those already tested.
  BeginQuery();
  if (query->calc_respuesta) CheckFailed("!colis->calc_respuesta", __FILE__, __TIMESTAMP__, __LINE__);
  for (int z = rz.first; z <= rz.last; ++z)
    for (int x = rx.first; x <= rx.last; ++x)
      for (CuadColision* l = alturas.GetCuad(x, z); l; l = l->Next) {
        CCollideMesh* mesh = l->Mesh;
        if (mesh->Flags & TRI_ALT_NO_COLISIONES) continue;
        if (!(min.y <= max.y)) CheckFailed("miny <= maxy", __FILE__, __TIMESTAMP__, __LINE__);
        // Strict comparisons keep a quad whose height range only touches the box.
        if (max.y < l->MinY || min.y > l->MaxY) continue;
        // Answering false moves on to the next triangle; the first overlap ends the search over
        // all cells.
        if (VisitUntestedTris(l, 0, [&](TriCache* e, int) {
              return !(e->flags & TRI_ALT_NO_COLISIONES) && TriangleBoxOverlap(min, max, *e, mesh->Vert.p);
            }))
          return true;
      }
  return false;
}
