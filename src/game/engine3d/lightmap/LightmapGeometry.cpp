/*
 * Maps triangles onto the lightmap grid and back. calc_plano gives the plane, dominant_axis picks
 * the coordinate to drop, and point_to_texel and texel_to_point convert over the two that remain.
 * Points recovered this way can be tested with point_in_triangle and shaded with barycentric_at.
 * The functions share no state, but the axis passed to both conversions must be the same.
 */
#include "game/engine3d/lightmap/LightmapGeometry.h"

#include <cmath>

namespace {

float Coordinate(const Vector3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

} // namespace

bool point_in_triangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 e1, e2, n, d, k;
  // Only the signs of the products matter, so n is not normalised, and either winding works. The
  // triangle must have area.
  n.Cross(e1.Sub(b, a), e2.Sub(c, a));
  // Each edge turns towards the point the same way as the normal; a point
  // on an edge's line gives a zero product and passes that edge.
  if (Vector3::Dot(k.Cross(e1.Sub(b, a), d.Sub(p, a)), n) < 0) return false;
  if (Vector3::Dot(k.Cross(e1.Sub(c, b), d.Sub(p, b)), n) < 0) return false;
  return Vector3::Dot(k.Cross(e1.Sub(a, c), d.Sub(p, c)), n) >= 0;
}

bool calc_plano(Plane& out, const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 e1, e2, n;
  n.Cross(e1.Sub(b, a), e2.Sub(c, a));
  const float length = n.Length();
  // isfinite also refuses NaN corners; out is left untouched on failure.
  if (length == 0 || !std::isfinite(length)) return false;
  n.Scale(n, 1.0f / length);
  out = {n.x, n.y, n.z, -Vector3::Dot(n, a)};
  return true;
}

int dominant_axis(const Plane& p) {
  const float x = std::fabs(p.a), y = std::fabs(p.b), z = std::fabs(p.c);
  // Ties go to x, then y, so equal components always give the same axis.
  if (x >= y && x >= z) return 0;
  return y >= z ? 1 : 2;
}

bool same_normal(const Vector3& a, const Vector3& b) {
  constexpr float kApart = 0.0001f;
  return std::fabs(a.x - b.x) < kApart && std::fabs(a.y - b.y) < kApart && std::fabs(a.z - b.z) < kApart;
}

Vector3 texel_to_point(float u, float v, int axis, float s, const Plane& p) {
  // For the plane y = 5 (b 1, d -5), axis 1 and s 0.5, texel (10, 4) gives (20, 5, 8).
  const float a = u / s, b = v / s;
  switch (axis) {
  case 0: return {p.a != 0 ? -(p.b * a + p.c * b + p.d) / p.a : 0.0f, a, b};
  case 1: return {a, p.b != 0 ? -(p.a * a + p.c * b + p.d) / p.b : 0.0f, b};
  default: return {a, b, p.c != 0 ? -(p.a * a + p.b * b + p.d) / p.c : 0.0f};
  }
}

void point_to_texel(const Vector3& p, int axis, float s, float* u, float* v) {
  *u = s * Coordinate(p, axis == 0 ? 1 : 0);
  *v = s * Coordinate(p, axis == 2 ? 1 : 2);
}

bool barycentric_at(const BarycentricCorners& t, const Vector3& p, Vector3* normalOut, TexCoord* uvOut) {
  Vector3 e0, e1, e2;
  e0.Sub(t.v[1], t.v[0]);
  e1.Sub(t.v[2], t.v[0]);
  e2.Sub(p, t.v[0]);
  const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
  const float d20 = Vector3::Dot(e2, e0), d21 = Vector3::Dot(e2, e1);
  const float det = d00 * d11 - d01 * d01;
  if (det == 0.0f) return false;
  // Outside the triangle a weight turns negative and the values are extrapolated.
  const float w1 = (d11 * d20 - d01 * d21) / det, w2 = (d00 * d21 - d01 * d20) / det, w0 = 1.0f - w1 - w2;
  if (normalOut) {
    Vector3 n{w0 * t.n[0].x + w1 * t.n[1].x + w2 * t.n[2].x, w0 * t.n[0].y + w1 * t.n[1].y + w2 * t.n[2].y,
              w0 * t.n[0].z + w1 * t.n[1].z + w2 * t.n[2].z};
    // Blended unit normals come out shorter than 1; opposite ones can cancel, and the zero vector
    // is then returned as it is.
    const float length = n.Length();
    *normalOut = length > 0 ? n.Scale(n, 1.0f / length) : n;
  }
  if (uvOut && t.uv)
    *uvOut = {w0 * t.uv[0].u + w1 * t.uv[1].u + w2 * t.uv[2].u, w0 * t.uv[0].v + w1 * t.uv[1].v + w2 * t.uv[2].v};
  return true;
}
