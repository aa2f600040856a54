#pragma once
#include "game/global/Check.h"
#include "game/global/Maths3D.h"

#include <cstdint>

class GVarInt;

// Ribbon trails: each a short history of points (a ring of at most 31
// positions with a colour and a width each) drawn as a camera-facing ribbon,
// a fan, a crossed ribbon or a row of separate quads, textured with one of
// 17 fixed trail textures. The engine keeps per texture a list of the active
// trails and draws them all once a frame from one dynamic vertex buffer and
// one dynamic index buffer.

constexpr int MAX_TRAILS_TEXTURES = 17;
constexpr int MAX_TRAILS_RENDER = 256; // trails listed per texture
constexpr int MAX_TRAILS_VB = 4096;    // vertices of the shared buffer
constexpr int MAX_TRAILS_IB = 6144;    // indices of the shared buffer
constexpr int TRAILS_MAXSIZE = 32;     // a trail holds fewer points than this
constexpr int kDistortionTrailSlot = 16;

extern GVarInt gvR_Trails;

// One point of a trail. In trail colours the top byte is a transparency:
// 0 is opaque, 255 invisible.
struct TrailPoint {
  float x, y, z;
  uint32_t color;
  float width;
};

class CTrailSys {
public:
  CTrailSys() = default;
  ~CTrailSys();
  CTrailSys(const CTrailSys&) = delete;
  CTrailSys& operator=(const CTrailSys&) = delete;

  // Frees the ring and resets the trail (it leaves its render list).
  void Delete();
  // Allocates a ring of `n` points (1 to 31) once; asking for the current
  // capacity only shows all of it and clears the points.
  void SetSegments(int n);
  void SetVisibleSegments(int n);
  // Slot 0 to 16; an active trail moves to the new slot's list.
  void SetTexture(int slot);
  // Appends a point (the first one activates the trail); a ring of capacity
  // N counts at most N - 1 points.
  void AddPointFull(float x, float y, float z, float width, uint32_t color);
  void AddPoint(float x, float y, float z) { AddPointFull(x, y, z, pointWidth, defaultColor); }
  void AddPointColor(float x, float y, float z, uint32_t color) { AddPointFull(x, y, z, pointWidth, color); }
  // Change the newest point; nothing while the trail has no points.
  void SetHeadPos(float x, float y, float z);
  void SetHeadPoint(float x, float y, float z, uint32_t color);
  void SetHeadValues(const Vector3* position, const float* width, const uint32_t* color);
  // Changes what is given of the point `back` places behind the newest (0
  // the newest); nothing when the trail has that many points or fewer.
  // Inline: effects fade their trails' points in every frame.
  void SetPoint(int back, const Vector3* position, const float* width, const uint32_t* color) {
    CheckText(m_pTrails, "m_pTrails");
    if (back < 0 || back >= count) return;
    // The ring never holds more than its capacity less one point: one
    // subtraction brings the place back into it, where a division would wait.
    int at = newest + m_wMaxTrails - back;
    if (at >= m_wMaxTrails) at -= m_wMaxTrails;
    TrailPoint& p = m_pTrails[at];
    if (position) {
      p.x = position->x;
      p.y = position->y;
      p.z = position->z;
    }
    if (width) p.width = *width;
    if (color) p.color = *color;
  }
  // Inactive, no points.
  void Reset();
  // Activates or deactivates the trail when the state changes.
  void Register(bool active) { SetActive(active); }
  void SetActive(bool active);
  void SetTexOffset(float u, float v);
  void SetTexScale(float u, float v);
  // The U span per point is divided by `repeat`; the second value is kept.
  void SetTexRepeat(float repeat, float second);
  // Mode 0 faces the camera, 1 the point (x, y, z), 2 keeps the direction.
  void SetFacing(float x, float y, float z, int mode);
  // Resets this trail and copies another of the same capacity (settings and
  // points, not the U divisor).
  void CopyFrom(const CTrailSys* other);
  // The point `back` places behind the newest.
  const TrailPoint& PointBack(int back) const { return m_pTrails[(newest + m_wMaxTrails - back) % m_wMaxTrails]; }

  unsigned char active = 0;
  int IndiceRender = -1;
  int texture = 0;
  unsigned char fade = 0;
  unsigned char smooth = 0;
  unsigned char premultiplied = 0;
  unsigned char transparency = 0;
  uint32_t defaultColor = 0xFFFFFFFF;
  float pointWidth = 1.0f;
  float headWidth = 1.0f;
  float tailWidth = 1.0f;
  unsigned char m_wMaxTrails = 0;
  unsigned char count = 0;
  unsigned char next = 0;
  unsigned char visibleCount = 0;
  unsigned char newest = 0;
  unsigned char mode = 0;
  TrailPoint* m_pTrails = nullptr;
  float texOffsetU = 0, texOffsetV = 0;
  float texSpanU = 1.0f, texSpanV = 1.0f;
  int facingMode = 0;
  Vector3 facing{0, 0, 0};
  float uDivisor = 1.0f;
  float repeatSecond = 1.0f;
};

// The engine's side: the render lists, the shared buffers and materials, and
// the frame's trail pass.
void trails_init();
int trails_create_device_objects();
void trails_release_device_objects();
void trails_shutdown();
// Draws slots `first` to 16 (-1: slots 0 to 15; 16 is the distortion pass's).
void trails_render(int first);

// Trails listed under a slot, and the list itself.
int trails_listed(int slot);
CTrailSys* trails_listed_at(int slot, int index);
// What the last pass drew, device draws and trails written: the frame's pass
// (slots 0 to 15), or with kDistortionTrailSlot the distortion pass.
struct TrailsPassStats {
  int draws = 0;
  int trails = 0;
  int vertices = 0;
  int indices = 0;
};
const TrailsPassStats& trails_last_pass(int first = -1);
// The vertices and 16-bit indices (relative to the first vertex) a trail
// draws now, as the pass writes them; answers the vertex count. `out` needs
// room for 256 vertices and `indices` for 384.
struct EffectVertex;
int trail_geometry(const CTrailSys& trail, EffectVertex* out, uint16_t* indices, int* indexCount);
