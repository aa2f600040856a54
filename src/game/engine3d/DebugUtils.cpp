/*
 * Turns each debug shape into single lines and sends them to the renderer or to the sink, if one
 * is set. The public functions first set the frame through InFrame and then let the wire templates
 * or Line emit the lines, so the order of these two steps matters. Forms without a matrix use the
 * identity, which keeps them independent of the frame an earlier shape set. The sink is shared by
 * all shapes and stays until it is replaced.
 */
#include "game/engine3d/DebugUtils.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/global/Check.h"

namespace {

// Where the lines go: the renderer, or a sink that takes them instead (the
// frame transform is then the sink's own business).
DebugLineSink g_sink = nullptr;

void Line(const Vector3& from, const Vector3& to, D3DCOLOR color) {
  if (g_sink)
    g_sink(from, to, color);
  else
    DebugLine3D(from, to, color);
}

// With a sink set the matrix is not applied at all, so the sink receives points in the shape's own
// coordinates.
void InFrame(const Matrix4& m) {
  if (!g_sink) SetDebugTransform(m, true);
}

void Sphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal) {
  if (radius <= 0) return;
  // Comes before the checks so that they cover the copied count too: 8 and 0 draw as 8 by 8, while
  // a vertical count at or above the limit fails when horizontal is 0.
  if (horizontal == 0) horizontal = vertical;
  CheckText(vertical > 1, "divV > 1");
  CheckText(horizontal > 1, "divH > 1");
  CheckText(horizontal < MAX_DIVY_ESFERA, "nEcu < MAX_DIVY_ESFERA");
  static const D3DCOLOR kAxes[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  wire::Sphere(Line, centre, radius, color, vertical, horizontal, kAxes);
}

} // namespace

void SetDebugLineSink(DebugLineSink sink) { g_sink = sink; }

void DebugLine(const Vector3& from, const Vector3& to, D3DCOLOR color) {
  InFrame(kIdentityMatrix);
  Line(from, to, color);
}

void DebugTriangle(const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color) {
  DebugTriangleM(kIdentityMatrix, a, b, c, color);
}

void DebugTriangleM(const Matrix4& m, const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color) {
  InFrame(m);
  wire::Triangle(Line, a, b, c, color);
}

void DebugAxesM(const Matrix4& m, const Vector3& point, float h) {
  InFrame(m);
  wire::Axes(Line, point, h, 0xFF0000, 0x00FF00, 0x0000FF);
}

void DebugBox(const Vector3& min, const Vector3& max, D3DCOLOR color) { DebugBoxM(kIdentityMatrix, min, max, color); }

void DebugBoxM(const Matrix4& m, const Vector3& min, const Vector3& max, D3DCOLOR color) {
  InFrame(m);
  wire::Box(Line, min, max, color);
}

void DebugSphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal) {
  DebugSphereM(kIdentityMatrix, centre, radius, color, vertical, horizontal);
}

void DebugSphereM(const Matrix4& m, const Vector3& centre, float radius, D3DCOLOR color, int vertical,
                  int horizontal) {
  InFrame(m);
  Sphere(centre, radius, color, vertical, horizontal);
}
