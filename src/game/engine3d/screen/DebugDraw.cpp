/*
 * Breaks wire shapes into single lines and hands each to a WireLine function, so the same geometry
 * can go straight to the renderer or into a gathered list. The debug_ shape functions first set
 * the world transform, to the identity or to the caller's matrix, then draw through RendererLine;
 * none of them puts the previous transform back. The line list instead collects vertices until its
 * Draw sends them in one call. Window text is separate and goes to a position that the two
 * gdi_printf functions share.
 */
#include "game/engine3d/screen/DebugDraw.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/WindowUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <numbers>
#include <vector>

namespace wire {

void Triangle(WireLine line, const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color) {
  line(a, b, color);
  line(b, c, color);
  line(c, a, color);
}

void Axes(WireLine line, const Vector3& p, float h, D3DCOLOR x, D3DCOLOR y, D3DCOLOR z) {
  line({p.x - h, p.y, p.z}, {p.x + h, p.y, p.z}, x);
  line({p.x, p.y - h, p.z}, {p.x, p.y + h, p.z}, y);
  line({p.x, p.y, p.z - h}, {p.x, p.y, p.z + h}, z);
}

void Box(WireLine line, const Vector3& a, const Vector3& b, D3DCOLOR color) {
  // Corners 0 to 3 go round the face at a.z and 4 to 7 round the face at b.z in the same order, so
  // c[i] and c[i + 4] are always joined by an edge.
  const Vector3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                        {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
  // Each turn draws one edge of either face and the edge between them, 12 lines in all; % 4 leads
  // corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) {
    line(c[i], c[(i + 1) % 4], color);
    line(c[i + 4], c[(i + 1) % 4 + 4], color);
    line(c[i], c[i + 4], color);
  }
}

// Works meridian by meridian round the Y axis, joining each point to the one above it and to its
// neighbour on the meridian before. It draws vertical * (2 * horizontal - 1) lines besides the
// axes: 4 by 4 divisions give 28.
void Sphere(WireLine line, const Vector3& c, float r, D3DCOLOR color, int vertical, int horizontal,
            const D3DCOLOR axes[3]) {
  Axes(line, c, r, axes[0], axes[1], axes[2]);
  const float b = std::numbers::pi_v<float> / float(horizontal);
  Vector3 previous[MAX_DIVY_ESFERA + 1], current[MAX_DIVY_ESFERA + 1];
  // The meridian at angle 0 is only computed here, as neighbours for the first turn. It gets drawn
  // when j reaches vertical and the angle comes back to a full circle.
  for (int i = 0; i <= horizontal; ++i)
    previous[i] = {c.x + r * std::sin(i * b), c.y + r * std::cos(i * b), c.z};
  const Vector3 top = previous[0], bottom = previous[horizontal];
  for (int j = 1; j <= vertical; ++j) {
    const float a = float(j) * 2.0f * std::numbers::pi_v<float> / float(vertical);
    for (int i = 1; i < horizontal; ++i) {
      const float s = r * std::sin(i * b);
      const Vector3 q{c.x + s * std::cos(a), c.y + r * std::cos(i * b), c.z - s * std::sin(a)};
      // current[0] is never filled, since all meridians share the pole; the first point must
      // therefore join to top.
      line(q, i == 1 ? top : current[i - 1], color);
      line(q, previous[i], color);
      current[i] = q;
    }
    line(current[horizontal - 1], bottom, color);
    // Only the inner points move on; the poles are kept in top and bottom.
    std::copy(current + 1, current + horizontal, previous + 1);
  }
}

void Cone(WireLine line, float aperture, float length) {
  // The aperture is the full angle in radians and the length runs along the side, not down the
  // axis: an aperture of pi / 2 and length 10 give a rim of radius 7.07 at y = -7.07.
  const float r = length * std::sin(aperture / 2), y = -length * std::cos(aperture / 2);
  const Vector3 apex{0, 0, 0};
  for (const Vector3& rim : {Vector3{-r, y, 0}, Vector3{r, y, 0}, Vector3{0, y, r}, Vector3{0, y, -r}})
    line(apex, rim, 0xC0C0C0);
  // The rim is a circle of 16 chords, each from step k to step k + 1.
  for (int k = 0; k < 16; ++k) {
    const float t0 = 2.0f * std::numbers::pi_v<float> * k / 16, t1 = 2.0f * std::numbers::pi_v<float> * (k + 1) / 16;
    line({r * std::cos(t0), y, r * std::sin(t0)}, {r * std::cos(t1), y, r * std::sin(t1)}, 0x808080);
  }
}

} // namespace wire

namespace {

void RendererLine(const Vector3& from, const Vector3& to, D3DCOLOR color) { RenderLine3D(from, to, color); }

void InFrame(const Matrix4& m) { RenderSetWorld(m, false); }
// Needed before each plain shape, because an earlier "_m" call may have left its own matrix as the
// world transform.
void InWorld() { RenderSetWorld(kIdentityMatrix, false); }

void CheckedSphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal) {
  if (radius <= 0) return;
  // Replaced before the checks, so the copied value must pass them too: 32 vertical divisions with
  // -1 fail the last one, as 31 is the most that horizontal may be.
  if (horizontal == -1) horizontal = vertical;
  RenderCheck(vertical > 1, "divV > 1");
  RenderCheck(horizontal > 1, "divH > 1");
  RenderCheck(horizontal < MAX_DIVY_ESFERA, "nEcu < MAX_DIVY_ESFERA");
  static const D3DCOLOR kAxes[3] = {0x640000, 0x640000, 0x640000};
  wire::Sphere(RendererLine, centre, radius, color, vertical, horizontal, kAxes);
}

// Position of the last text call. Printing does not advance it; only the gdi_printf functions
// change it.
int gGdiX = 0, gGdiY = 0;

void GdiPrint(const char* format, va_list args) {
  char text[1024];
  vbprintf(text, sizeof text, format, args);
  gdi_text_out(gGdiX, gGdiY, text);
}

} // namespace

namespace debug_line_list {

namespace {
// Holds two vertices for each line, one after the other, which is why Draw halves the size to get
// the line count.
std::vector<LineVertex3D>& Gathered() {
  static std::vector<LineVertex3D> lines;
  return lines;
}
} // namespace

void Add(const Vector3& from, const Vector3& to, D3DCOLOR color) {
  Gathered().push_back({from.x, from.y, from.z, color});
  Gathered().push_back({to.x, to.y, to.z, color});
}

void Draw() {
  std::vector<LineVertex3D>& lines = Gathered();
  if (lines.empty()) return;
  InWorld();
  RenderLines3D(lines.data(), int(lines.size() / 2));
  // Without this the same lines would be drawn again next time. The vector keeps its capacity, so
  // later batches of that size need no new allocation.
  lines.clear();
}

} // namespace debug_line_list

void debug_line(const Vector3& from, const Vector3& to, D3DCOLOR color) {
  InWorld();
  RendererLine(from, to, color);
}

void debug_line_m(const Matrix4& m, const Vector3& from, const Vector3& to, D3DCOLOR color) {
  InFrame(m);
  RendererLine(from, to, color);
}

void debug_triangle(const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color) {
  InWorld();
  wire::Triangle(RendererLine, a, b, c, color);
}

void debug_cross(const Vector3& point, float h, D3DCOLOR color) {
  InWorld();
  wire::Axes(RendererLine, point, h, color, color, color);
}

void debug_cross_m(const Matrix4& m, const Vector3& point, float h, D3DCOLOR color) {
  InFrame(m);
  wire::Axes(RendererLine, point, h, color, color, color);
}

void debug_axes_m(const Matrix4& m, const Vector3& point, float h) {
  InFrame(m);
  wire::Axes(RendererLine, point, h, 0x800000, 0x008000, 0x000080);
}

void debug_box(const Vector3& min, const Vector3& max, D3DCOLOR color) {
  InWorld();
  wire::Box(RendererLine, min, max, color);
}

// The corners are in the matrix's frame, so the box turns and scales with it and need not lie
// along the world axes.
void debug_box_m(const Matrix4& m, const Vector3& min, const Vector3& max, D3DCOLOR color) {
  InFrame(m);
  wire::Box(RendererLine, min, max, color);
}

void debug_sphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal) {
  InWorld();
  CheckedSphere(centre, radius, color, vertical, horizontal);
}

void debug_sphere_m(const Matrix4& m, const Vector3& centre, float radius, D3DCOLOR color, int vertical,
                    int horizontal) {
  InFrame(m);
  CheckedSphere(centre, radius, color, vertical, horizontal);
}

void debug_cone_m(const Matrix4& m, float aperture, float length) {
  InFrame(m);
  wire::Cone(RendererLine, aperture, length);
}

D3DCOLOR color_to_argb(const float rgba[4]) {
  // Limiting each component to a byte keeps it from spilling into its neighbours once shifted: {1,
  // 0.5, 0, 1} gives 0xFFFF8000, with 127.5 rounded to 128.
  auto byte = [](float v) { return D3DCOLOR(std::clamp(std::nearbyint(v * 255.0f), 0.0f, 255.0f)); };
  return byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
}

void gdi_printf_at(int x, int y, const char* format, ...) {
  gGdiX = x;
  gGdiY = y;
  // The position is stored first, so a null format moves it without printing, and gdi_printf_rel
  // can go on from there.
  if (!format) return;
  va_list args;
  va_start(args, format);
  GdiPrint(format, args);
  va_end(args);
}

// Moves add up over calls: after a text at (10, 20), two calls with (0, 15) print at y = 35 and y
// = 50.
void gdi_printf_rel(int dx, int dy, const char* format, ...) {
  gGdiX += dx;
  gGdiY += dy;
  if (!format) return;
  va_list args;
  va_start(args, format);
  GdiPrint(format, args);
  va_end(args);
}
