// The geometry of spheres against triangles, planes and edges.
#include "game/engine3d/collision/CollisionSphere.h"

#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineAssert.h"

#include <algorithm>
#include <cmath>

namespace {

struct Corners {
  const Vector3& p0;
  const Vector3& p1;
  const Vector3& p2;
};

// The corners are references into the mesh's vertex array, so they last only while that array
// stays in place, and `e` must be an entry of this same mesh.
Corners CornersOf(const TriCache* e, const CCollideMesh* mesh) {
  return {mesh->Vert.p[e->v[0]], mesh->Vert.p[e->v[1]], mesh->Vert.p[e->v[2]]};
}

Vector3 ProjectOnPlane(const Vector3& p, const Plane& plane, float distance) {
  return {p.x - plane.a * distance, p.y - plane.b * distance, p.z - plane.c * distance};
}

// Whether a point lies within `radius` of one of the triangle's edges.
bool NearAnEdge(const Vector3& p, const Corners& c, float radius) {
  const float r2 = radius * radius;
  return SegmentPointDist2(c.p0, c.p1, p, nullptr) < r2 || SegmentPointDist2(c.p1, c.p2, p, nullptr) < r2 ||
         SegmentPointDist2(c.p2, c.p0, p, nullptr) < r2;
}

} // namespace

float SegmentPointDist2(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* outClosest) {
  Vector3 u, ap, closest, d;
  u.Sub(b, a);
  ap.Sub(p, a);
  const float length2 = u.LengthSq();
  // A zero-length edge gets o = 0 and so never divides by length2. With a = (0,0,0), b = (4,0,0)
  // and p = (1,3,0), o is 4 of 16, the closest point is (1,0,0) and the result is 9.
  const float o = length2 == 0 ? 0 : Vector3::Dot(u, ap);
  if (o <= 0)
    closest = a;
  else if (o <= length2)
    closest = PointAlong(a, u, o / length2);
  else
    closest = b;
  if (outClosest) *outClosest = closest;
  return d.Sub(p, closest).LengthSq();
}

bool SphereTriTest(const Vector3& centre, float radius, const TriCache* entry, const CCollideMesh* mesh,
                   Vector3* outPoint) {
  if (!(entry && mesh && outPoint)) eng_assert_fail("tri && mesh && res", __FILE__, __LINE__);
  const float h = PlaneDistance(entry->plane, centre);
  if (h * h >= radius * radius) return false;
  const Corners c = CornersOf(entry, mesh);
  const Vector3 q = ProjectOnPlane(centre, entry->plane, h);
  if (PointInTriangle(q, c.p0, c.p1, c.p2)) {
    *outPoint = q;
    return true;
  }
  Vector3 q01, q12, q20;
  const float e01 = SegmentPointDist2(c.p0, c.p1, centre, &q01);
  const float e12 = SegmentPointDist2(c.p1, c.p2, centre, &q12);
  const float e20 = SegmentPointDist2(c.p2, c.p0, centre, &q20);
  float best = e12;
  const Vector3* point = &q12;
  if (e01 < e12) {
    best = e01;
    point = &q01;
  }
  if (e20 < best) {
    best = e20;
    point = &q20;
  }
  if (!(best < radius * radius)) return false;
  *outPoint = *point;
  return true;
}

// Solves for the time when the centre is one radius from the edge's line, then falls back to the
// end A. A miss leaves `inOutT` alone, which SweepSphereTri relies on.
bool SweepSphereEdge(const Vector3& a, const Vector3& b, const Vector3& s0, const Vector3& s1, float radius,
                     float* inOutT) {
  if (!inOutT) eng_assert_fail("T", __FILE__, __LINE__);
  Vector3 d, u, w;
  d.Sub(s1, s0);
  u.Sub(b, a);
  w.Sub(s0, a);
  const float dd = d.LengthSq(), uu = u.LengthSq(), du = Vector3::Dot(d, u);
  const float wd = Vector3::Dot(w, d), wu = Vector3::Dot(w, u), ww = w.LengthSq();
  const float r2 = radius * radius;
  const float m = dd * uu - du * du;
  if (std::fabs(m) >= 0.0001f) {
    // The infinite cylinder of the radius about the edge's line.
    const float q = 2 * (wd * uu - wu * du);
    // For a = (0,0,0), b = (4,0,0), s0 = (2,5,0), s1 = (2,0,0) and radius 1: m = 400, q = -800 and
    // disc = 25600, so t = 0.8, where the centre is at height 1.
    const float disc = q * q - 4 * m * ((ww - r2) * uu - wu * wu);
    // The sphere about A lies inside the cylinder, so a path that misses the cylinder misses it
    // too.
    if (disc < 0) return false;
    const float root = std::sqrt(disc);
    const float t = std::min((root - q) / (2 * m), (-q - root) / (2 * m));
    if (t >= 0 && t <= 1) {
      const float s = Vector3::Dot(PointAlong(w, d, t), u) / uu;
      if (s >= 0 && s <= 1) {
        *inOutT = t;
        return true;
      }
    }
  }
  // The sphere about the edge's first end.
  if (dd < 0.0001f) return false;
  // Testing A alone is enough for a triangle: SweepSphereTri passes the edges as a ring, so each
  // corner is A once.
  const float disc = 4 * wd * wd - 4 * dd * (ww - r2);
  if (disc < 0) return false;
  const float root = std::sqrt(disc);
  const float t = std::min((root - 2 * wd) / (2 * dd), (-2 * wd - root) / (2 * dd));
  if (!(t >= 0 && t <= 1)) return false;
  *inOutT = t;
  return true;
}

bool SweepSpherePlane(const Vector3& s0, const Vector3& s1, float radius, const Plane& plane, float* outT) {
  if (!outT) eng_assert_fail("T", __FILE__, __LINE__);
  const float h = PlaneDistance(plane, s0), f = PlaneDistance(plane, s1);
  // A miss needs both ends clear on the same side; a fast sphere that jumps right through the
  // plane still counts.
  if (std::fabs(h) >= radius && std::fabs(f) >= radius && (h < 0) == (f < 0)) return false;
  // Nearly equal distances would blow up the division. With h = 5, f = -5 and radius 1 the time is
  // 4 / 10 = 0.4.
  if (std::fabs(h - f) < CollisionEpsilon)
    *outT = 0;
  else
    *outT = h >= 0 ? (h - radius) / (h - f) : (h + radius) / (h - f);
  return true;
}

bool SweepSphereTri(const Vector3& s0, const Vector3& s1, float radius, const TriCache* entry, const CCollideMesh* mesh,
                    Vector3* outPos) {
  if (!outPos) eng_assert_fail("res", __FILE__, __LINE__);
  const Plane& plane = entry->plane;
  float t;
  if (!SweepSpherePlane(s0, s1, radius, plane, &t)) return false;
  const float h = PlaneDistance(plane, s0), f = PlaneDistance(plane, s1);
  const Corners c = CornersOf(entry, mesh);
  Vector3 d;
  d.Sub(s1, s0);
  if (std::fabs(h) < radius) {
    // Starting against the plane: a sphere that moves away is let go.
    if (PointInTriangle(ProjectOnPlane(s0, plane, h), c.p0, c.p1, c.p2)) {
      // From h = 0.5, an end at f = 0.2 heads for the plane and the sphere stays at s0, while f =
      // 0.9 leads away and it gets s1; both report contact.
      const bool staying = h < 0 ? f >= h : f <= h;
      *outPos = staying ? s0 : s1;
      return true;
    }
    if (NearAnEdge(s0, c, radius)) {
      *outPos = s0;
      return true;
    }
  } else {
    if (!(t >= 0.0f && t <= 1.0f)) eng_assert_fail("t >= 0.0 && t <= 1.0", __FILE__, __LINE__);
    const Vector3 touch = PointAlong(s0, d, t);
    if (PointInTriangle(ProjectOnPlane(touch, plane, PlaneDistance(plane, touch)), c.p0, c.p1, c.p2)) {
      // Stop one epsilon short of the face.
      float stop = t;
      // The larger radius gives an earlier time, which turns negative when the start is less than
      // an epsilon clear, hence the clamp.
      SweepSpherePlane(s0, s1, radius + CollisionEpsilon, plane, &stop);
      *outPos = PointAlong(s0, d, std::clamp(stop, 0.0f, 1.0f));
      return true;
    }
  }
  // A path this short has no usable direction to back off along, so it goes to the edge check at
  // the end.
  if (d.LengthSq() >= CollisionEpsilon * CollisionEpsilon && d.LengthSq() > 0) {
    // 100 stands for no contact: real times are at most 1, and a miss leaves the preset.
    float t01 = 100, t12 = 100, t20 = 100;
    SweepSphereEdge(c.p0, c.p1, s0, s1, radius, &t01);
    SweepSphereEdge(c.p1, c.p2, s0, s1, radius, &t12);
    SweepSphereEdge(c.p2, c.p0, s0, s1, radius, &t20);
    const float first = std::min({t01, t12, t20});
    if (!(first >= 0)) eng_assert_fail("t >= 0", __FILE__, __LINE__);
    if (first > 1) return false;
    // Back off one epsilon towards the start.
    Vector3 back;
    back.Scale(d, -1.0f / std::sqrt(d.LengthSq()) * CollisionEpsilon);
    *outPos = PointAlong(s0, d, first);
    outPos->AddTo(back);
    return true;
  }
  if (!NearAnEdge(s1, c, radius)) return false;
  *outPos = s0;
  return true;
}
