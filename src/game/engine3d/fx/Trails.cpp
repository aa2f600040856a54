// The trail object and the per-texture lists of active trails.
#include "game/engine3d/fx/Trails.h"

#include "game/engine3d/fx/TrailLists.h"
#include "game/global/Check.h"

#include <algorithm>

namespace {

// Holds plain pointers and owns no trail. A destroyed trail takes itself out through Delete, Reset
// and SetActive.
TrailLists gLists;

} // namespace

TrailLists& trail_lists() { return gLists; }

// An invalid slot counts as empty, and trails_listed_at relies on this for its own slot check.
int trails_listed(int slot) { return slot >= 0 && slot < MAX_TRAILS_TEXTURES ? gLists.count[slot] : 0; }

CTrailSys* trails_listed_at(int slot, int index) {
  return index >= 0 && index < trails_listed(slot) ? gLists.trails[slot][index] : nullptr;
}

// Clears the lists without telling the trails, whose IndiceRender would go stale; call it while
// none is listed.
void trails_init() { gLists = TrailLists(); }

void trails_shutdown() {
  // Reset takes the trail off the list, which is what ends the loop. Working from the end means no
  // other trail has to move.
  for (int slot = 0; slot < MAX_TRAILS_TEXTURES; ++slot)
    while (gLists.count[slot] > 0) gLists.trails[slot][gLists.count[slot] - 1]->Reset();
}

CTrailSys::~CTrailSys() { Delete(); }

// The trail leaves its list before the ring is freed. With no ring left, SetSegments accepts a new
// capacity.
void CTrailSys::Delete() {
  Reset();
  delete[] m_pTrails;
  m_pTrails = nullptr;
  m_wMaxTrails = 0;
  visibleCount = 0;
}

// IndiceRender, not `active`, tells whether the trail is listed, so repeated calls neither list it
// twice nor remove it twice.
void CTrailSys::SetActive(bool on) {
  CheckText(texture >= 0 && texture < MAX_TRAILS_TEXTURES, "texture>=0 && texture<MAX_TRAILS_TEXTURES");
  active = on ? 1 : 0;
  int& n = gLists.count[texture];
  CTrailSys** list = gLists.trails[texture];
  if (on && IndiceRender < 0) {
    // A full list leaves the trail active but undrawn until it is activated
    // again (after a reset) or moved to a slot with room.
    if (n >= MAX_TRAILS_RENDER) return;
    IndiceRender = n;
    list[n++] = this;
    ++gLists.total;
  } else if (!on && IndiceRender >= 0) {
    const int i = IndiceRender;
    CheckText(i < MAX_TRAILS_RENDER, "indice < MAX_TRAILS_RENDER");
    CheckText(n <= MAX_TRAILS_RENDER, "nTrailsRender[texture] <= MAX_TRAILS_RENDER");
    CheckText(list[i] == this, "gTrailsRender[texture][ indice ] == trail");
    // The last trail fills the gap, which changes the drawing order: removing place 1 of 5 moves
    // the trail at place 4 to place 1. When the trail is itself the last, it is briefly written
    // back, so the two clearing lines must come after.
    list[i] = list[--n];
    list[i]->IndiceRender = i;
    list[n] = nullptr;
    IndiceRender = -1;
    --gLists.total;
  }
}

// A ring of another capacity has to be freed with Delete first. The limit of 31 points lets counts
// and places fit in a byte.
void CTrailSys::SetSegments(int n) {
  if (m_pTrails && n == m_wMaxTrails) {
    visibleCount = static_cast<unsigned char>(n);
    Reset();
    return;
  }
  CheckText(!m_pTrails, "!m_pTrails");
  CheckText(n > 0 && n < TRAILS_MAXSIZE, "segments>0 && segments<TRAILS_MAXSIZE");
  m_pTrails = new TrailPoint[static_cast<size_t>(n)]();
  m_wMaxTrails = visibleCount = static_cast<unsigned char>(n);
}

void CTrailSys::SetVisibleSegments(int n) {
  CheckText(n >= 0 && n <= m_wMaxTrails, "segments>=0 && segments<=m_wMaxTrails");
  visibleCount = static_cast<unsigned char>(n);
}

void CTrailSys::SetTexture(int slot) {
  CheckText(slot >= 0, "texture >= 0");
  CheckText(slot < MAX_TRAILS_TEXTURES, "texture < MAX_TRAILS_TEXTURES");
  if (slot == texture) return;
  const bool wasActive = active != 0;
  // Leaves the old list while `texture` still names it, since SetActive finds the list through
  // that field.
  if (wasActive) SetActive(false);
  texture = slot;
  if (wasActive) SetActive(true);
}

void CTrailSys::AddPointFull(float x, float y, float z, float width, uint32_t color) {
  CheckText(m_pTrails, "m_pTrails");
  m_pTrails[next] = {x, y, z, color, width};
  newest = next;
  next = static_cast<unsigned char>(next + 1 == m_wMaxTrails ? 0 : next + 1);
  // With a capacity of 4 the count goes 1, 2, 3 and stays at 3, while `next` runs 0 to 3 and
  // wraps, overwriting the oldest point.
  if (count + 1 < m_wMaxTrails) ++count;
  if (!active) SetActive(true);
}

void CTrailSys::SetHeadPos(float x, float y, float z) {
  const Vector3 p{x, y, z};
  SetHeadValues(&p, nullptr, nullptr);
}

void CTrailSys::SetHeadPoint(float x, float y, float z, uint32_t color) {
  const Vector3 p{x, y, z};
  SetHeadValues(&p, nullptr, &color);
}

void CTrailSys::SetHeadValues(const Vector3* position, const float* width, const uint32_t* color) {
  CheckText(m_pTrails, "m_pTrails");
  if (count == 0) return;
  SetPoint(0, position, width, color);
}

// Keeps the ring, the texture and the other settings; old points stay in memory but no longer
// count.
void CTrailSys::Reset() {
  SetActive(false);
  count = next = newest = 0;
}

void CTrailSys::SetTexOffset(float u, float v) {
  texOffsetU = u;
  texOffsetV = v;
}

void CTrailSys::SetTexScale(float u, float v) {
  texSpanU = u;
  texSpanV = v;
}

void CTrailSys::SetTexRepeat(float repeat, float second) {
  uDivisor = repeat;
  repeatSecond = second;
}

void CTrailSys::SetFacing(float x, float y, float z, int m) {
  facing.Set(x, y, z);
  facingMode = m;
}

// The Reset comes first, so SetTexture only changes the field and touches no list. A trail given
// itself would lose its points.
void CTrailSys::CopyFrom(const CTrailSys* from) {
  Reset();
  CheckText(m_pTrails && from && from->m_pTrails && m_wMaxTrails == from->m_wMaxTrails,
            "m_pTrails && m_wMaxTrails == from->m_wMaxTrails");
  SetTexture(from->texture);
  fade = from->fade;
  smooth = from->smooth;
  premultiplied = from->premultiplied;
  transparency = from->transparency;
  defaultColor = from->defaultColor;
  pointWidth = from->pointWidth;
  headWidth = from->headWidth;
  tailWidth = from->tailWidth;
  count = from->count;
  next = from->next;
  visibleCount = from->visibleCount;
  newest = from->newest;
  mode = from->mode;
  texOffsetU = from->texOffsetU;
  texOffsetV = from->texOffsetV;
  texSpanU = from->texSpanU;
  texSpanV = from->texSpanV;
  facingMode = from->facingMode;
  facing = from->facing;
  // Copies the whole ring, because the copied `next` and `newest` are places in it.
  std::copy(from->m_pTrails, from->m_pTrails + m_wMaxTrails, m_pTrails);
  // Having points decides, not the source's `active`: a copy of a deactivated trail that still has
  // points becomes active.
  if (count > 0) SetActive(true);
}
