/*
 * Loads a level's graph of visibility points, files the points into a uniform grid and answers
 * questions on them: which points lie near a place, whether a body of some radius fits along a
 * line, and which chain of points to follow. IniNodesWorld sets the level's distances, then loads
 * the graph, then builds the grid, whose cells hold indices into the graph. Searches by distance
 * go through GetPointsVis, which scans the position's own cell and then growing shells, filtering
 * by distance and mode. Blocking is decided by one replaceable line test shared by all instances.
 */
#include "game/ai/NodesWorld.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/Packs.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/MapFloors.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

GVarFloat gvRadiusShipGraph("RADIUS_SHIP_GRAPH", 4, 0, "Radius Ship to Construct Graph.\n");
GVarFloat gvRadiusObjectiveInRoute("RADIUS_OBJECTIVE_IN_ROUTE", 4, 0, "Radius Points Route.\n");
GVarInt gvShowNodesAI("ShowNodesAI", 4, 0, "Show info graph.\n");
GVarInt gvShowInfoRegAI("ShowInfoRegAI", 4, -1, "Show info region when creation graph.\n");
GVarInt gvBatchBuildGraph3DAI("BatchBuildGraph3DAI", 4, 0, "To Build Graph 3D.\n");
GVarInt gvViewerIniAI("ViewerIniAI", 4, 0, "To initialize AI in Viewer.\n");
GVarInt gvShowTestCanGoAI("ShowTestCanGoAI", 4, 0, "Show points to test can go to point.\n");

float DistPointVis = 0;
float DistLinkPointVis = 0;
float DistPathPointVis = 0;

namespace {

bool MapLineTest(const Vector3& from, const Vector3& to) { return WorldLineTest(&from, &to, nullptr, nullptr); }
// True from this test means the line is blocked; the callers below rely on that sense.
CNodesWorld::LineTestFn g_lineTest = MapLineTest;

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

// The angle between two directions (a zero direction is square to all).
float AngleBetween(const Vector3& a, const Vector3& b) {
  // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. A zero vector
  // stays zero, so its dot product is 0 and the angle 90 degrees.
  const float dot = Vector3::Dot(Normalised(a), Normalised(b));
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot)));
}

// A wanted direction stays level unless it is nearly vertical.
Vector3 Level(Vector3 v) {
  // (0.2, 0.9, 0) becomes (0.2, 0, 0), while (0.05, 1, 0) keeps its height. The result is not of
  // unit length, which AngleBetween makes up for.
  if (std::fabs(v.x) > 0.1f || std::fabs(v.z) > 0.1f) v.y = 0;
  return v;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first map dummy of that exact name.
bool FindDummy(const char* name, Vector3& position) {
  StartDummySearch(name, false);
  char found[100];
  float angles[2];
  bool flag;
  return NextDummySearch(found, sizeof(found), &position, angles, &flag);
}

// Through the packs when the game has opened them (then the disk), else
// straight from the disk.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes) {
  cFilePack packed;
  cFileType plain;
  cAbstractFile& file = GetOpenPackCount() > 0 ? static_cast<cAbstractFile&>(packed) : plain;
  if (!file.Open(name, FILE_MODE_READ)) return false;
  const int size = file.Size();
  // A negative size empties the buffer here and then makes the read count as failed; an empty file
  // is a success.
  bytes.resize(size > 0 ? size_t(size) : 0);
  const bool ok = size >= 0 && (size == 0 || file.Read(bytes.data(), size) == size);
  // Close stands first so that the file is closed even after a failed read.
  return file.Close() && ok;
}

} // namespace

// Returns the former test so that a caller can put it back. The new one is called without a null
// check.
CNodesWorld::LineTestFn CNodesWorld::SetLineTest(LineTestFn test) {
  LineTestFn old = g_lineTest;
  g_lineTest = test;
  return old;
}

// Has to run before the grid is built and before any search, because cell size and search range
// come from here.
void CNodesWorld::SetLevelValues() {
  const bool outdoor = gvIsMapOutDoor.value != 0;
  gvRadiusShipGraph = outdoor ? 751.0f : 131.0f;
  gvRadiusObjectiveInRoute = outdoor ? 4000.0f : 130.0f;
  SearchRange = outdoor ? 200000.0f : 10000.0f;
  GridCellSize = outdoor ? 12500.0f : 750.0f;
  DistPointVis = outdoor ? 25000.0f : 1500.0f;
  DistLinkPointVis = outdoor ? 50000.0f : 1500.0f;
  DistPathPointVis = outdoor ? 27500.0f : 1650.0f;
}

// The sign of numNodesRadius picks the job: 0 or more asks for building, which is refused with the
// old graph left in place; -1 loads the level's files; any other negative value just frees graph
// and grid.
void CNodesWorld::IniNodesWorld(int numNodesRadius, const char* folder, const Vector3& spacing) {
  LogPrint("\nCreating Nodes...\n");
  vectInterNod = spacing;
  SetLevelValues();
  float box[6];
  GetWorldFloorBox(box);
  boxMin.Set(box[0], box[1], box[2]);
  boxMax.Set(box[3], box[4], box[5]);
  if (folder && folder[0]) levelFolder = folder;
  if (numNodesRadius >= 0) {
    // Building keeps the graph and its files as they are.
    LogError("ERROR AI: graph building is not available.\n");
    return;
  }
  RestoreMemory();
  if (numNodesRadius != -1) return;
  if (!LoadGraph()) {
    LogWarning("NODES 3D AI LEVEL NOT LOADED.\n\n");
    // With no graph loaded, the spacing still gets a usable value for the level type.
    const float fallback = gvIsMapOutDoor.value ? 1400.0f : 130.0f;
    vectInterNod.Set(fallback, fallback, fallback);
    return;
  }
  // The box grows by one per cent of the smallest spacing on each side, for example 1.3 units for
  // a spacing of 130.
  const float margin = 0.01f * std::fmin(vectInterNod.x, std::fmin(vectInterNod.y, vectInterNod.z));
  boxMin.Set(boxMin.x - margin, boxMin.y - margin, boxMin.z - margin);
  boxMax.Set(boxMax.x + margin, boxMax.y + margin, boxMax.z + margin);
  if (gvIsMapOutDoor.value) {
    Vector3 atmosphere;
    if (!FindDummy("DM_Atmosphere", atmosphere)) {
      LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
      RestoreMemory();
      return;
    }
    // The dummy can lower the top of the box but never raise it.
    if (atmosphere.y < boxMax.y) boxMax.y = atmosphere.y;
  }
  // A graph without its grid is not kept: a failure here frees both.
  if (!LoadGridNodes()) {
    RestoreMemory();
    return;
  }
  LogPrint("NODES 3D AI LEVEL LOADED.\n\n");
}

bool CNodesWorld::LoadGraph() {
  created = LoadPathAI();
  return created;
}

// Graph and grid are dropped together, since the grid's cells hold indices into the graph's
// points.
void CNodesWorld::RestoreMemory() {
  graph.Clear();
  delete grid;
  grid = nullptr;
  created = false;
}

// Appends PathAI.pth, PathAI1.pth, PathAI2.pth and so on until the first missing number. It is all
// or nothing: a part that cannot be read or parsed clears what earlier parts had added.
bool CNodesWorld::LoadPathAI() {
  LogPrint("Loading Path AI...\n");
  created = false;
  graph.Clear();
  std::vector<uint8_t> bytes;
  cFilePack packed;
  cFileType plain;
  // The existence check has to look in the same place ReadWholeFile reads from, so the choice
  // between packs and disk is made by the same rule.
  cAbstractFile& probe = GetOpenPackCount() > 0 ? static_cast<cAbstractFile&>(packed) : plain;
  for (int part = 0;; ++part) {
    char name[256];
    if (part == 0)
      std::snprintf(name, sizeof(name), "%s/AI/PathAI.pth", levelFolder.c_str());
    else
      std::snprintf(name, sizeof(name), "%s/AI/PathAI%d.pth", levelFolder.c_str(), part);
    if (!probe.Exist(name)) {
      // Only the first part is required; a later gap simply ends the list.
      if (part == 0) return false;
      break;
    }
    std::string why;
    if (!ReadWholeFile(name, bytes)) {
      LogError("ERROR AI: File Path AI no abierto.\n");
      graph.Clear();
      return false;
    }
    if (!AppendPathGraphPart(bytes.data(), bytes.size(), graph, why)) {
      LogError("ERROR: LoadPathAI - %s: %s.\n", name, why.c_str());
      graph.Clear();
      return false;
    }
  }
  const int n = int(graph.points.size());
  const int links = int(graph.links.size());
  LogPrint("\nNUM. POINTS OF VISIBILITY LOADING GRAPH 3D: %d\n", n);
  LogPrint("NUM. LINKS BETWEEN POINTS VIS. LOADING GRAPH 3D: %d\n", links / 2);
  LogPrint("\nMEMORY USED BY GRAPH 3D: NODES: %d LINKS: %d bytes\n", n * 20, links * 4);
  LogPrint("TOTAL MEMORY USED BY GRAPH 3D: %d bytes\n", (links + 5 * n) * 4);
  return true;
}

bool CNodesWorld::LoadGridNodes() {
  Vector3 top = boxMax;
  if (gvIsMapOutDoor.value) {
    Vector3 mapTop;
    if (!FindDummy("DM_MapTop", mapTop)) {
      LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
      return false;
    }
    // Outdoors the grid's height comes from this dummy, while boxMax itself stays unchanged.
    top.y = mapTop.y + 5000.0f;
  }
  // Finiteness is tested explicitly because comparisons with NaN are false and would let such a
  // box through.
  if (!IsFinite(boxMin) || !IsFinite(top) || top.x < boxMin.x || top.y < boxMin.y || top.z < boxMin.z) {
    LogError("ERROR AI: the map box of the 3D graph is not usable.\n");
    return false;
  }
  // A flat box still gets one cell on that axis.
  auto divisions = [&](float extent) { return std::max(1, int(std::ceil(extent / GridCellSize))); };
  // Overwrites the pointer without freeing it, so RestoreMemory must have run before, as
  // IniNodesWorld sees to. An extent of 1600 with cells of 750 asks for ceil(2.13) = 3 divisions.
  grid = new cGridElements<int>(top, boxMin, divisions(top.x - boxMin.x), divisions(top.y - boxMin.y),
                                divisions(top.z - boxMin.z));
  int numDiv[3];
  grid->GetNumDiv(numDiv);
  LogPrint("GridElements Inicializado: %d bytes.\n", numDiv[0] * numDiv[1] * numDiv[2] * 4);
  // Points the grid refuses remain in the graph and can be reached by index or link, but the grid
  // searches do not find them.
  int outside = 0;
  for (int i = 0; i < GetNumPointVis(); ++i)
    if (!grid->Insert(graph.points[size_t(i)].position, i)) ++outside;
  if (outside) LogWarning("AI: %d points of the 3D graph lie outside the map box.\n", outside);
  return true;
}

// Null for an index out of range, so callers also use it as the validity check.
const PointOfVisibility* CNodesWorld::GetPointVis(int index) const {
  return index >= 0 && index < GetNumPointVis() ? &graph.points[size_t(index)] : nullptr;
}

// Excludes by position, not by index, so a linked point lying on the excluded place is skipped
// whatever its number. The list is cut off at max.
void CNodesWorld::GetLinkedPoints(int point, const Vector3& excluded, int* points, int max, int& count) const {
  count = 0;
  const PointOfVisibility* p = GetPointVis(point);
  if (!p) return;
  const int32_t* links = graph.LinksOf(*p);
  for (int i = 0; i < p->numLinks && count < max; ++i)
    if (!Vector3::Equal(graph.points[size_t(links[i])].position, excluded)) points[count++] = links[i];
}

// Mode 0 needs room for the whole radius, mode 1 a clear centre line, and mode 2 the same floor,
// with no line test at all. Mode 2 accepts everything outdoors or without a world, as do other
// modes.
bool CNodesWorld::PassesMode(const Vector3& position, const Vector3& point, float radius, int mode) const {
  switch (mode) {
  case 0: return CanGo(position, point, radius, radius, nullptr, 0);
  case 1: return !g_lineTest(position, point);
  case 2:
    if (gvIsMapOutDoor.value || !g_World) return true;
    return g_World->Floors().GetFloor(position.y) == g_World->Floors().GetFloor(point.y);
  default: return true;
  }
}

void CNodesWorld::CollectCellPoints(const std::vector<int>& cell, const Vector3& position, int* points, int max,
                                   int& count, float radius, float distMin, float distMax, bool flag,
                                   int mode) const {
  const float range2 = SearchRange * SearchRange, min2 = distMin * distMin, max2 = distMax * distMax;
  for (size_t i = 0; i < cell.size() && count < max; ++i) {
    const int index = cGridElements<int>::At(cell, i);
    const Vector3& p = graph.points[size_t(index)].position;
    const float d2 = SquaredDistance(position, p);
    // SearchRange limits every search; flag lifts only distMax. The lower bound is strict, so with
    // distMin 0 a point exactly at the position is left out.
    if (!(d2 < range2 && d2 > min2 && (flag || d2 < max2))) continue;
    if (PassesMode(position, p, radius, mode)) points[count++] = index;
  }
}

// Fills points with at most max indices, nearer cells first but unsorted by distance within them.
// The count is 0 when there is no grid, the position lies outside it or the distances are
// reversed.
void CNodesWorld::GetPointsVis(const Vector3& position, int* points, int max, int& count, float radius,
                               float distMin, float distMax, bool flag, int mode) const {
  count = 0;
  if (!(distMin <= distMax) || !grid || max <= 0 || !grid->Contains(position)) return;
  const Vector3& size = grid->GetCellSize();
  // When distMin exceeds the cell's diagonal, no point of the own cell can be far enough. Cubic
  // cells of 750 have a diagonal of about 1299, so a distMin of 1300 skips this scan.
  if (distMin * distMin <= Vector3::Dot(size, size)) {
    if (const std::vector<int>* cell = grid->GetCell(position))
      CollectCellPoints(*cell, position, points, max, count, radius, distMin, distMax, flag, mode);
  }
  if (count < max) SearchGridShells(position, points, max, count, radius, distMin, distMax, flag, mode);
}

// Grows a box of cells around the position, one layer per ring on each face that may still move,
// and scans just the new layers. It ends when max is reached, when no face can grow, or when flag
// is set, something is found and distMax is passed.
void CNodesWorld::SearchGridShells(const Vector3& position, int* points, int max, int& count, float radius,
                                   float distMin, float distMax, bool flag, int mode) const {
  int c[3], numDiv[3], w[3] = {1, 1, 1};
  grid->GetCoords(position, c);
  grid->GetNumDiv(numDiv);
  const Vector3& cs = grid->GetCellSize();
  const float size[3] = {cs.x, cs.y, cs.z};
  if (distMin > 0) {
    // Moving this far on all three axes covers distMin along the diagonal, and the cells crossed
    // give the starting half width. From the low corner of a 750 cell, distMin 2600 gives a step
    // of 1501, two cells on, so w is 2 and the starting box spans c-1 to c+1.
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
    lo[a] = std::max(0, c[a] - w[a] + 1);
    hi[a] = std::min(numDiv[a] - 1, c[a] + w[a] - 1);
  }
  // Faces are numbered +x, -x, +y, -y, +z, -z, so f / 2 is the axis and an even f the positive
  // side. A stopped face never opens again, which is what ends the loop.
  bool stopped[6] = {false, false, false, false, false, false};
  for (int ring = 0;; ++ring) {
    bool grew[6] = {false, false, false, false, false, false};
    float reach[3];
    // Starting from a single cell, the layer of ring 0 may begin right beside the position, and
    // that of ring 2 lies at least two cell sizes away.
    for (int a = 0; a < 3; ++a) reach[a] = float(ring) * size[a];
    int open = 0;
    for (int f = 0; f < 6; ++f) {
      if (stopped[f]) continue;
      const int a = f / 2;
      const bool positive = f % 2 == 0;
      const bool inside = positive ? hi[a] + 1 < numDiv[a] : lo[a] - 1 >= 0;
      if (inside && reach[a] < SearchRange && (flag || reach[a] < distMax)) {
        // With flag set, distMax is a preference: the search goes beyond it only while it has
        // found nothing.
        if (count > 0 && flag && reach[a] >= distMax) return;
        (positive ? hi[a] : lo[a]) += positive ? 1 : -1;
        grew[f] = true;
        ++open;
      } else {
        stopped[f] = true;
      }
    }
    if (!open) return;
    // Each new slab is scanned over the box less the slabs of earlier axes
    // added in this ring, so no cell is looked at twice.
    for (int f = 0; f < 6; ++f) {
      if (!grew[f]) continue;
      const int a = f / 2;
      // If a single cell grows on all six faces, the x slabs take 9 cells each, the y slabs 3 and
      // the z slabs 1: 26 in all, the 3x3x3 box less its centre.
      int from[3], to[3];
      for (int b = 0; b < 3; ++b) {
        from[b] = lo[b];
        to[b] = hi[b];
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
              CollectCellPoints(*cell, position, points, max, count, radius, distMin, distMax, flag, mode);
            if (count >= max || (count > 0 && flag && reach[a] >= distMax)) return;
          }
    }
  }
}

// One hit is enough, and mode 0 means the point must also be reachable by a body of this radius.
bool CNodesWorld::ExistsPointVisNear(const Vector3& position, float radius) const {
  int found, count;
  GetPointsVis(position, &found, 1, count, radius, 0, gvIsMapOutDoor.value ? 25000.0f : 2500.0f, false, 0);
  return count > 0;
}

// Tests a tube as nine parallel lines, the centre and eight around it at the given radius, and
// fails at the first one blocked. The mode here is not that of PassesMode: 1 merely leaves out one
// line. The unnamed float has no effect.
bool CNodesWorld::CanGo(const Vector3& a, const Vector3& b, float radius, float, std::vector<Vector3>* segments,
                        int mode) const {
  // Segments are stored as pairs of end points, and only while the GVar is on; after a failure the
  // last pair is the blocked line.
  const bool record = segments && gvShowTestCanGoAI.value;
  auto blocked = [&](const Vector3& from, const Vector3& to) {
    if (record) {
      segments->push_back(from);
      segments->push_back(to);
    }
    return g_lineTest(from, to);
  };
  if (blocked(a, b)) return false;
  Vector3 delta, dir, side, u;
  delta.Sub(b, a);
  const float length = std::sqrt(Vector3::Dot(delta, delta));
  if (length > 0)
    dir.Scale(delta, 1.0f / length);
  else
    dir.Set(0, 0, 0);
  // Horizontal and square to the move. It is zero for a vertical move or when a equals b, and the
  // x axis then stands in for it.
  side.Set(-dir.z, 0, dir.x);
  const float sideLength = std::sqrt(Vector3::Dot(side, side));
  if (sideLength > 0)
    side.Scale(side, 1.0f / sideLength);
  else
    side.Set(1, 0, 0);
  Vector3 minusSide;
  minusSide.Negate(side);
  // For a move along +x, side is (0,0,1) and u is (0,1,0), so offset 3 points straight down; that
  // is the line mode 1 skips.
  u.Cross(dir, minusSide);
  if (Vector3::Dot(u, u) > 0) u.Normalize(u);
  Vector3 offsets[8];
  offsets[0] = side;
  offsets[1].Negate(side);
  offsets[2] = u;
  offsets[3].Negate(u);
  offsets[4].Sub(minusSide, u);
  offsets[5].Negate(offsets[4]);
  offsets[6].Add(minusSide, u);
  offsets[7].Negate(offsets[6]);
  // The sum of two unit vectors at right angles is about 1.41 long; without this step the diagonal
  // lines would run outside the radius.
  for (int i = 4; i < 8; ++i)
    if (Vector3::Dot(offsets[i], offsets[i]) > 0) offsets[i].Normalize(offsets[i]);
  for (int i = 0; i < 8; ++i) {
    if (i == 3 && mode == 1) continue;
    Vector3 from, run, to;
    from.Scale(offsets[i], radius).AddTo(a);
    run.Scale(dir, length);
    to.Add(from, run);
    if (blocked(from, to)) return false;
  }
  return true;
}

// Takes the nearest point with a clear line to the position, or the nearest of all when none is
// clear. It chooses among the first seven points found, so a closer one may be missed. On false,
// out is untouched.
bool CNodesWorld::GetNearestPointVis(const Vector3& position, Vector3& out) const {
  int found[7], count;
  GetPointsVis(position, found, 7, count, 0, 0, SearchRange, true, 2);
  if (count == 0) return false;
  int best = -1, bestClear = -1;
  float bestD2 = FLT_MAX, bestClearD2 = FLT_MAX;
  for (int i = 0; i < count; ++i) {
    const Vector3& p = graph.points[size_t(found[i])].position;
    const float d2 = SquaredDistance(p, position);
    if (d2 < bestD2) bestD2 = d2, best = found[i];
    // The distance is compared first, so the line test runs only for a point that would improve
    // the result.
    if (d2 < bestClearD2 && !g_lineTest(p, position)) bestClearD2 = d2, bestClear = found[i];
  }
  out = graph.points[size_t(bestClear >= 0 ? bestClear : best)].position;
  return true;
}

// Picks at random among up to seven points between the two distances, on the same floor indoors;
// no line is tested.
bool CNodesWorld::GetNextRacePoint(Vector3& out, const Vector3& from, float distMin, float distMax) const {
  if (!(distMin <= distMax) || GetNumPointVis() == 0) return false;
  int found[7], count;
  GetPointsVis(from, found, 7, count, 0, distMin, distMax, false, 2);
  if (count == 0) return false;
  out = graph.points[size_t(found[Random15() % count])].position;
  return true;
}

// Picks a random link of the point, then a random place along it no further than maxDistance from
// the point.
bool CNodesWorld::RandomPointOnLinks(int point, float maxDistance, Vector3& out) const {
  const PointOfVisibility* p = GetPointVis(point);
  if (!p || p->numLinks <= 0) return false;
  const Vector3& q = graph.points[size_t(graph.LinksOf(*p)[Random15() % p->numLinks])].position;
  Vector3 delta;
  delta.Sub(q, p->position);
  const float length = std::sqrt(Vector3::Dot(delta, delta));
  // A roll of 16384 is about one half: on a link of 1000 with maxDistance 400 the place lies some
  // 200 along.
  const float t = float(Random15() & 0x7FFF) / 32767.0f * std::fmin(length, maxDistance);
  if (length > 0) delta.Scale(delta, t / length);
  out.Add(p->position, delta);
  return true;
}

// Each part runs from its own start up to the next one. With starts 0, 100 and 250, point 120 is
// in part 1, and point 300, past the last start, falls through to part 2.
int CNodesWorld::GetPartPointVis(int point) const {
  if (point < 0 || point >= GetNumPointVis()) return -1;
  const std::vector<int32_t>& starts = graph.partStarts;
  if (starts.size() <= 1) return 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i)
    if (starts[i] <= point && point < starts[i + 1]) return int(i);
  return int(starts.size()) - 1;
}

// Gives -1 for an empty list, for points of different parts and for invalid points.
int CNodesWorld::GetCommonPart(const int* points, int n) const {
  if (n <= 0) return -1;
  const int part = GetPartPointVis(points[0]);
  for (int i = 1; i < n; ++i)
    if (GetPartPointVis(points[i]) != part) return -1;
  return part;
}

// Checks the room around a corner on one side by joining the offsets of the outgoing leg to those
// of the incoming one with three short lines.
bool CNodesWorld::CanTurnCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius,
                                float, int side, std::vector<Vector3>* segments) const {
  const bool record = segments && gvShowTestCanGoAI.value;
  struct Frame {
    Vector3 s, sumN, diffN;
  };
  auto frameOf = [side](const Vector3& d) {
    // Going from (0,0,0) by (10,0,0) to (10,0,10) with radius 2 and side 1, the first line runs
    // from (8,0,0) to (10,0,2), cutting across the inside of the turn. Side 0 mirrors the offsets.
    Vector3 s = Normalised(Vector3{-d.z, 0, d.x});
    if (Vector3::Dot(s, s) == 0) s.Set(1, 0, 0);
    if (side == 0) s.Negate(s);
    Vector3 n;
    n.Cross(d, s);
    n = Normalised(n);
    Vector3 sum, diff;
    sum.Add(s, n);
    diff.Sub(s, n);
    return Frame{s, Normalised(sum), Normalised(diff)};
  };
  Vector3 d1, d0;
  d1.Sub(next, corner);
  d0.Sub(corner, previous);
  const Frame f1 = frameOf(Normalised(d1)), f0 = frameOf(Normalised(d0));
  const Vector3* pairs[3][2] = {{&f1.s, &f0.s}, {&f1.sumN, &f0.sumN}, {&f1.diffN, &f0.diffN}};
  for (auto& pair : pairs) {
    Vector3 from, to;
    from.Scale(*pair[0], radius).AddTo(corner);
    to.Scale(*pair[1], radius).AddTo(corner);
    if (record) {
      segments->push_back(from);
      segments->push_back(to);
    }
    if (g_lineTest(from, to)) return false;
  }
  return true;
}

// Builds a chain of up to depth points leading in the wanted direction. Points are pushed at the
// front, so the first one to walk to is at the back of the list. On failure the path is empty and
// current keeps its value.
bool CNodesWorld::GetPath(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& position,
                          bool useCurrent, int& current, float radius, bool follow) const {
  path.clear();
  if (depth > kMaxPointsPath || depth < 1) return false;
  int candidates[7], count = 0;
  // Continues from the caller's current point only if it is valid and can be reached; otherwise
  // the search starts from nearby points.
  if (useCurrent && GetPointVis(current) &&
      CanGo(position, graph.points[size_t(current)].position, radius, radius, nullptr, 0)) {
    candidates[0] = current;
    count = 1;
  } else {
    GetPointsVis(position, candidates, 7, count, radius, 0, DistPathPointVis, true, 0);
  }
  if (count == 0) return false;
  // The first candidate within 45 degrees of the wanted direction, else the
  // one nearest it.
  auto choose = [this](const Vector3& from, const int* options, int n, const Vector3& wanted) {
    // A single option is taken whatever its angle.
    if (n == 1) return options[0];
    int best = options[0];
    float bestAngle = FLT_MAX;
    for (int i = 0; i < n; ++i) {
      Vector3 to;
      to.Sub(graph.points[size_t(options[i])].position, from);
      const float a = AngleBetween(wanted, to);
      if (a < float(M_PI) / 4) return options[i];
      if (a < bestAngle) bestAngle = a, best = options[i];
    }
    return best;
  };
  Vector3 wanted = Level(direction);
  int chosen = choose(position, candidates, count, wanted);
  path.push_front(graph.points[size_t(chosen)].position);
  std::vector<int> visited{chosen};
  for (int steps = 1; steps < depth; ++steps) {
    const int cur = chosen;
    const PointOfVisibility& p = graph.points[size_t(cur)];
    if (p.numLinks == 0) break;
    // On a chain A-B-C, reaching C leaves only C in visited, so B is open again and the path can
    // run back.
    if (p.numLinks == 1) visited.assign(1, cur); // a dead end turns back
    std::vector<int> open;
    for (int i = 0; i < p.numLinks; ++i) {
      const int link = graph.LinksOf(p)[i];
      if (std::find(visited.begin(), visited.end(), link) == visited.end()) open.push_back(link);
    }
    // Running out of unvisited links shortens the path but is still a success.
    if (open.empty()) break;
    chosen = choose(p.position, open.data(), int(open.size()), wanted);
    path.push_front(graph.points[size_t(chosen)].position);
    visited.push_back(chosen);
    // With follow the wanted direction bends along the last step; without it the original
    // direction steers the whole chain.
    if (follow) {
      Vector3 along;
      along.Sub(graph.points[size_t(chosen)].position, p.position);
      wanted = Level(along);
    }
  }
  // The far end of the chain is handed back, so a later call with useCurrent can go on from there.
  current = chosen;
  return true;
}

// Returns a point whose direction lies within maxAngle radians of the given one, out of at most
// fifteen found between the two distances.
bool CNodesWorld::GetPointVisInCone(Vector3& out, const Vector3& from, float distMin, float distMax, float,
                                    const Vector3& direction, float maxAngle) const {
  if (GetNumPointVis() == 0 || !(distMin <= distMax)) return false;
  int found[15], count;
  GetPointsVis(from, found, 15, count, 0, distMin, distMax, false, 2);
  if (count == 0) return false;
  int index = Random15() % count;
  const int step = (Random15() & 1) ? 1 : -1;
  // Walks once round the list from a random start in a random direction, so the same point does
  // not always win. Adding count keeps the index from going negative: from 0 with step -1 and
  // count 5 it becomes 4.
  for (int i = 0; i < count; ++i, index = (index + step + count) % count) {
    const Vector3& candidate = graph.points[size_t(found[index])].position;
    Vector3 to;
    to.Sub(candidate, from);
    if (AngleBetween(direction, to) < maxAngle) {
      out = candidate;
      return true;
    }
  }
  return false;
}
