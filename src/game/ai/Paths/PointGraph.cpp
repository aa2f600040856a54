/*
 * Loads a level's path graph from its part files, files the points in a cell grid and answers
 * point searches and wandering routes on it. LoadParts fills the point and link arrays, then
 * BuildGrid sorts the point indices into cells by position. GetPointsVis looks in the cell of the
 * asked position and then in growing shells of cells around it, with CollectCellPoints filtering
 * by distance and PassesMode. GetNearestPointVis and GetPath start from that search, and GetPath
 * then goes on along links alone. The grid holds indices into the point array, so it has to be
 * built after loading and dropped together with the points.
 */
#include "game/ai/Paths/PointGraph.h"

#include "game/filesys/FilePack.h"
#include "game/filesys/Packs.h"
#include "game/global/Log.h"
#include "game/world/MapFloors.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace graphgeom {

float SquaredDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

Vector3 Normalised(const Vector3& v) {
  const float length = std::sqrt(Vector3::Dot(v, v));
  Vector3 out{0, 0, 0};
  if (length > 0) out.Scale(v, 1.0f / length);
  return out;
}

// Rounding can carry the dot product of two unit vectors slightly past 1, where acos gives NaN,
// hence the clamp.
float AngleBetween(const Vector3& a, const Vector3& b) {
  const float dot = Vector3::Dot(Normalised(a), Normalised(b));
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot)));
}

// The test is on the raw components, not on a unit vector: (0.2, 5, 0) becomes (0.2, 0, 0), while
// (0.05, 5, 0) keeps its y.
Vector3 Level(Vector3 v) {
  if (std::fabs(v.x) > 0.1f || std::fabs(v.z) > 0.1f) v.y = 0;
  return v;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Contains(const Vector3& min, const Vector3& max, const Vector3& p) {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

float MinComponent(const Vector3& v) { return std::fmin(v.x, std::fmin(v.y, v.z)); }
float MaxComponent(const Vector3& v) { return std::fmax(v.x, std::fmax(v.y, v.z)); }

bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes) {
  cFilePack packed;
  cFileType plain;
  cAbstractFile& file = GetOpenPackCount() > 0 ? static_cast<cAbstractFile&>(packed) : plain;
  if (!file.Open(name, FILE_MODE_READ)) return false;
  const int size = file.Size();
  bytes.resize(size > 0 ? size_t(size) : 0);
  // An empty file counts as read and leaves `bytes` empty; it is AppendPathGraphPart that refuses
  // it, for want of a point count.
  const bool ok = size >= 0 && (size == 0 || file.Read(bytes.data(), size) == size);
  // Close comes first in the condition so that it also runs after a failed read.
  return file.Close() && ok;
}

bool FileExists(const char* name) {
  cFilePack packed;
  cFileType plain;
  cAbstractFile& probe = GetOpenPackCount() > 0 ? static_cast<cAbstractFile&>(packed) : plain;
  return probe.Exist(name);
}

} // namespace graphgeom

using namespace graphgeom;

const PointOfVisibility* CPointGraph::GetPointVis(int index) const {
  return index >= 0 && index < GetNumPointVis() ? &graph.points[size_t(index)] : nullptr;
}

// Points and grid go together because the cells name points by index. Calling this twice does no
// harm, as the pointer is nulled.
void CPointGraph::ReleaseGraph() {
  graph.Clear();
  delete grid;
  grid = nullptr;
  created = false;
}

bool CPointGraph::LoadParts(const char* base, std::string& error) {
  graph.Clear();
  error.clear();
  std::vector<uint8_t> bytes;
  for (int part = 0;; ++part) {
    char name[512];
    if (part == 0)
      std::snprintf(name, sizeof(name), "%s/AI/%s.pth", levelFolder.c_str(), base);
    else
      std::snprintf(name, sizeof(name), "%s/AI/%s%d.pth", levelFolder.c_str(), base, part);
    // The first missing name ends the set. When even part 0 is missing the result is false with
    // `error` still empty, which tells an absent graph from a refused one.
    if (!FileExists(name)) return part > 0;
    // This text stands when the read itself fails, since AppendPathGraphPart is then not called to
    // replace it.
    std::string why = "not readable";
    if (!ReadWholeFile(name, bytes) || !AppendPathGraphPart(bytes.data(), bytes.size(), graph, why)) {
      error = std::string(name) + ": " + why;
      // A refused part takes back only its own points, so the parts loaded before it are cleared
      // here. A file beyond kMaxParts is refused in the same way and fails the whole load.
      graph.Clear();
      return false;
    }
  }
}

bool CPointGraph::BuildGrid(const Vector3& min, const Vector3& top) {
  // The finite test is needed beside the comparisons: a NaN corner would make each of them false
  // and slip through.
  if (!IsFinite(min) || !IsFinite(top) || top.x < min.x || top.y < min.y || top.z < min.z) return false;
  // A flat box still gets one cell on that axis.
  auto divisions = [&](float extent) { return std::max(1, int(std::ceil(extent / GridCellSize))); };
  // The grid takes the upper corner first. An extent of 2000 with GridCellSize 750 gives
  // ceil(2.67) = 3 divisions. The old pointer is overwritten, so a former grid must have gone
  // through ReleaseGraph.
  grid = new cGridElements<int>(top, min, divisions(top.x - min.x), divisions(top.y - min.y),
                                divisions(top.z - min.z));
  int numDiv[3];
  grid->GetNumDiv(numDiv);
  LogPrint("GridElements Inicializado: %lld bytes.\n", 4LL * numDiv[0] * numDiv[1] * numDiv[2]);
  const int outside = grid->InsertEach(GetNumPointVis(), [this](int i) { return graph.points[size_t(i)].position; });
  if (outside) LogWarning("AI: %d points of the path graph lie outside the map box.\n", outside);
  return true;
}

void CPointGraph::GetLinkedPoints(int point, const Vector3& excluded, int* points, int max, int& count) const {
  count = 0;
  const PointOfVisibility* p = GetPointVis(point);
  if (!p) return;
  const int32_t* links = graph.LinksOf(*p);
  // Exclusion goes by position, not by index, so a different point lying at `excluded` is left out
  // too.
  for (int i = 0; i < p->numLinks && count < max; ++i)
    if (!Vector3::Equal(graph.points[size_t(links[i])].position, excluded)) points[count++] = links[i];
}

bool CPointGraph::PassesMode(const Vector3& position, const Vector3& point, float radius, float height,
                             int mode) const {
  switch (mode) {
  case 0: return CanGoBody(position, point, radius, height);
  case 1: return !LineBlocked(position, point);
  case 2:
    // Outdoors, or with no world, the floor test lets each point through; otherwise only the
    // heights of the two positions decide.
    if (gvIsMapOutDoor.value || !g_World) return true;
    return g_World->Floors().GetFloor(position.y) == g_World->Floors().GetFloor(point.y);
  default: return true;
  }
}

// Appends to `points` from `count` on without resetting it, so that successive cells add up to one
// result. The cheap distance test goes before PassesMode, which may have to trace through the map.
void CPointGraph::CollectCellPoints(const std::vector<int>& cell, const Vector3& position, int* points, int max,
                                    int& count, float radius, float height, float distMin, float distMax, bool flag,
                                    int mode) const {
  const float range2 = SearchRange * SearchRange, min2 = distMin * distMin, max2 = distMax * distMax;
  for (size_t i = 0; i < cell.size() && count < max; ++i) {
    const int index = cGridElements<int>::At(cell, i);
    const Vector3& p = graph.points[size_t(index)].position;
    const float d2 = SquaredDistance(position, p);
    // The bounds are strict: even with distMin 0, a point exactly at `position` is left out. With
    // `flag` set distMax is not applied here; SearchGridShells limits the search instead.
    if (!(d2 < range2 && d2 > min2 && (flag || d2 < max2))) continue;
    if (PassesMode(position, p, radius, height, mode)) points[count++] = index;
  }
}

void CPointGraph::GetPointsVis(const Vector3& position, int* points, int max, int& count, float radius,
                               float distMin, float distMax, bool flag, int mode, float height) const {
  count = 0;
  // Written as a negation so that a NaN distance is refused as well.
  if (!(distMin <= distMax) || !grid || max <= 0 || !grid->Contains(position)) return;
  const Vector3& size = grid->GetCellSize();
  // Two positions in one cell are at most its diagonal apart, so a larger distMin rules the own
  // cell out. For a 750 cube the diagonal is about 1299, and distMin 1500 skips it.
  if (distMin * distMin <= Vector3::Dot(size, size)) {
    if (const std::vector<int>* cell = grid->GetCell(position))
      CollectCellPoints(*cell, position, points, max, count, radius, height, distMin, distMax, flag, mode);
  }
  if (count < max) SearchGridShells(position, points, max, count, radius, height, distMin, distMax, flag, mode);
}

// Grows a box of cells, lo to hi, one layer per ring on each face still open, and scans just the
// layers added. The cells of the starting box are not scanned here.
void CPointGraph::SearchGridShells(const Vector3& position, int* points, int max, int& count, float radius,
                                   float height, float distMin, float distMax, bool flag, int mode) const {
  int c[3], numDiv[3], w[3] = {1, 1, 1};
  grid->GetCoords(position, c);
  grid->GetNumDiv(numDiv);
  const Vector3& cs = grid->GetCellSize();
  const float size[3] = {cs.x, cs.y, cs.z};
  if (distMin > 0) {
    // A step of distMin / sqrt(3) on each axis makes a diagonal move of length distMin; the cells
    // it crosses set how wide the starting box is.
    const float step = distMin / std::sqrt(3.0f);
    Vector3 moved;
    moved.Set(position.x + step, position.y + step, position.z + step);
    moved.Set(std::fmin(moved.x, grid->GetMax().x), std::fmin(moved.y, grid->GetMax().y),
              std::fmin(moved.z, grid->GetMax().z));
    int m[3];
    grid->GetCoords(moved, m);
    for (int a = 0; a < 3; ++a) w[a] = std::max(1, m[a] - c[a]);
  }
  int lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    // With w = 1 the box is the own cell, which GetPointsVis has dealt with. With c = 4 and w = 2
    // it spans cells 3 to 5, and the first ring adds 2 and 6.
    lo[a] = std::max(0, c[a] - w[a] + 1);
    hi[a] = std::min(numDiv[a] - 1, c[a] + w[a] - 1);
  }
  bool stopped[6] = {false, false, false, false, false, false};
  for (int ring = 0;; ++ring) {
    bool grew[6] = {false, false, false, false, false, false};
    float reach[3];
    // From a one-cell box, ring 0 adds the adjacent layer, which may be at no distance, and ring 1
    // a layer at least one cell away. With 750 cells, distMax 2000 and `flag` off, rings 0 to 2
    // grow (0, 750, 1500) and ring 3 (2250) stops.
    for (int a = 0; a < 3; ++a) reach[a] = float(ring) * size[a];
    int open = 0;
    for (int f = 0; f < 6; ++f) {
      if (stopped[f]) continue;
      // Faces run +x, -x, +y, -y, +z, -z: half of `f` is the axis and an even `f` the positive
      // side.
      const int a = f / 2;
      const bool positive = f % 2 == 0;
      const bool inside = positive ? hi[a] + 1 < numDiv[a] : lo[a] - 1 >= 0;
      if (inside && reach[a] < SearchRange && (flag || reach[a] < distMax)) {
        if (count > 0 && flag && reach[a] >= distMax) return;
        (positive ? hi[a] : lo[a]) += positive ? 1 : -1;
        grew[f] = true;
        ++open;
      } else {
        // A stopped face can stay stopped: the reach only rises with the ring, and a face at the
        // grid's border does not move again.
        stopped[f] = true;
      }
    }
    if (!open) return;
    // Each new slab is scanned over the box less the slabs of earlier axes
    // added in this ring, so no cell is looked at twice.
    for (int f = 0; f < 6; ++f) {
      if (!grew[f]) continue;
      const int a = f / 2;
      int from[3], to[3];
      for (int b = 0; b < 3; ++b) {
        from[b] = lo[b];
        to[b] = hi[b];
        // If x and y both grow from 3..5 to 2..6, the x slabs cover x = 2 and x = 6 in full, so
        // the y slabs run over x = 3..5 only.
        if (b < a) {
          if (grew[2 * b]) --to[b];
          if (grew[2 * b + 1]) ++from[b];
        }
      }
      from[a] = to[a] = f % 2 == 0 ? hi[a] : lo[a];
      for (int x = from[0]; x <= to[0]; ++x)
        for (int y = from[1]; y <= to[1]; ++y)
          for (int z = from[2]; z <= to[2]; ++z) {
            if (const std::vector<int>* cell = grid->GetCellAt(x, y, z))
              CollectCellPoints(*cell, position, points, max, count, radius, height, distMin, distMax, flag,
                                mode);
            // Checked after each cell: past distMax, with `flag` set, the first cell that yields a
            // point ends the search. The result is therefore in cell order, not sorted by
            // distance.
            if (count >= max || (count > 0 && flag && reach[a] >= distMax)) return;
          }
    }
  }
}

bool CPointGraph::GetNearestPointVis(const Vector3& position, Vector3& out) const {
  int found[7], count;
  // Takes up to seven points in search order, on the same floor where floors count, and compares
  // only these.
  GetPointsVis(position, found, 7, count, 0, 0, SearchRange, true, 2);
  if (count == 0) return false;
  int best = -1, bestClear = -1;
  float bestD2 = FLT_MAX, bestClearD2 = FLT_MAX;
  for (int i = 0; i < count; ++i) {
    const Vector3& p = graph.points[size_t(found[i])].position;
    const float d2 = SquaredDistance(p, position);
    if (d2 < bestD2) bestD2 = d2, best = found[i];
    // The distance is compared first, so the line test is spared for points that could not win
    // anyway.
    if (d2 < bestClearD2 && !LineBlocked(p, position)) bestClearD2 = d2, bestClear = found[i];
  }
  out = graph.points[size_t(bestClear >= 0 ? bestClear : best)].position;
  return true;
}

int CPointGraph::GetPartPointVis(int point) const {
  if (point < 0 || point >= GetNumPointVis()) return -1;
  const std::vector<int32_t>& starts = graph.partStarts;
  if (starts.size() <= 1) return 0;
  // Part i holds the indices from starts[i] up to starts[i + 1] - 1, and the last part takes the
  // rest. With starts 0, 120, 300, point 119 is in part 0, 120 in part 1 and 350 in part 2.
  for (size_t i = 0; i + 1 < starts.size(); ++i)
    if (starts[i] <= point && point < starts[i + 1]) return int(i);
  return int(starts.size()) - 1;
}

// Gives -1 for an empty list, for points of different parts and for indices outside the array.
int CPointGraph::GetCommonPart(const int* points, int n) const {
  if (n <= 0) return -1;
  const int part = GetPartPointVis(points[0]);
  for (int i = 1; i < n; ++i)
    if (GetPartPointVis(points[i]) != part) return -1;
  return part;
}

bool CPointGraph::GetPath(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& position,
                          bool useCurrent, int& current, float radius, bool follow, float height) const {
  // Keeps the route within the fixed arrays of kMaxPointsPath entries below. The failing returns
  // leave `current` as it was.
  if (depth > kMaxPointsPath || depth < 1) {
    path.clear();
    return false;
  }
  int candidates[7], count = 0;
  // Goes on from the caller's last point if the body can still reach it; otherwise a fresh search
  // picks the start.
  if (useCurrent && GetPointVis(current) &&
      CanGoBody(position, graph.points[size_t(current)].position, radius, height)) {
    candidates[0] = current;
    count = 1;
  } else {
    GetPointsVis(position, candidates, 7, count, radius, 0, DistPathPointVis, true, 0, height);
  }
  if (count == 0) {
    path.clear();
    return false;
  }
  // The first option within 45 degrees of the wanted direction, else the one
  // nearest it; `skip` leaves out the options already taken.
  auto choose = [this](const Vector3& from, const int* options, int n, const Vector3& wanted, auto skip) {
    int best = -1;
    float bestAngle = FLT_MAX;
    for (int i = 0; i < n; ++i) {
      if (skip(options[i])) continue;
      if (best < 0) best = options[i];
      Vector3 to;
      to.Sub(graph.points[size_t(options[i])].position, from);
      const float a = AngleBetween(wanted, to);
      // The order of the options matters: one at 40 degrees listed before one at 5 degrees is
      // taken at once.
      if (a < float(M_PI) / 4) return options[i];
      if (a < bestAngle) bestAngle = a, best = options[i];
    }
    return best;
  };
  // Roaming ships ask for a route whenever they reach one: the points are
  // gathered on the stack and the list's nodes are used again.
  Vector3 points[kMaxPointsPath];
  int taken = 0;
  Vector3 wanted = Level(direction);
  int chosen = count == 1 ? candidates[0] : choose(position, candidates, count, wanted, [](int) { return false; });
  points[taken++] = graph.points[size_t(chosen)].position;
  int visited[kMaxPointsPath];
  int seen = 0;
  visited[seen++] = chosen;
  for (int steps = 1; steps < depth; ++steps) {
    const int cur = chosen;
    const PointOfVisibility& p = graph.points[size_t(cur)];
    if (p.numLinks == 0) break;
    if (p.numLinks == 1) {
      // A dead end turns back.
      visited[0] = cur;
      // Forgetting the earlier points reopens the only link. On a chain A-B-C ending at C, a route
      // from A goes A, B, C and then back to B and A.
      seen = 1;
    }
    const int* links = graph.LinksOf(p);
    const auto wasVisited = [&](int link) { return std::find(visited, visited + seen, link) != visited + seen; };
    int open = 0, only = -1;
    for (int i = 0; i < p.numLinks; ++i)
      if (!wasVisited(links[i])) {
        // Counts the unvisited links and keeps the first; when it is the only one it is taken
        // whatever its direction.
        if (open++ == 0) only = links[i];
      }
    // With nowhere new to go the route ends short of `depth`, which still counts as success.
    if (open == 0) break;
    chosen = open == 1 ? only : choose(p.position, links, p.numLinks, wanted, wasVisited);
    points[taken++] = graph.points[size_t(chosen)].position;
    visited[seen++] = chosen;
    // With `follow` the heading becomes that of the step just made, so the route bends with the
    // links; without it the first direction keeps steering.
    if (follow) {
      Vector3 along;
      along.Sub(graph.points[size_t(chosen)].position, p.position);
      wanted = Level(along);
    }
  }
  // The list runs from the last point chosen back to the first.
  path.assign(std::make_reverse_iterator(points + taken), std::make_reverse_iterator(points));
  // This is the point at the front of `path`, so a later call with `useCurrent` can carry on from
  // it.
  current = chosen;
  return true;
}

bool CPointGraph::IsOneWayLink(const PointOfVisibility& from, const PointOfVisibility& to) const {
  // The index comes from the address, so `from` must be an element of the graph's own array, not a
  // copy.
  const int32_t self = int32_t(&from - graph.points.data());
  const int32_t* back = graph.LinksOf(to);
  return std::find(back, back + to.numLinks, self) == back + to.numLinks;
}

bool CPointGraph::LogGraphCheck(const char* what, const std::vector<Vector3>& colliding, int collidingGroup,
                                const std::vector<Vector3>& unconnected, const std::vector<Vector3>& oneWay) {
  if (!colliding.empty()) {
    // Entries are divided into cases: 6 entries in groups of 3 are logged as 2.
    LogError("\n\nNUM. %s GRAFO COLISION ESC.: %d\n", what, int(colliding.size()) / collidingGroup);
    LogError("GRAFO ERRONEO!\n");
  } else {
    LogPrint("\nGRAFO NO COLISIONA CON GEOMETRIA\n");
  }
  if (!unconnected.empty()) {
    LogError("\n\nNUM. NODOS NO CONECTADOS: %d\n", int(unconnected.size()));
    LogError("GRAFO ERRONEO!\n");
  } else {
    LogPrint("\nGRAFO CON NODOS CONECTADOS\n");
  }
  if (!oneWay.empty()) {
    LogError("\n\nNUM. LINKS NO CONMUTATIVOS: %d\n", int(oneWay.size()) / 2);
    LogError("GRAFO ERRONEO!\n");
  } else {
    LogPrint("\nGRAFO CON LINKS CONMUTATIVOS\n");
  }
  return colliding.empty() && unconnected.empty() && oneWay.empty();
}

bool CPointGraph::GetLastPointVis(Vector3& out) {
  // Without points both `out` and the stored start point keep their values.
  if (graph.points.empty()) return false;
  PointNodeInit = graph.points.back().position;
  out = PointNodeInit;
  return true;
}
