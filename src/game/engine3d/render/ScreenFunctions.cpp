/*
 * Converts between the 3D scene and the game's 2D screen units, and forwards viewport, clear,
 * debug-line, timer and wildcard calls to the renderer and utilities. Projected points come out in
 * the adjustable virtual screen size, while the viewport and clear functions divide by a fixed 640
 * x 480.
 */
#include "game/engine3d/render/ScreenFunctions.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"

#include <algorithm>
#include <cmath>

GVarInt gvTimerFreqMult("TimerFreqMult", GVF_CMDLINE, 1, "Timer frequency multiplier (def. 1, disable QPF=0)");

namespace {

float g_virtualWidth = 800, g_virtualHeight = 600;

// The point through the current view and projection, as homogeneous x, y, w.
void ProjectHomogeneous(const Vector3& point, float& x, float& y, float& w) {
  Check(_pd3dDevice);
  Matrix4 viewProjection;
  viewProjection.Multiply(RenderGetView(), RenderGetProjection());
  float z;
  viewProjection.TransformPointParts(point, &x, &y, &z, &w);
}

// Maps -1..1 to the virtual screen with y turned downwards: at 800 x 600, (0, 0) gives (400, 300)
// and (1, 1) gives (800, 0).
void ToVirtualScreen(float x, float y, float* screen) {
  if (!screen) return;
  screen[0] = (x + 1.0f) * g_virtualWidth * 0.5f;
  screen[1] = (1.0f - y) * g_virtualHeight * 0.5f;
}

} // namespace

void SetVirtualScreen(float width, float height) {
  g_virtualWidth = width;
  g_virtualHeight = height;
}

void GetVirtualScreen(float& width, float& height) {
  width = g_virtualWidth;
  height = g_virtualHeight;
}

bool WorldToScreen(const Vector3& point, float* screen, float* depth) {
  float x, y, w;
  ProjectHomogeneous(point, x, y, w);
  // The strict comparison also rejects points behind the viewer, where w is not positive. Depth z
  // is not tested.
  bool visible = std::fabs(x) < w && std::fabs(y) < w;
  if (visible) {
    x /= w;
    y /= w;
    if (depth) *depth = 1.0f / w;
  } else if (std::fabs(x) + std::fabs(y) == 0.0f) {
    x = 0.0f;
    y = 1.0f;
  } else {
    // Dividing by the larger coordinate instead of w puts the point on the edge without mirroring
    // it when w is negative. For x 4, y 2, w 1 this gives (1, 0.5), at 800 x 600 the point (800,
    // 150).
    float m = std::max(std::fabs(x), std::fabs(y));
    x /= m;
    y /= m;
  }
  ToVirtualScreen(x, y, screen);
  return visible;
}

void WorldToScreenEdge(const Vector3& point, float* screen) {
  Check(screen);
  float x, y, w;
  ProjectHomogeneous(point, x, y, w);
  float length = std::sqrt(x * x + y * y);
  // A zero length stays undivided and lands in the screen centre; (3, 4) becomes (0.6, 0.8).
  if (length != 0.0f) {
    x /= length;
    y /= length;
  }
  ToVirtualScreen(x, y, screen);
}

void SetViewport2D(float x, float y, float width, float height) {
  // The renderer takes left, top, right and bottom as fractions: a 320 x 240 area at (320, 240)
  // becomes 0.5, 0.5, 1, 1.
  float fractions[4] = {x / 640.0f, y / 480.0f, (x + width) / 640.0f, (y + height) / 480.0f};
  RenderSetViewportRect(fractions, true);
}

void ResetViewport2D() { RenderSetViewportRect(nullptr, true); }

void ClearRect2D(float x, float y, float width, float height, bool clearColor, D3DCOLOR color) {
  float fractions[4] = {x / 640.0f, y / 480.0f, (x + width) / 640.0f, (y + height) / 480.0f};
  // Depth is cleared to the far value in either case; the colour only on request.
  RenderClear(fractions, D3DCLEAR_ZBUFFER | (clearColor ? D3DCLEAR_TARGET : 0), color, 1.0f, 0);
}

// The renderer's flag has the opposite sense, hence the negation.
void SetDebugTransform(const Matrix4& matrix, bool applyNow) { RenderSetWorld(matrix, !applyNow); }

void DebugLine3D(const Vector3& from, const Vector3& to, D3DCOLOR color) { RenderLine3D(from, to, color); }

bool TimerQPCounter(int64_t* out) { return read_perf_counter(out); }

bool TimerQPFreq(int64_t* out) {
  // Set before the frequency is read, so that a changed GVar takes effect on this very call.
  set_perf_frequency_multiplier(gvTimerFreqMult.value);
  int64_t frequency = 0;
  bool usable = get_perf_frequency(&frequency);
  if (out)
    *out = frequency;
  else
    CEngineLog::Info("TimerQPFreq: %d", int(uint32_t(frequency)));
  return usable;
}

bool WildcardMatch(const char* name, const char* pattern, bool ignoreCase) {
  ENG_CHECK(!ignoreCase);
  // The matcher takes the pattern first, the reverse of this function's order.
  return match_wildcard(pattern, name);
}
