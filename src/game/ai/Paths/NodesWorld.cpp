/*
 * Prepares the graph that flying movers route on and answers whether a body of some radius gets
 * from one place to another. IniNodesWorld sets the level's distances, drops the old graph and, if
 * asked, builds a new one. A build's result travels through the level's files, so the graph in use
 * comes from LoadLevelGraph either way. That load needs a fresh floor box, widens it and makes the
 * grid last. The passage tests trace bundles of lines through one shared, replaceable line test,
 * and the random pickers draw from the loaded points and links.
 */
#include "game/ai/Paths/NodesWorld.h"

#include "game/ai/CameraSectors.h"
#include "game/ai/Paths/GraphBuilder.h"
#include "game/ai/Paths/GraphMap.h"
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
#include <new>
#include <sys/stat.h>

// SetLevelValues overwrites this and the next variable on each IniNodesWorld, so a value set by
// hand lasts until the next level start or build.
GVarFloat gvRadiusShipGraph("RADIUS_SHIP_GRAPH", 4, 0, "Radius Ship to Construct Graph.\n");
GVarFloat gvRadiusObjectiveInRoute("RADIUS_OBJECTIVE_IN_ROUTE", 4, 0, "Radius Points Route.\n");
GVarInt gvShowNodesAI("ShowNodesAI", 4, 0, "Show info graph.\n");
GVarInt gvShowInfoRegAI("ShowInfoRegAI", 4, -1, "Show info region when creation graph.\n");
GVarInt gvBatchBuildGraph3DAI("BatchBuildGraph3DAI", 4, 0, "To Build Graph 3D.\n");
GVarInt gvViewerIniAI("ViewerIniAI", 4, 0, "To initialize AI in Viewer.\n");
GVarInt gvShowTestCanGoAI("ShowTestCanGoAI", 4, 0, "Show points to test can go to point.\n");

// These three stay 0 until SetLevelValues has run once.
float DistPointVis = 0;
float DistLinkPointVis = 0;
float DistPathPointVis = 0;

namespace {

bool MapLineTest(const Vector3& from, const Vector3& to) { return WorldLineTest(&from, &to, nullptr, nullptr); }
// One pointer for the whole program, not one per graph. A true answer means the segment is
// blocked.
CNodesWorld::LineTestFn g_lineTest = MapLineTest;

} // namespace

using namespace graphgeom;

CNodesWorld::LineTestFn CNodesWorld::SetLineTest(LineTestFn test) {
  LineTestFn old = g_lineTest;
  g_lineTest = test;
  return old;
}

// Has to run before a build, which copies the ship radius and the visibility distances into its
// settings. The choice follows the outdoor flag at the time of the call. DistPathPointVis is a
// tenth more than DistPointVis: 1500 gives 1650 indoors, 25000 gives 27500 outdoors.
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

void CNodesWorld::IniNodesWorld(int numNodesRadius, const char* folder, const Vector3& spacing) {
  LogPrint("\nCreating Nodes...\n");
  vectInterNod = spacing;
  SetLevelValues();
  GraphMap::Current().FloorBox(boxMin, boxMax);
  if (folder && folder[0]) levelFolder = folder;
  // The old graph goes before the mode is looked at, so a mode below -1 just empties the object,
  // and a refused build has to read the files again to have a graph.
  RestoreMemory();
  if (numNodesRadius < -1) return;
  if (numNodesRadius == -1) {
    if (LoadLevelGraph()) {
      LogPrint("NODES 3D AI LEVEL LOADED.\n\n");
      return;
    }
    LogWarning("NODES 3D AI LEVEL NOT LOADED.\n\n");
    const float fallback = gvIsMapOutDoor.value ? 1400.0f : 130.0f;
    vectInterNod.Set(fallback, fallback, fallback);
    return;
  }
  // A build that fails or is refused leaves the files as they were; either
  // way the level goes on with what the files hold.
  BuildGraph(numNodesRadius);
  const Vector3 built = vectInterNod;
  GraphMap::Current().FloorBox(boxMin, boxMax);
  if (LoadLevelGraph())
    LogPrint("NODES 3D AI LEVEL LOADED.\n");
  else
    LogError("NODES 3D AI LEVEL NOT LOADED.\n\n");
  vectInterNod = built;
}

// Expects boxMin and boxMax straight from FloorBox, because each call widens them again. The graph
// is read first, then the box is adjusted, then the grid is made over it. A failure after the read
// releases the graph, so no points remain without a grid to find them by.
bool CNodesWorld::LoadLevelGraph() {
  if (!LoadGraph()) return false;
  // A spacing a refused build was given may be anything.
  const float margin = std::isfinite(MinComponent(vectInterNod)) ? std::fabs(0.01f * MinComponent(vectInterNod)) : 0;
  // The slack keeps points lying right on the faces of the floor box inside. A spacing of 130 adds
  // 1.3 on each side.
  boxMin.Set(boxMin.x - margin, boxMin.y - margin, boxMin.z - margin);
  boxMax.Set(boxMax.x + margin, boxMax.y + margin, boxMax.z + margin);
  if (gvIsMapOutDoor.value) {
    Vector3 atmosphere;
    if (!GraphMap::Current().FindDummy("DM_Atmosphere", atmosphere)) {
      LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
      RestoreMemory();
      return false;
    }
    // The atmosphere dummy can lower the ceiling but not raise it.
    if (atmosphere.y < boxMax.y) boxMax.y = atmosphere.y;
  }
  if (!LoadGridNodes()) {
    RestoreMemory();
    return false;
  }
  return true;
}

// Checks the spacing, the start, the box and the extra dummies in turn and returns false at the
// first that fails. SavePath comes after a successful Generate, so none of these refusals touches
// a file.
bool CNodesWorld::BuildGraph(int numNodesRadius) {
  GraphMap& map = GraphMap::Current();
  const bool outdoor = gvIsMapOutDoor.value != 0;
  const float lowest = outdoor ? 100.0f : 10.0f, highest = outdoor ? 100000.0f : 10000.0f;
  // Written as a negated test so that a NaN from either component function is refused too. The
  // limits themselves are excluded: indoors 10 fails and 10.5 passes.
  if (!(MinComponent(vectInterNod) > lowest && MaxComponent(vectInterNod) < highest)) {
    LogError("ERROR AI: node size %f %f %f outside %g .. %g; the graph is not built.\n", vectInterNod.x,
             vectInterNod.y, vectInterNod.z, lowest, highest);
    return false;
  }
  GraphBuildSettings settings;
  settings.spacing = vectInterNod;
  settings.outdoor = outdoor;
  settings.shipRadius = gvRadiusShipGraph.value;
  settings.distPointVis = DistPointVis;
  settings.distLinkPointVis = DistLinkPointVis;
  Vector3 half;
  half.Scale(vectInterNod, 0.5f);
  const float margin = 0.01f * MinComponent(vectInterNod);
  if (numNodesRadius == 0) {
    if (!map.FindDummy("DM_NodeIniAI", settings.start)) {
      LogError("ERROR AI: Dummy DM_NodeInitAI no encontrado.\n");
      return false;
    }
    settings.startFromDummy = true;
  } else if (!map.CameraPosition(settings.start)) {
    LogError("ERROR AI: player 0 has no camera to build the graph around.\n");
    return false;
  }
  PointNodeInit = settings.start;
  // The start is held against the floor box itself, before the build's box is grown from it.
  if (!IsFinite(settings.start) || !Contains(boxMin, boxMax, settings.start)) {
    LogError("ERROR AI: the graph's start %f %f %f lies outside the map box.\n", settings.start.x,
             settings.start.y, settings.start.z);
    return false;
  }
  Vector3 grow;
  if (numNodesRadius == 0) {
    grow.Set(vectInterNod.x + margin, vectInterNod.y + margin, vectInterNod.z + margin);
    settings.boxMin.Sub(boxMin, grow);
    settings.boxMax.Add(boxMax, grow);
  } else {
    // Half a spacing on top of n whole ones takes in the full outer nodes, and the margin keeps
    // rounding from losing one. With n = 2 and spacing 130 the reach is 260 + 65 + 1.3 = 326.3, so
    // the box is 652.6 across: the start's node and two on each side.
    const float n = float(numNodesRadius);
    grow.Set(n * vectInterNod.x + half.x + margin, n * vectInterNod.y + half.y + margin,
             n * vectInterNod.z + half.z + margin);
    settings.boxMin.Sub(settings.start, grow);
    settings.boxMax.Add(settings.start, grow);
  }
  if (outdoor) {
    Vector3 atmosphere;
    if (!map.FindDummy("DM_Atmosphere", atmosphere)) {
      LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
      return false;
    }
    // A build of the whole map takes the dummy's height as its ceiling even if that raises the
    // box; a build around the camera is just cut off there.
    if (numNodesRadius == 0 || atmosphere.y < settings.boxMax.y) settings.boxMax.y = atmosphere.y;
  }
  int64_t divisions[3];
  cGraphBuilder::Divisions(settings.boxMin, settings.boxMax, vectInterNod, divisions);
  // The product is taken in 64 bits so that it can be compared with the int limit. The divisions
  // are checked one by one as well, since two negative ones would give a positive product: -2 * -3
  // * 4 is 24.
  const int64_t nodes = divisions[0] * divisions[1] * divisions[2];
  if (divisions[0] <= 0 || divisions[1] <= 0 || divisions[2] <= 0 || nodes > INT32_MAX) {
    LogError("ERROR AI: the graph's box holds no nodes or more than %d; the graph is not built.\n", INT32_MAX);
    return false;
  }
  if (numNodesRadius == 0) {
    std::vector<Vector3> extra;
    map.FindDummies("DM_PointGraph3DAI*", extra);
    // The sphere is moved from the point to itself, which tests whether a ship fits there at rest.
    // One bad dummy refuses the whole build.
    for (const Vector3& e : extra)
      if (!IsFinite(e) || map.SphereHits(e, e, settings.shipRadius)) {
        LogError("Punto Extra Grafo 3D Erroneo: %f %f %f\n", e.x, e.y, e.z);
        return false;
      }
    // Each dummy goes in front of the list.
    settings.extraPoints.assign(extra.rbegin(), extra.rend());
  }
  // An analysis shares the checks and settings above but leaves before the builder and SavePath
  // below, so this function writes no graph for it.
  if (analysing) return AnalizeMap(settings);
  try {
    cGraphBuilder builder(settings, map);
    const bool ok = builder.Generate();
    // Taken before the result is looked at, so the debug view can also show the nodes of a build
    // that failed.
    if (gvShowNodesAI.value) GetInfNodes(builder, settings.startFromDummy);
    LogPrint("\nNUM. POINTS OF VISIBILITY GENERATED: %d\n", builder.GeneratedCount());
    LogPrint("NUM. POINTS OF VISIBILITY EXTRA MAP: %d\n", builder.ExtraCount());
    LogPrint("NUM. POINTS OF VISIBILITY TOTAL: %d\n", builder.PointCount());
    LogPrint("NUM. LINKS BETWEEN POINTS VIS.: %d\n", builder.LinkCount());
    if (!ok) return false;
    return SavePath(builder.Records(), settings.boxMin, settings.boxMax);
  } catch (const std::bad_alloc&) {
    LogError("ERROR AI: not enough memory to build the graph.\n");
    return false;
  }
}

// Writes the graph first and the spacing and box second. The box is the one the build ran in, not
// the floor box of the level.
bool CNodesWorld::SavePath(const std::vector<PathGraphRecord>& records, const Vector3& min, const Vector3& max) {
  const std::string folder = levelFolder + "/AI";
  // The result is not looked at because the folder usually exists; if it cannot be made, the write
  // below fails and reports it.
  mkdir(folder.c_str(), 0755);
  LogPrint("Saving Path AI...\n");
  if (!WriteFileReplacing((folder + "/PathAI.pth").c_str(), EncodePathGraphFile(records))) {
    LogError("ERROR AI: File Path AI no abierto.\n");
    return false;
  }
  LogPrint("Saving Inf. AI...\n");
  if (!WriteFileReplacing((folder + "/InfPathAI.pth").c_str(), EncodeGraphInfoFile(vectInterNod, min, max))) {
    LogError("ERROR AI: File Inf. Path AI no abierto.\n");
    return false;
  }
  return true;
}

bool CNodesWorld::LoadGraph() {
  created = LoadPathAI();
  return created;
}

void CNodesWorld::RestoreMemory() { ReleaseGraph(); }

bool CNodesWorld::LoadPathAI() {
  LogPrint("Loading Path AI...\n");
  created = false;
  std::string why;
  if (!LoadParts("PathAI", why)) {
    // LoadParts may fail without giving a reason; then no error is logged here and the caller's
    // own message has to do.
    if (!why.empty()) LogError("ERROR: LoadPathAI - %s.\n", why.c_str());
    return false;
  }
  const int n = int(graph.points.size());
  const int links = int(graph.links.size());
  LogPrint("\nNUM. POINTS OF VISIBILITY LOADING GRAPH 3D: %d\n", n);
  // A link is stored at both of its ends, hence the halving: three points in a chain hold 1 + 2 +
  // 1 = 4 entries for 2 links.
  LogPrint("NUM. LINKS BETWEEN POINTS VIS. LOADING GRAPH 3D: %d\n", links / 2);
  LogPrint("\nMEMORY USED BY GRAPH 3D: NODES: %d LINKS: %d bytes\n", n * 20, links * 4);
  // The same sum as the line above, counted in words of 4 bytes: 10 points and 40 link entries
  // give (40 + 50) * 4 = 360, which is 200 + 160.
  LogPrint("TOTAL MEMORY USED BY GRAPH 3D: %d bytes\n", (links + 5 * n) * 4);
  return true;
}

// Outdoors the grid reaches 5000 above the map top dummy instead of stopping at boxMax. The height
// goes into a local copy, so boxMax keeps its own ceiling.
bool CNodesWorld::LoadGridNodes() {
  Vector3 top = boxMax;
  if (gvIsMapOutDoor.value) {
    Vector3 mapTop;
    if (!GraphMap::Current().FindDummy("DM_MapTop", mapTop)) {
      LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
      return false;
    }
    top.y = mapTop.y + 5000.0f;
  }
  if (!BuildGrid(boxMin, top)) {
    LogError("ERROR AI: the map box of the 3D graph is not usable.\n");
    return false;
  }
  return true;
}

// Room for a single point is enough, as the count alone is used.
bool CNodesWorld::ExistsPointVisNear(const Vector3& position, float radius) const {
  int found, count;
  GetPointsVis(position, &found, 1, count, radius, 0, gvIsMapOutDoor.value ? 25000.0f : 2500.0f, false, 0);
  return count > 0;
}

// Tests the centre line first, so a plain obstacle costs one test, then lines of the same length
// and direction set off by the radius. Touching geometry between two neighbouring lines goes
// unnoticed; the lines sample the body's outline.
bool CNodesWorld::CanGo(const Vector3& a, const Vector3& b, float radius, float, std::vector<Vector3>* segments,
                        int mode) const {
  const bool record = segments && gvShowTestCanGoAI.value;
  auto blocked = [&](const Vector3& from, const Vector3& to) {
    // Recorded before the test, so the last segment in the list is the one that blocked the way.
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
  // Horizontal and at right angles to the flight: for dir (1,0,0) it is (0,0,1). A vertical or
  // zero-length flight has no such side, and x stands in for it.
  side.Set(-dir.z, 0, dir.x);
  const float sideLength = std::sqrt(Vector3::Dot(side, side));
  if (sideLength > 0)
    side.Scale(side, 1.0f / sideLength);
  else
    side.Set(1, 0, 0);
  Vector3 minusSide;
  minusSide.Negate(side);
  // Completes the frame. For dir (1,0,0) it comes out as (0,1,0), so offsets 2 and 3 lie above and
  // below the centre line. If a equals b it stays zero and those two lines shrink to the point a.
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
  // The diagonals are sums of two unit vectors, about 1.41 long; without this their lines would
  // run outside the radius.
  for (int i = 4; i < 8; ++i)
    if (Vector3::Dot(offsets[i], offsets[i]) > 0) offsets[i].Normalize(offsets[i]);
  for (int i = 0; i < 8; ++i) {
    // Mode 1 leaves out the line straight below the centre; the two lower diagonals are still
    // tested.
    if (i == 3 && mode == 1) continue;
    Vector3 from, run, to;
    from.Scale(offsets[i], radius).AddTo(a);
    run.Scale(dir, length);
    to.Add(from, run);
    if (blocked(from, to)) return false;
  }
  return true;
}

bool CNodesWorld::GetNextRacePoint(Vector3& out, const Vector3& from, float distMin, float distMax) const {
  // The negated comparison also refuses NaN distances. On failure out keeps its value.
  if (!(distMin <= distMax) || GetNumPointVis() == 0) return false;
  int found[7], count;
  GetPointsVis(from, found, 7, count, 0, distMin, distMax, false, 2);
  if (count == 0) return false;
  out = graph.points[size_t(found[Random15() % count])].position;
  return true;
}

// The caller must make sure that p has links, as the count is the divisor. The draw runs from 0 to
// 1, both included, and is scaled by the shorter of link and reach: on a link 400 long with reach
// 100 the result lies within 100 of p. A link of no length gives p itself.
Vector3 CNodesWorld::PointOnRandomLink(const PointOfVisibility& p, float reach) const {
  const Vector3& q = graph.points[size_t(graph.LinksOf(p)[Random15() % p.numLinks])].position;
  Vector3 delta, out;
  delta.Sub(q, p.position);
  const float length = std::sqrt(Vector3::Dot(delta, delta));
  const float t = float(Random15() & 0x7FFF) / 32767.0f * std::fmin(length, reach);
  if (length > 0) delta.Scale(delta, t / length);
  out.Add(p.position, delta);
  return out;
}

bool CNodesWorld::RandomPointOnLinks(int point, float maxDistance, Vector3& out) const {
  const PointOfVisibility* p = GetPointVis(point);
  if (!p || p->numLinks <= 0) return false;
  out = PointOnRandomLink(*p, maxDistance);
  return true;
}

// Joins the body's offset point on the outgoing leg to the matching one on the incoming leg, at
// side height and on both diagonals. Flying along +x and turning to +z with side 0, the first line
// runs from corner + (r,0,0) to corner + (0,0,-r), outside the bend; the other side gives (-r,0,0)
// to (0,0,r), inside it.
bool CNodesWorld::CanTurnCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius,
                                float, int side, std::vector<Vector3>* segments) const {
  const bool record = segments && gvShowTestCanGoAI.value;
  struct Frame {
    Vector3 s, sumN, diffN;
  };
  auto frameOf = [side](const Vector3& d) {
    Vector3 s = Normalised(Vector3{-d.z, 0, d.x});
    // A vertical leg has no horizontal side. The substitute is set before the flip below, so the
    // two sides still differ.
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

bool CNodesWorld::GetPointVisInCone(Vector3& out, const Vector3& from, float distMin, float distMax, float,
                                    const Vector3& direction, float maxAngle) const {
  if (GetNumPointVis() == 0 || !(distMin <= distMax)) return false;
  int found[15], count;
  GetPointsVis(from, found, 15, count, 0, distMin, distMax, false, 2);
  if (count == 0) return false;
  // Starts at a random place and goes through the found points once in a random direction, so the
  // same point is not favoured when several lie in the cone. Adding count keeps the index from
  // going negative: from 0 backwards among 5 it becomes 4.
  int index = Random15() % count;
  const int step = (Random15() & 1) ? 1 : -1;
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

bool CNodesWorld::RandomPointOnLinksInCone(int point, const Vector3& from, float distMin, float distMax,
                                           float maxDistance, const Vector3& direction, float maxAngle,
                                           Vector3& out) const {
  const PointOfVisibility* p = GetPointVis(point);
  if (!p || p->numLinks <= 0) return false;
  // FLT_MAX lets the draw use the link's full length. It gets one try; the fallback below draws a
  // link afresh and checks neither the distances nor the angle.
  const Vector3 candidate = PointOnRandomLink(*p, FLT_MAX);
  Vector3 to;
  to.Sub(candidate, from);
  const float d = std::sqrt(Vector3::Dot(to, to));
  if (distMin < d && d < distMax && AngleBetween(direction, to) < maxAngle) {
    out = candidate;
    return true;
  }
  return RandomPointOnLinks(point, maxDistance, out);
}

bool CNodesWorld::IsInCameraSectors(const Vector3& position) const {
  return SeenFromPlayerCamera(GetWorldSector(position), position);
}

// Sends the base class's line tests through the same function as CanGo, so a test put in by
// SetLineTest governs both.
bool CNodesWorld::LineBlocked(const Vector3& from, const Vector3& to) const { return g_lineTest(from, to); }
