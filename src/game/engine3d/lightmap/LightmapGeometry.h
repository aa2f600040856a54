#pragma once

// The lightmap grid on a triangle's plane: texels are squares of 1/s world
// units on the two axes other than the plane's dominant one, and points of
// the plane are found from texel coordinates by solving its equation.

#include "game/engine3d/render/ListaVert.h"
#include "game/global/Maths3D.h"

#include <cmath>

// Inside the triangle or on its boundary.
bool point_in_triangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
// The plane of three corners (unit normal, offset -(n . a)); false for a
// zero normal.
bool calc_plano(Plane& out, const Vector3& a, const Vector3& b, const Vector3& c);
// The normal's dominant axis: 0 x, 1 y, 2 z.
int dominant_axis(const Plane& plane);
// Whether two normals differ by less than 0.0001 in every component: the
// corners of a smooth edge, or triangles of one flat surface.
bool same_normal(const Vector3& a, const Vector3& b);
// The point of the plane whose coordinates on the two axes other than
// `axis` are u/s and v/s; the axis coordinate is solved from the plane
// (0 when the plane's normal has no part along it).
Vector3 texel_to_point(float u, float v, int axis, float s, const Plane& plane);
// The texel coordinates of a point: s times its two other coordinates.
void point_to_texel(const Vector3& p, int axis, float s, float* u, float* v);

// The texel span [first, last] of a coordinate range, with half a texel
// of border: floor(min - 0.5) to floor(max + 0.5).
inline int TexelFirst(float min) { return static_cast<int>(std::floor(min - 0.5f)); }
inline int TexelLast(float max) { return static_cast<int>(std::floor(max + 0.5f)); }

// Barycentric interpolation over a triangle at a point of its plane.
struct BarycentricCorners {
  const Vector3* v;        // three corners
  const Vector3* n;        // three corner normals
  const TexCoord* uv;      // three texture coordinates (or null)
};
// The unit normal at the point and, with `uvOut`, its texture coordinates;
// false when the triangle has no area.
bool barycentric_at(const BarycentricCorners& tri, const Vector3& p, Vector3* normalOut, TexCoord* uvOut);
