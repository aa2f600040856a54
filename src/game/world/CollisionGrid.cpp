/*
 * Files entities by position into rings, one per cell of a flat array, and walks those rings to
 * answer queries. Init must lay out the cells first; until then Insert, Refile and both First
 * calls have no effect. The two kinds of walk share one state: StartBox sets a range of index
 * triples, Visit picks the ring of one triple, and Continue goes through its nodes, then the next
 * triple, then a segment's next box. Filing also records reach and drift, from which QueryMargin
 * tells how much to widen a region.
 */
#include "game/world/CollisionGrid.h"

#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/entities/Entity.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <utility>

GVarFloat gvGridScaleZ("GridScaleZ", 0, 20000.0f, "Z Scale of the entity grid cell\n");
GVarFloat gvGridScaleX("GridScaleX", 0, 20000.0f, "X Scale of the entity grid cell");
GVarFloat gvGridScaleY("GridScaleY", 0, 20000.0f, "Y Scale of the entity grid cell");
GVarInt gvGridUseTopLimit("GridUseTopLimit", 0, 0,
                          "1 if the grid will be limited by the toplimit gvar (usually used in outdoors)");

namespace {

// Cells per axis for a box side and a cell size, as a double (no overflow).
double AxisCount(float min, float max, float cell) { return std::trunc((double(max) - min) / cell) + 1.0; }

} // namespace

CollisionGrid::CollisionGrid() { outside.InitHead(&outside); }

// Free empties only the cells, so entities still in the outside ring have to be unlinked here.
CollisionGrid::~CollisionGrid() {
  Free();
  outside.Clear();
}

// The negated comparisons also turn down NaN. A side of 100000 with cells of 20000 takes trunc(5)
// + 1 = 6 cells, so a point exactly on the maximum still has a cell.
bool CollisionGrid::IsValidLayout(const Vector3& min, const Vector3& max, const Vector3& cell) {
  const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z}, size[3] = {cell.x, cell.y, cell.z};
  double cells = 1;
  for (int a = 0; a < 3; ++a) {
    if (!std::isfinite(lo[a]) || !std::isfinite(hi[a]) || !(hi[a] >= lo[a])) return false;
    if (!std::isfinite(size[a]) || !(size[a] > 0)) return false;
    cells *= AxisCount(lo[a], hi[a], size[a]);
  }
  return cells <= kMaxCells;
}

void CollisionGrid::Init(const Vector3& min, const Vector3& max, const Vector3& cell) {
  Free();
  if (!IsValidLayout(min, max, cell)) {
    LogError("ERROR : collision grid of cells %g x %g x %g over (%g, %g, %g)-(%g, %g, %g) refused\n", cell.x, cell.y,
             cell.z, min.x, min.y, min.z, max.x, max.y, max.z);
    return;
  }
  boxMin = min;
  boxMax = max;
  cellSize = cell;
  nx = static_cast<int>(AxisCount(min.x, max.x, cell.x));
  ny = static_cast<int>(AxisCount(min.y, max.y, cell.y));
  nz = static_cast<int>(AxisCount(min.z, max.z, cell.z));
  const long n = static_cast<long>(nx) * ny * nz;
  Grid = new Nto1Link[n];
  for (long i = 0; i < n; ++i) Grid[i].InitHead(&Grid[i]);
  Collide = new uint8_t[n]();
  HiValidCollide = 0;
}

bool CollisionGrid::Rebuild(const Vector3& cell) {
  Vector3 top = boxMax;
  if (gvGridUseTopLimit.value) top.y = gvTopLimit.value;
  if (!IsValidLayout(boxMin, top, cell)) return false;
  Init(boxMin, top, cell);
  return true;
}

void CollisionGrid::Free() {
  // A walk may stand on a ring head inside the array deleted below, so it ends first. The reach
  // and drift records outlive the cells.
  ResetWalk();
  walking = false;
  if (Grid) {
    const long n = static_cast<long>(nx) * ny * nz;
    for (long i = 0; i < n; ++i) Grid[i].Clear();
  }
  delete[] Grid;
  delete[] Collide;
  Grid = nullptr;
  Collide = nullptr;
  boxMin.Set(0, 0, 0);
  cellSize.Set(0, 0, 0);
  nx = ny = nz = 0;
  HiValidCollide = 0;
}

// Truncation makes the strip one cell wide below the minimum part of the first cell: with min 0
// and cell 20000, -5000 gives -0.25 and index 0, while -20000 gives -1. The range checks come
// before the cast because converting a NaN or a value too large for int is undefined.
int CollisionGrid::AxisIndex(float p, float min, float cell, int count) {
  const double f = (double(p) - min) / cell;
  if (!(f > -1.0)) return -1;
  if (f >= count) return count;
  return static_cast<int>(f);
}

Nto1Link* CollisionGrid::RingAt(int x, int y, int z) {
  if (x < 0 || y < 0 || z < 0 || x >= nx || y >= ny || z >= nz) return nullptr;
  return &Grid[x + static_cast<long>(nx) * (y + static_cast<long>(ny) * z)];
}

// Undoes RingAt's formula, so the ring must be a cell, not the outside ring. With nx 6 and ny 3,
// cell (2, 1, 0) has index 8, which gives back 8 % 6 = 2, 8 / 6 % 3 = 1 and 8 / 18 = 0.
float CollisionGrid::DistanceOutsideCell(const Nto1Link* ring, const Vector3& p) const {
  const long index = ring - Grid;
  const int x = int(index % nx), y = int(index / nx % ny), z = int(index / (long(nx) * ny));
  const float lo[3] = {boxMin.x + x * cellSize.x, boxMin.y + y * cellSize.y, boxMin.z + z * cellSize.z};
  const float size[3] = {cellSize.x, cellSize.y, cellSize.z}, at[3] = {p.x, p.y, p.z};
  float farthest = 0;
  for (int a = 0; a < 3; ++a)
    farthest = std::fmax(farthest, std::fmax(lo[a] - at[a], at[a] - (lo[a] + size[a])));
  return farthest;
}

float CollisionGrid::DepthInsideBox(const Vector3& p) const {
  const float lo[3] = {boxMin.x, boxMin.y, boxMin.z}, at[3] = {p.x, p.y, p.z};
  const float hi[3] = {boxMin.x + nx * cellSize.x, boxMin.y + ny * cellSize.y, boxMin.z + nz * cellSize.z};
  float depth = HUGE_VALF;
  for (int a = 0; a < 3; ++a) depth = std::fmin(depth, std::fmin(at[a] - lo[a], hi[a] - at[a]));
  return depth;
}

Nto1Link* CollisionGrid::RingFor(const Entity* e) {
  if (!e->IsActive()) return nullptr;
  const Vector3& p = e->GetPosition();
  Nto1Link* ring = RingAt(AxisIndex(p.x, boxMin.x, cellSize.x, nx), AxisIndex(p.y, boxMin.y, cellSize.y, ny),
                          AxisIndex(p.z, boxMin.z, cellSize.z, nz));
  return ring ? ring : &outside;
}

void CollisionGrid::Insert(Entity* e, float reach) {
  // A grid refused at creation (logged then) files no one.
  if (!Grid) return;
  // Noted before the early return below, since an entity that stays in its ring may have a new
  // reach.
  NoteReach(reach);
  Nto1Link* target = RingFor(e);
  if (target && e->gridNode.Root == target) return;
  Remove(e);
  if (target) Nto1Link::Link(*target, e->gridNode);
}

void CollisionGrid::Refile(Entity* e, float reach) {
  if (!Grid) return;
  Nto1Link* target = RingFor(e);
  const auto* filed = static_cast<const Nto1Link*>(e->gridNode.Root);
  // Most entities stay in their cell from one step to the next.
  if (target && filed == target) {
    NoteReach(reach);
    return;
  }
  // Until now queries had to reach the entity from its old cell.
  if (target && filed && filed != target) {
    const Vector3& p = e->GetPosition();
    // Measured before Insert changes the ring. An entity now at x 65000 but filed in the cell from
    // 40000 to 60000 has drifted 5000; one leaving the outside ring counts its depth in the box
    // instead.
    largestDrift = std::fmax(largestDrift, filed == &outside ? DepthInsideBox(p) : DistanceOutsideCell(filed, p));
  }
  Insert(e, reach);
}

void CollisionGrid::NoteReach(float reach) {
  // Not a number counts as the widest reach there is.
  if (!(reach <= largestReach)) largestReach = std::isnan(reach) ? HUGE_VALF : reach;
}

// The two add up because an entity may have left its cell and also reach beyond its position: 300
// and 5000 give 5300, unless gvMaxRadObj is lower.
float CollisionGrid::QueryMargin() const { return std::fmin(gvMaxRadObj.value, largestReach + largestDrift); }

void CollisionGrid::Remove(Entity* e) {
  if (!e->gridNode.IsLinked()) return;
  // The walk goes on from the node before, so the one after is still met.
  if (walk == &e->gridNode) walk = e->gridNode.prev;
  Nto1Link::Unlink(e->gridNode);
}

// Height is held only from below: a point above the box keeps its y.
Vector3 CollisionGrid::ClampToBox(const Vector3& p) const {
  Vector3 out = p;
  out.x = std::fmin(std::fmax(out.x, boxMin.x), boxMax.x);
  out.z = std::fmin(std::fmax(out.z, boxMin.z), boxMax.z);
  if (out.y < boxMin.y) out.y = boxMin.y;
  return out;
}

// Leaves walking set, so a later Continue resumes at the next triple; Free clears that flag as
// well to end the walk.
void CollisionGrid::ResetWalk() { walk = nullptr; }

void CollisionGrid::NextStamp() {
  CheckText(Collide, "Collide");
  // Visit takes a stamp at or above the current one as visited, so old stamps must go when the
  // byte is full: a leftover 200 would hide its cell once counting restarts at 1.
  if (HiValidCollide == 255) {
    HiValidCollide = 1;
    const long n = static_cast<long>(nx) * ny * nz;
    for (long i = 0; i < n; ++i) Collide[i] = 0;
  } else {
    ++HiValidCollide;
  }
}

void CollisionGrid::StartBox(const Vector3& lo, const Vector3& hi) {
  ix0 = AxisIndex(lo.x, boxMin.x, cellSize.x, nx);
  iy0 = AxisIndex(lo.y, boxMin.y, cellSize.y, ny);
  iz0 = AxisIndex(lo.z, boxMin.z, cellSize.z, nz);
  ix1 = AxisIndex(hi.x, boxMin.x, cellSize.x, nx);
  iy1 = AxisIndex(hi.y, boxMin.y, cellSize.y, ny);
  iz1 = AxisIndex(hi.z, boxMin.z, cellSize.z, nz);
  ix = ix0;
  iy = iy0;
  iz = iz0;
  Visit();
}

void CollisionGrid::Visit() {
  walk = nullptr;
  Nto1Link* ring = RingAt(ix, iy, iz);
  if (!ring) {
    // Every triple outside the grid stands for the outside ring: a box walk
    // meets it once per such triple, a segment walk never.
    if (!segmentMode) walk = &outside;
    return;
  }
  if (segmentMode) {
    uint8_t& stamp = Collide[ring - Grid];
    // Already met in this segment walk: walk stays null and Continue moves on.
    if (stamp >= HiValidCollide) return;
    stamp = HiValidCollide;
  }
  walk = ring;
}

bool CollisionGrid::NextTriple() {
  if (++ix <= ix1) return true;
  ix = ix0;
  if (++iy <= iy1) return true;
  iy = iy0;
  return ++iz <= iz1;
}

bool CollisionGrid::NextSegmentBox() {
  if (++segK > segLast) return false;
  Vector3 lo, hi, offset;
  offset.Scale(segStep, static_cast<float>(segK));
  lo.Add(segStart, offset);
  hi.Add(lo, segSize);
  StartBox(lo, hi);
  return true;
}

Entity* CollisionGrid::Continue() {
  while (walking) {
    if (walk) {
      Nto1Link* n = walk->next;
      // A null node marks the head, so the ring is finished. Otherwise walk rests on the entity
      // returned, which lets Remove step it back if the caller unlinks that entity.
      if (n->node) {
        walk = n;
        return static_cast<Entity*>(n->node);
      }
      walk = nullptr;
    }
    if (NextTriple()) {
      Visit();
    } else if (!segmentMode || !NextSegmentBox()) {
      walking = false;
    }
  }
  return nullptr;
}

// The region is taken as given, without QueryMargin. No stamps are needed, as each cell has one
// triple.
Entity* CollisionGrid::FirstInBox(const Vector3& lo, const Vector3& hi) {
  if (!Grid) return nullptr;
  segmentMode = false;
  walking = true;
  StartBox(lo, hi);
  return Continue();
}

Entity* CollisionGrid::FirstOnSegment(const Vector3& from, const Vector3& to, const Vector3& size) {
  if (!Grid) return nullptr;
  NextStamp();
  segmentMode = true;
  // Cleared before the early returns, so that NextOnSegment cannot go on with an older walk.
  walking = false;
  walk = nullptr;
  const double d[3] = {double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z};
  const double cell[3] = {cellSize.x, cellSize.y, cellSize.z};
  // S is the length measured in cells: a move of (60000, 80000, 0) with cells of 20000 is (3, 4,
  // 0), so S is 5, a step is (12000, 16000, 0) and the boxes run from k = 0 to 6.
  const double S = std::sqrt((d[0] / cell[0]) * (d[0] / cell[0]) + (d[1] / cell[1]) * (d[1] / cell[1]) +
                             (d[2] / cell[2]) * (d[2] / cell[2]));
  if (!std::isfinite(S)) return nullptr;
  // The boxes stand at k = 0 .. trunc(S) + 1 (a segment of no length: its
  // start only). Only those that can reach a cell are walked: the grid's
  // box, widened by the cell below the minimum that still counts as the
  // first cell, and by one more cell for rounding.
  double step[3] = {0, 0, 0};
  if (S > 0)
    for (int a = 0; a < 3; ++a) step[a] = d[a] / S;
  double kLo = 0, kHi = S > 0 ? std::trunc(S) + 1 : 0;
  const double start[3] = {from.x, from.y, from.z}, half[3] = {size.x * 0.5, size.y * 0.5, size.z * 0.5};
  const double lo[3] = {boxMin.x, boxMin.y, boxMin.z};
  const int count[3] = {nx, ny, nz};
  // Each axis narrows the range of k. Starting at x -200000 with step 20000, size 0 and six cells
  // of 20000 from 0, the region is -40000 to 140000, so k can only be 8 to 17.
  for (int a = 0; a < 3; ++a) {
    const double regionLo = lo[a] - 2 * cell[a] - half[a], regionHi = lo[a] + (count[a] + 1) * cell[a] + half[a];
    if (step[a] == 0) {
      if (!(start[a] >= regionLo && start[a] <= regionHi)) return nullptr;
      continue;
    }
    double k0 = (regionLo - start[a]) / step[a], k1 = (regionHi - start[a]) / step[a];
    if (k0 > k1) std::swap(k0, k1);
    kLo = std::fmax(kLo, std::ceil(k0));
    kHi = std::fmin(kHi, std::floor(k1));
  }
  // Boxes that far along lie beyond any grid this class lays out.
  if (!(kLo <= kHi) || kHi > 1e15) return nullptr;
  segStart.Set(from.x - size.x * 0.5f, from.y - size.y * 0.5f, from.z - size.z * 0.5f);
  segStep.Set(static_cast<float>(step[0]), static_cast<float>(step[1]), static_cast<float>(step[2]));
  segSize = size;
  // One before the first box, because NextSegmentBox increments before use.
  segK = static_cast<long>(kLo) - 1;
  segLast = static_cast<long>(kHi);
  walking = true;
  NextSegmentBox();
  return Continue();
}

// Null or empty text gives 0; "VWr" gives 1 + 2 + 16 = 19.
int ParseCollisionMask(const char* text) {
  int mask = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
    case 'V': case 'v': mask += 1; break;
    case 'W': case 'w': mask += 2; break;
    case 'I': case 'i': mask += 4; break;
    case 'L': case 'l': mask += 8; break;
    case 'R': case 'r': mask += 16; break;
    default: LogWarning("WARNING : '%c' is not a valid collision mask\n", *p);
    }
  }
  return mask;
}

void CollisionGrid::DrawDebug() const {
  // Between levels there are no fonts to write with.
  if (fntTerminal8) fntTerminal8->Print(20, 20, "HiValidCollide : %d", HiValidCollide);
  if (!Grid) return;
  const Vector3 inset{cellSize.x * 0.05f, cellSize.y * 0.05f, cellSize.z * 0.05f};
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      for (int z = 0; z < nz; ++z) {
        // The cell's visit stamp + 1 in its low three bits: red, green, blue.
        const uint32_t s = Collide[x + static_cast<long>(nx) * (y + static_cast<long>(ny) * z)] + 1u;
        // Bits 0, 1 and 2 of s land on bits 23, 15 and 7, the top bit of each colour byte: stamp 0
        // gives s = 1 and a half-bright red.
        const D3DCOLOR color = (s << 23) | ((s << 14) & 0x8000) | ((s << 5) & 0x80);
        const Vector3 lo{boxMin.x + x * cellSize.x + inset.x, boxMin.y + y * cellSize.y + inset.y,
                         boxMin.z + z * cellSize.z + inset.z};
        const Vector3 hi{lo.x + cellSize.x - 2 * inset.x, lo.y + cellSize.y - 2 * inset.y,
                         lo.z + cellSize.z - 2 * inset.z};
        DebugBox(lo, hi, color);
      }
}
