#pragma once

// Small tests shared by the floor's line, sphere and box queries.

#include "game/global/Maths3D.h"

// Signed distance of a point from a plane (a, b, c unit normal).
inline float PlaneDistance(const Plane& plane, const Vector3& p) {
  return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// Whether a point of a triangle's plane lies inside the triangle with corners
// a, b, c (either winding, edges included). A point on the line of the first
// edge counts only when the other two cross products do not point apart.
inline bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 k1, k2, k3, d, e;
  k1.Cross(d.Sub(p, a), e.Sub(b, a));
  k2.Cross(d.Sub(p, b), e.Sub(c, b));
  k3.Cross(d.Sub(p, c), e.Sub(a, c));
  const float k12 = Vector3::Dot(k1, k2);
  if (!(k12 >= 0 && Vector3::Dot(k1, k3) >= 0)) return false;
  if (k12 == 0 && k1.x == 0 && k1.y == 0 && k1.z == 0) return Vector3::Dot(k2, k3) >= 0;
  return true;
}

// The point at parameter t of the segment from `from` along `delta`.
inline Vector3 PointAlong(const Vector3& from, const Vector3& delta, float t) {
  return {from.x + delta.x * t, from.y + delta.y * t, from.z + delta.z * t};
}

// Whether the segment from `from` to `to` (`delta` = to - from) crosses a
// triangle before the parameter `before`: its ends on either side of the
// plane (one distance negative) and the crossing point inside. `outT`
// receives the crossing's parameter.
inline bool SegmentCrossesTriangle(const Vector3& from, const Vector3& to, const Vector3& delta, const Plane& plane,
                                   const Vector3& a, const Vector3& b, const Vector3& c, float* outT,
                                   float before = 3.4028235e38f) {
  const float dFrom = PlaneDistance(plane, from), dTo = PlaneDistance(plane, to);
  if ((dFrom < 0) == (dTo < 0)) return false;
  const float t = dFrom / (dFrom - dTo);
  if (!(t < before) || !PointInTriangle(PointAlong(from, delta, t), a, b, c)) return false;
  *outT = t;
  return true;
}
