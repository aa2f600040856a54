#pragma once

// Debug drawing: wire shapes in the 3D scene (lines, triangles, crosses,
// axes, boxes, spheres, a spotlight cone), colour conversion, and text
// written straight onto the window. The wire geometry is shared with the
// game's own family (DebugUtils.h), which draws through other calls.

#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

// A sphere has at most this many divisions less one around its half circle.
constexpr int MAX_DIVY_ESFERA = 32;

// Where the lines of a wire shape go, one call a line.
using WireLine = void (*)(const Vector3& from, const Vector3& to, D3DCOLOR color);

namespace wire {
void Triangle(WireLine line, const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color);
// Three lines through the point along X, Y and Z, each 2h long.
void Axes(WireLine line, const Vector3& point, float h, D3DCOLOR x, D3DCOLOR y, D3DCOLOR z);
void Box(WireLine line, const Vector3& min, const Vector3& max, D3DCOLOR color);
// Axes of the radius in the three colours, then meridians and parallels;
// the divisions must have been checked (vertical > 1, 1 < horizontal < 32).
void Sphere(WireLine line, const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal,
            const D3DCOLOR axes[3]);
// Apex at the origin pointing along -Y.
void Cone(WireLine line, float aperture, float length);
} // namespace wire

// The renderer's family: plain forms in the identity frame, "_m" forms in
// the given matrix's frame (set as the world transform first).
void debug_line(const Vector3& from, const Vector3& to, D3DCOLOR color);
void debug_line_m(const Matrix4& m, const Vector3& from, const Vector3& to, D3DCOLOR color);
void debug_triangle(const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color);
void debug_cross(const Vector3& point, float h, D3DCOLOR color);
void debug_cross_m(const Matrix4& m, const Vector3& point, float h, D3DCOLOR color);
void debug_axes_m(const Matrix4& m, const Vector3& point, float h);
void debug_box(const Vector3& min, const Vector3& max, D3DCOLOR color);
void debug_box_m(const Matrix4& m, const Vector3& min, const Vector3& max, D3DCOLOR color);
// Horizontal divisions -1 take the vertical ones.
void debug_sphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal);
void debug_sphere_m(const Matrix4& m, const Vector3& centre, float radius, D3DCOLOR color, int vertical,
                    int horizontal);
void debug_cone_m(const Matrix4& m, float aperture, float length);

// Lines in the identity frame gathered and drawn in one call, for shapes by
// the thousand (the debug point list).
namespace debug_line_list {
// A WireLine: gathers the line.
void Add(const Vector3& from, const Vector3& to, D3DCOLOR color);
// Draws what was gathered and empties the list.
void Draw();
} // namespace debug_line_list

// Red, green, blue, alpha in 0..1 to 0xAARRGGBB (x 255, nearest, halves to
// even, limited to 0..255).
D3DCOLOR color_to_argb(const float rgba[4]);

// Text on the window at a kept position.
void gdi_printf_at(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void gdi_printf_rel(int dx, int dy, const char* format, ...) __attribute__((format(printf, 3, 4)));
