/*
 * Keeps debug points in one global array that grows as points are added, and turns them into lines
 * each time DrawDebugPoints runs. Drawing does not empty the list, so points stay until they are
 * cleared or the limit is passed. gDrawn is set by the first point and only ResetDebugPoints
 * unsets it, so a cleared list still shows its count of 0.
 */
#include "game/engine3d/screen/DebugPoints.h"

#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/global/Memory.h"

#include <cstring>

namespace {

constexpr int kMaxPoints = 4000;

struct DebugPoint {
  Vector3 position;
  D3DCOLOR color;
  float size;
};

struct PointList {
  int capacity = 0;
  DebugPoint* entries = nullptr;
  int count = 0;
};
PointList gPoints;
bool gDrawn = false;

Vector3 Midpoint(const Vector3& a, const Vector3& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }

} // namespace

int debug_add_point(const Vector3& position, D3DCOLOR color, float size) {
  gDrawn = true;
  // Must come before the count is read: point 4,001 empties the list and becomes entry 0.
  if (gPoints.count >= kMaxPoints) ClearDebugPoints();
  const int count = gPoints.count + 1;
  if (count > gPoints.capacity) {
    // Grows by a quarter beyond the need, so that not every point costs a copy: 101 points get
    // room for 126.
    const int capacity = count + count / 4;
    auto* grown = static_cast<DebugPoint*>(MemAlloc(sizeof(DebugPoint) * size_t(capacity)));
    if (gPoints.count) std::memcpy(grown, gPoints.entries, sizeof(DebugPoint) * size_t(gPoints.count));
    MemFree(gPoints.entries);
    gPoints.entries = grown;
    gPoints.capacity = capacity;
  }
  gPoints.entries[count - 1] = {position, color, size};
  gPoints.count = count;
  return 0;
}

int DrawDebugPoints() {
  if (!gDrawn) return 0;
  if (gFntComic14) {
    gFntComic14->SetColor(255);
    font_print(gFntComic14, 10, 100, FONT_PRINT_COLOR, "puntos: %d", gPoints.count);
  }
  // Thousands of shapes a frame: their lines go to the device as one draw.
  using debug_line_list::Add;
  // A negative size makes an entry use up the next one as its far end, whose own size is then
  // ignored. Sizes -1, 5, 2 give one line and one cross of half-length 2. A negative entry at the
  // end of the list has no partner and draws nothing.
  for (int i = 0; i < gPoints.count;) {
    const DebugPoint& p = gPoints.entries[i];
    if (p.size < -1) {
      if (i + 1 < gPoints.count) wire::Box(Add, p.position, gPoints.entries[i + 1].position, p.color);
      i += 2;
    } else if (p.size < 0) {
      if (i + 1 < gPoints.count) {
        const DebugPoint& q = gPoints.entries[i + 1];
        const Vector3 middle = Midpoint(p.position, q.position);
        Add(p.position, middle, p.color);
        Add(middle, q.position, q.color);
      }
      i += 2;
    } else {
      wire::Axes(Add, p.position, p.size, p.color, p.color, p.color);
      i += 1;
    }
  }
  debug_line_list::Draw();
  return 0;
}

// Frees the array as well as the count, so the capacity returns to 0 and the next point allocates
// again.
int ClearDebugPoints() {
  MemFree(gPoints.entries);
  gPoints = PointList();
  return 0;
}

void ResetDebugPoints() {
  ClearDebugPoints();
  gDrawn = false;
}

int DebugPointCount() { return gPoints.count; }
int DebugPointCapacity() { return gPoints.capacity; }
