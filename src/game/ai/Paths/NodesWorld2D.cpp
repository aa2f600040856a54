/*
 * Builds, saves and loads the graph walkers route on and tests whether a body can pass between two
 * places. The build and AnalizeGraph walk spheres along the floor step by step, while CanGo and
 * CanTurnCorner trace a few lines at body height. Both ways first look for the floor below a
 * position, so given heights mainly choose which floor is meant. A build puts its points near the
 * floor when saving and is then read back from the files, after which the grid is made.
 */
#include "game/ai/Paths/NodesWorld2D.h"

#include "game/ai/AI.h"
#include "game/ai/Paths/GraphBuilder.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/DebugUtils.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <sys/stat.h>

// SavePath leaves the points this high above the floor and AnalizeGraph subtracts it again, so it
// should not change between a build and the analysis of its graph.
GVarFloat gvAltMinTestWalkAI("AltMinTestWalkAI", 4, 25, "Alt. min. to test walk.\n");
// How far down FloorBelow looks; a position higher above the ground than this counts as having no
// floor.
GVarFloat gvAltPerpFloorAI("AltPerpFloorAI", 4, 20000, "Alt. m\xE1x. to get point perp.\n");
GVarInt gvShowNodes2DAI("ShowNodes2DAI", 4, 0,
                        "0 = No Show, 1 = Show Regions, 2 = Show Portals, 3 = Show Link's Portals, 4 = Show Portals "
                        "+ Links.");
GVarInt gvBatchBuildGraph2DAI("BatchBuildGraph2DAI", 4, 0, "To Build Graph 2D.\n");

const BodyProfile CNodesWorld2D::kTrunk{40, 155, 189.22f, 221.446f};
const BodyProfile CNodesWorld2D::kFeet{12, 35, 52.048f, 52.048f};
const BodyProfile CNodesWorld2D::kLegs{20, 70, 88.845f, 88.845f};

using namespace graphgeom;

namespace {

// How far below a given position the floor may lie when a body is first placed there.
constexpr float kStartDrop = 500;
// How far below the body the floor may lie after a step of a walk; twice kTopHeight.
constexpr float kStepDrop = 442.892f;
constexpr float kWalkStep = 30;
constexpr float kTopHeight = 221.446f;

// Height is left out, so points 300 apart on the plan and 400 in height are 300 apart here, not
// 500.
float Horizontal(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vector3 Up(const Vector3& p, float h) { return Vector3{p.x, p.y + h, p.z}; }

// The walkers' build: a node is reached, seen or joined where the body
// walks there and the floors see each other; regions are bounded over x
// and z.
class WalkGraphBuilder : public cGraphBuilder {
public:
  // Keeps a reference to the graph object for its walking tests, so the object has to outlive the
  // builder.
  WalkGraphBuilder(const GraphBuildSettings& s, GraphMap& m, const CNodesWorld2D& g) : cGraphBuilder(s, m), graph(g) {}

protected:
  // A walk from a place to itself comes down to whether the body can stand there.
  bool StartFits(const Vector3& c) override { return graph.CanWalkBetween(c, c, 0); }
  int32_t FloodState(const Vector3& from, const Vector3& to) override {
    // A failed walk leaves the node unexplored instead of marking it as taken: that this neighbour
    // does not lead there says nothing about the others.
    return graph.Walkable(from, to) ? kFree : kUnexplored;
  }
  bool Clear(const Vector3& a, const Vector3& b) override { return graph.Walkable(a, b); }
  float Reach(const Vector3& a, const Vector3& b) const override { return Horizontal(a, b); }

private:
  const CNodesWorld2D& graph;
};

} // namespace

CNodesWorld2D::CNodesWorld2D() : vectInterNod{kFallbackSpacing, kFallbackSpacing, kFallbackSpacing} {
  SearchRange = 5000;
}

// Follows the same course as the flying graph: release, then load, or build and load. A mode below
// -1 leaves the graph empty.
void CNodesWorld2D::IniNodesWorld(int mode, const char* levelName, const Vector3& spacing) {
  LogPrint("\nCreating Nodes...\n");
  vectInterNod = spacing;
  GraphMap::Current().FloorBox(boxMin, boxMax);
  if (levelName && levelName[0]) levelFolder = levelName;
  RestoreMemory();
  if (mode < -1) return;
  if (mode == -1) {
    // The grid is tried once the points are in. If either step fails both are released, so a graph
    // without a grid is not kept.
    if (LoadGraph() && LoadGridNodes()) {
      LogPrint("NODES 2D AI LEVEL LOADED.\n\n");
      return;
    }
    RestoreMemory();
    LogWarning("NODES 2D AI LEVEL NOT LOADED.\n\n");
    vectInterNod.Set(kFallbackSpacing, kFallbackSpacing, kFallbackSpacing);
    return;
  }
  // Whatever the build did, the level goes on with what the files hold,
  // and its grid is made again.
  const Vector3 built = vectInterNod;
  BuildGraph(mode);
  GraphMap::Current().FloorBox(boxMin, boxMax);
  if (LoadGraph() && LoadGridNodes()) {
    LogPrint("NODES 2D AI LEVEL LOADED.\n");
  } else {
    RestoreMemory();
    LogError("NODES 2D AI LEVEL NOT LOADED.\n\n");
  }
  vectInterNod = built;
}

// Mode 0 covers the whole map from its dummy, a positive mode that many nodes on each side of the
// camera. The checks come before the builder is made and nothing is saved unless it succeeds.
bool CNodesWorld2D::BuildGraph(int mode) {
  GraphMap& map = GraphMap::Current();
  // The limits are excluded, and the negation makes NaN fail as well.
  if (!(MinComponent(vectInterNod) > 10.0f && MaxComponent(vectInterNod) < 10000.0f)) {
    LogError("ERROR AI: node size %f %f %f outside 10 .. 10000; the 2D graph is not built.\n", vectInterNod.x,
             vectInterNod.y, vectInterNod.z);
    return false;
  }
  GraphBuildSettings settings;
  settings.spacing = vectInterNod;
  settings.walkers = true;
  // CNodesWorld::SetLevelValues fills these two distances, so the flying graph's IniNodesWorld has
  // to run before a build here.
  settings.distPointVis = DistPointVis;
  settings.distLinkPointVis = DistLinkPointVis;
  if (mode == 0) {
    if (!map.FindDummy("DM_NodeIniAI", settings.start)) {
      LogError("ERROR AI: Dummy DM_NodeInitAI no encontrado.\n");
      return false;
    }
    settings.startFromDummy = true;
  } else if (!map.CameraPosition(settings.start)) {
    LogError("ERROR AI: player 0 has no camera to build the 2D graph around.\n");
    return false;
  }
  PointNodeInit = settings.start;
  if (!IsFinite(settings.start) || !Contains(boxMin, boxMax, settings.start)) {
    LogError("ERROR AI: the 2D graph's start %f %f %f lies outside the map box.\n", settings.start.x,
             settings.start.y, settings.start.z);
    return false;
  }
  const float tolerance = 0.01f * MinComponent(vectInterNod);
  Vector3 grow;
  if (mode == 0) {
    grow.Set(vectInterNod.x + tolerance, vectInterNod.y + tolerance, vectInterNod.z + tolerance);
    settings.boxMin.Sub(boxMin, grow);
    settings.boxMax.Add(boxMax, grow);
  } else {
    // For mode 1 and spacing 130 the reach is 130 + 65 + 1.3 = 196.3 on each side, a box 392.6
    // across with room for three nodes along an axis.
    const float n = float(mode);
    grow.Set(n * vectInterNod.x + 0.5f * vectInterNod.x + tolerance, n * vectInterNod.y + 0.5f * vectInterNod.y + tolerance,
             n * vectInterNod.z + 0.5f * vectInterNod.z + tolerance);
    settings.boxMin.Sub(settings.start, grow);
    settings.boxMax.Add(settings.start, grow);
  }
  int64_t divisions[3];
  cGraphBuilder::Divisions(settings.boxMin, settings.boxMax, vectInterNod, divisions);
  const int64_t nodes = divisions[0] * divisions[1] * divisions[2];
  // The single divisions are tested too, because two negative ones multiply to a positive count.
  if (divisions[0] <= 0 || divisions[1] <= 0 || divisions[2] <= 0 || nodes > INT32_MAX) {
    LogError("ERROR AI: the 2D graph's box holds no nodes or more than %d; the graph is not built.\n", INT32_MAX);
    return false;
  }
  if (mode == 0) {
    std::vector<Vector3> extra;
    map.FindDummies("DM_PointGraph2DAI*", extra);
    // The body has to be able to stand at the dummy with all three profiles; one that fails
    // refuses the build.
    for (const Vector3& e : extra)
      if (!IsFinite(e) || !CanWalkBetween(e, e, 0)) {
        LogError("Punto Extra Grafo 2D Erroneo: %f %f %f\n", e.x, e.y, e.z);
        return false;
      }
    // Reversed, so the dummy found last comes first in the list.
    settings.extraPoints.assign(extra.rbegin(), extra.rend());
  }
  try {
    WalkGraphBuilder builder(settings, map, *this);
    const bool ok = builder.Generate();
    LogPrint("\nNUM. POINTS OF VISIBILITY GENERATED 2D: %d\n", builder.GeneratedCount());
    LogPrint("NUM. POINTS OF VISIBILITY EXTRA MAP 2D: %d\n", builder.ExtraCount());
    LogPrint("NUM. POINTS OF VISIBILITY TOTAL 2D: %d\n", builder.PointCount());
    LogPrint("NUM. LINKS BETWEEN POINTS VIS. 2D: %d\n", builder.LinkCount());
    if (!ok) return false;
    return SavePath(builder.Records(), settings.boxMin, settings.boxMax);
  } catch (const std::bad_alloc&) {
    LogError("ERROR AI: not enough memory to build the 2D graph.\n");
    return false;
  }
}

// Works on a copy, as the builder's records are const. Link ends are stored as positions, so they
// go through the same change as the points: equal positions stay equal, and a link still names its
// point.
bool CNodesWorld2D::SavePath(const std::vector<PathGraphRecord>& built, const Vector3& min, const Vector3& max) {
  // The saved points stand on the floor below the built ones.
  std::vector<PathGraphRecord> records = built;
  // In spite of its name this usually lowers the point. One built 221 above the floor is saved at
  // the AltMinTestWalkAI height, 25 by default.
  auto lift = [this](Vector3& p) {
    Vector3 floor;
    if (GetFloorPoint(p, floor, gvAltMinTestWalkAI.value)) {
      p = floor;
      return true;
    }
    LogError("ERROR AI - PROBLEMA PUNTO INVALIDO GRAFO 2D: %f %f %f\n", p.x, p.y, p.z);
    return false;
  };
  for (PathGraphRecord& r : records) {
    // A point or link end without a floor stops the save before either file is written.
    if (!lift(r.position)) return false;
    for (Vector3& link : r.links)
      if (!lift(link)) return false;
  }
  const std::string folder = levelFolder + "/AI";
  // An existing folder makes this fail harmlessly; a folder that cannot be made shows up as a
  // failed write.
  mkdir(folder.c_str(), 0755);
  LogPrint("Saving Path AI...\n");
  if (!WriteFileReplacing((folder + "/Path2DAI.pth").c_str(), EncodePathGraphFile(records))) {
    LogError("ERROR AI: File Path AI no abierto.\n");
    return false;
  }
  LogPrint("Saving Inf. AI...\n");
  if (!WriteFileReplacing((folder + "/InfPath2DAI.pth").c_str(), EncodeGraphInfoFile(vectInterNod, min, max))) {
    LogError("ERROR AI: File Inf. Path AI no abierto.\n");
    return false;
  }
  return true;
}

bool CNodesWorld2D::LoadGraph() {
  created = LoadPathAI();
  return created;
}

// The analysis lists go with the graph they describe; otherwise DrawDebug would go on showing
// links of a graph that is gone.
void CNodesWorld2D::RestoreMemory() {
  ReleaseGraph();
  collidingLinks.clear();
  unconnected.clear();
  oneWayLinks.clear();
}

bool CNodesWorld2D::LoadPathAI() {
  LogPrint("Loading Path AI...\n");
  created = false;
  std::string why;
  if (!LoadParts("Path2DAI", why)) {
    // An empty reason means failure without an error line here.
    if (!why.empty()) LogError("ERROR: LoadPathAI - %s.\n", why.c_str());
    return false;
  }
  const int n = int(graph.points.size());
  const int links = int(graph.links.size());
  LogPrint("\nNUM. POINTS OF VISIBILITY LOADING GRAPH 2D: %d\n", n);
  // The entries count a link from both ends, so 40 entries are reported as 20 links.
  LogPrint("NUM. LINKS BETWEEN POINTS VIS. LOADING GRAPH 2D: %d\n", links / 2);
  LogPrint("\nMEMORY USED BY GRAPH 2D: NODES: %d LINKS: %d bytes\n", n * 20, links * 4);
  LogPrint("TOTAL MEMORY USED BY GRAPH 2D: %d bytes\n", (links + 5 * n) * 4);
  return true;
}

bool CNodesWorld2D::LoadGridNodes() {
  if (BuildGrid(boxMin, boxMax)) return true;
  LogError("ERROR AI: the map box of the 2D graph is not usable.\n");
  return false;
}

bool CNodesWorld2D::LineBlocked(const Vector3& from, const Vector3& to) const {
  Vector3 hit;
  return GraphMap::Current().LineHit(from, to, hit);
}

// Lowers the probe sphere to find the floor, then moves the body sphere between the profile's two
// heights over it. Without a floor within drop, out is left alone; with one it gets the body's
// resting centre even if the body does not fit, so the result has to be checked before out is
// used.
bool CNodesWorld2D::FitBodyOverFloor(float x, float y, float z, Vector3& out, float drop,
                                     const BodyProfile& profile) const {
  GraphMap& map = GraphMap::Current();
  const Vector3 from{x, y, z}, down{x, y - drop, z};
  Vector3 contact;
  if (!map.SphereContact(from, down, profile.probeRadius, contact)) return false;
  // The sphere's lowest point counts as the floor: a probe of radius 12 that stops with its centre
  // at y 112 gives 100.
  const float floor = contact.y - profile.probeRadius;
  const Vector3 high{contact.x, floor + profile.highHeight, contact.z};
  out.Set(contact.x, floor + profile.lowHeight, contact.z);
  return !map.SphereHits(high, out, profile.bodyRadius);
}

// Moves the body in steps of kWalkStep over the plan and sets it on the floor after each, so its
// height follows stairs and slopes. The height of the target is not compared: arriving over its x
// and z is enough. From x 0 to x 100 the steps end at 30, 60, 90 and 100.
bool CNodesWorld2D::WalkSegment(const Vector3& from, const Vector3& to, float drop,
                                const BodyProfile& profile) const {
  GraphMap& map = GraphMap::Current();
  const Vector3 dir = Normalised(Vector3{to.x - from.x, 0, to.z - from.z});
  const float loX = std::fmin(from.x, to.x), hiX = std::fmax(from.x, to.x);
  const float loZ = std::fmin(from.z, to.z), hiZ = std::fmax(from.z, to.z);
  // Without a horizontal direction the loop goes directly to its closing step, which tests the
  // body on the spot.
  const bool still = dir.x == 0 && dir.z == 0;
  Vector3 current = from;
  for (bool last = false; !last;) {
    Vector3 next{current.x + dir.x * kWalkStep, current.y, current.z + dir.z * kWalkStep};
    // A step that would pass the target is replaced by one that ends exactly on it.
    if (still || next.x < loX || next.x > hiX || next.z < loZ || next.z > hiZ) {
      next.Set(to.x, current.y, to.z);
      last = true;
    }
    Vector3 contact;
    const bool touched = map.SphereContact(current, next, profile.bodyRadius, contact);
    // The body stops where it touched and is put on the floor there, which may lift it onto a
    // step. The target has not been reached then, even on the closing step, so the walk goes on.
    if (touched) {
      next = contact;
      last = false;
    }
    Vector3 body;
    if (!FitBodyOverFloor(next.x, next.y, next.z, body, drop, profile)) return false;
    // Less than half a unit of movement on all three axes after a touch means that another round
    // would end in the same place; without this test the loop could run forever.
    if (touched && std::fabs(body.x - current.x) < 0.5f && std::fabs(body.y - current.y) < 0.5f &&
        std::fabs(body.z - current.z) < 0.5f)
      return false; // stuck against something
    current = body;
  }
  return true;
}

// Both ends are set on the floor before the walks, which start and end at these resting places.
// The way is walked in both directions because a ledge that lets the body down may stop it on the
// way back.
bool CNodesWorld2D::WalkBetweenProfile(const Vector3& from, const Vector3& to, float drop,
                                       const BodyProfile& profile) const {
  Vector3 a, b;
  return FitBodyOverFloor(from.x, from.y, from.z, a, kStartDrop, profile) &&
         FitBodyOverFloor(to.x, to.y, to.z, b, kStartDrop, profile) && WalkSegment(a, b, drop, profile) &&
         WalkSegment(b, a, drop, profile);
}

// The three profiles have to get through one after the other. Shrink takes something off the body
// radius but not the probe radius; the build passes 0, and AnalizeGraph passes 1 so that a link
// just brushing a wall is not reported.
bool CNodesWorld2D::CanWalkBetween(const Vector3& from, const Vector3& to, float shrink) const {
  for (const BodyProfile* p : {&kTrunk, &kFeet, &kLegs}) {
    BodyProfile shrunk = *p;
    shrunk.bodyRadius -= shrink;
    if (!WalkBetweenProfile(from, to, kStepDrop, shrunk)) return false;
  }
  return true;
}

// Each profile starts from the given position, not from the result of the one before. After
// success out holds the resting place of the last, kLegs.
bool CNodesWorld2D::IsPosWalkable(float x, float y, float z, Vector3& out) const {
  for (const BodyProfile* p : {&kTrunk, &kFeet, &kLegs})
    if (!FitBodyOverFloor(x, y, z, out, kStartDrop, *p)) return false;
  return true;
}

// If the line straight down misses, a second one is tried 15 further along x and z and from 15
// higher. It can find a floor slightly above p, but the point returned then lies 15 to the side.
bool CNodesWorld2D::FloorBelow(const Vector3& p, Vector3& floor) {
  GraphMap& map = GraphMap::Current();
  const float drop = gvAltPerpFloorAI.value;
  if (map.LineHit(p, Vector3{p.x, p.y - drop, p.z}, floor)) return true;
  const Vector3 q{p.x + 15, p.y + 15, p.z + 15};
  return map.LineHit(q, Vector3{q.x, q.y - drop, q.z}, floor);
}

bool CNodesWorld2D::GetFloorPoint(const Vector3& position, Vector3& out, float height) const {
  Vector3 floor;
  if (!FloorBelow(position, floor)) {
    // Without a floor the position is handed back as it came, without the height added.
    out = position;
    return false;
  }
  out = Up(floor, height);
  return true;
}

// Compares the places at walking height above their floors, so two positions on either side of a
// low wall can fail even if they see each other from higher up.
bool CNodesWorld2D::FloorsSeeEachOther(const Vector3& from, const Vector3& to) const {
  Vector3 a, b;
  const float h = gvAltMinTestWalkAI.value;
  return GetFloorPoint(from, a, h) && GetFloorPoint(to, b, h) && !LineBlocked(a, b);
}

bool CNodesWorld2D::ExistsPointVisNear(const Vector3& position, float radius, float height) const {
  int found, count;
  GetPointsVis(position, &found, 1, count, radius, 0, 2500, true, 0, height);
  return count > 0;
}

// Traces lines parallel to dir on both sides, above and on the four diagonals. The line straight
// below is left to the caller: CanGo's low line takes that place. The direction is expected to be
// of unit length, since it is scaled by length.
bool CNodesWorld2D::BodyLinesClear(const Vector3& start, const Vector3& dir, float length, float radius,
                                   std::vector<Vector3>* debug) {
  const Vector3 side = Normalised(Vector3{-dir.z, 0, dir.x});
  // A vertical or zero direction has no side, and the way counts as clear without a test.
  if (Vector3::Dot(side, side) == 0) return true;
  const Vector3 up{0, 1, 0};
  Vector3 sum, diff;
  sum.Add(side, up);
  diff.Sub(side, up);
  sum = Normalised(sum);
  diff = Normalised(diff);
  const Vector3 offsets[7] = {side, Vector3{-side.x, -side.y, -side.z}, up, sum, Vector3{-sum.x, -sum.y, -sum.z},
                              diff, Vector3{-diff.x, -diff.y, -diff.z}};
  GraphMap& map = GraphMap::Current();
  for (const Vector3& u : offsets) {
    Vector3 from, run, to, hit;
    from.Scale(u, radius).AddTo(start);
    run.Scale(dir, length);
    to.Add(from, run);
    if (debug) {
      debug->push_back(from);
      debug->push_back(to);
    }
    if (map.LineHit(from, to, hit)) return false;
  }
  return true;
}

// Tests a low line between the two floors, then the lines around the head, then standing room
// before obstacles from both ends. A missing floor at either end is a refusal.
bool CNodesWorld2D::CanGo(const Vector3& from, const Vector3& to, float radius, float height,
                          std::vector<Vector3>* debug) const {
  Vector3 f, t;
  if (!FloorBelow(from, f) || !FloorBelow(to, t)) return false;
  // Clearing the pointer here spares the helpers from asking for the debug setting.
  if (!gvShowTestCanGoAI.value) debug = nullptr;
  // The bottom of a sphere of this radius at head height, but not below the minimum walking
  // height: height 220 and radius 50 give 170, while height 60 and radius 50 give 25 with the
  // default minimum.
  const float h = std::fmax(gvAltMinTestWalkAI.value, height - radius);
  const Vector3 lowF = Up(f, h), lowT = Up(t, h), headF = Up(f, height), headT = Up(t, height);
  if (debug) {
    debug->push_back(lowF);
    debug->push_back(lowT);
  }
  if (LineBlocked(lowF, lowT)) return false;
  Vector3 d;
  // Low and head points are raised by the same amounts at both ends, so this direction and length
  // hold for the head lines as well.
  d.Sub(lowT, lowF);
  const float length = std::sqrt(Vector3::Dot(d, d));
  if (!BodyLinesClear(headF, Normalised(d), length, radius, debug)) return false;
  return CanStandBeforeObstacle(headF, headT, radius, height) && CanStandBeforeObstacle(headT, headF, radius, height);
}

// Looks level from the underside of the head sphere towards the target. If something is in the
// way, the body must be able to stand just in front of it; with a clear view there is nothing to
// test.
bool CNodesWorld2D::CanStandBeforeObstacle(const Vector3& from, const Vector3& to, float radius,
                                           float height) const {
  GraphMap& map = GraphMap::Current();
  // The end takes the start's height, so the line is level and rising ground can be what it meets.
  // That is why CanGo asks from both ends.
  const Vector3 s{from.x, from.y - radius, from.z}, e{to.x, s.y, to.z};
  Vector3 hit;
  if (!map.LineHit(s, e, hit)) return true;
  float w = std::sqrt(SquaredDistance(s, hit));
  // Steps back 20 from the obstacle, or half the distance if it is nearer than that, so the probe
  // does not end up behind the start: a hit at 12 steps back 6, one at 300 steps back 20.
  w = w < 20 ? w / 2 : 20;
  const Vector3 back = Normalised(Vector3{s.x - hit.x, 0, s.z - hit.z});
  const Vector3 probe{hit.x + back.x * w, hit.y, hit.z + back.z * w};
  Vector3 stand;
  if (!GetFloorPoint(probe, stand, height)) return false;
  return !map.SphereHits(stand, stand, radius);
}

// The viewer is set at height above its floor, while the target is taken exactly as given.
bool CNodesWorld2D::CanSeeFromFloor(const Vector3& from, const Vector3& to, float height) const {
  Vector3 f;
  return FloorBelow(from, f) && !LineBlocked(Up(f, height), to);
}

// Checks the swing of the body round b with three lines at head height, joining its side on the
// incoming leg to its side on the outgoing one.
bool CNodesWorld2D::CanTurnCorner(const Vector3& a, const Vector3& b, const Vector3& c, float radius, float height,
                                  bool left, std::vector<Vector3>* debug) const {
  Vector3 fa, fb, fc;
  if (!FloorBelow(b, fb) || !FloorBelow(c, fc) || !FloorBelow(a, fa)) return false;
  if (!gvShowTestCanGoAI.value) debug = nullptr;
  const float h = std::fmax(gvAltMinTestWalkAI.value, height - radius);
  const Vector3 e = Up(fb, height), la = Up(fa, h), lb = Up(fb, h), lc = Up(fc, h);
  Vector3 o, v;
  // Both directions point back along the route, so the sides come out on the left without a flip.
  // Walking along +x and turning to +z gives (0,0,-1) and (1,0,0), the outside of that bend.
  o.Sub(la, lb);
  v.Sub(lb, lc);
  o = Normalised(o);
  v = Normalised(v);
  Vector3 s1 = Normalised(Vector3{-o.z, 0, o.x}), s2 = Normalised(Vector3{-v.z, 0, v.x});
  // A leg without horizontal extent gives no side to swing, so the turn is allowed.
  if (Vector3::Dot(s1, s1) == 0 || Vector3::Dot(s2, s2) == 0) return true;
  if (!left) {
    s1.Negate(s1);
    s2.Negate(s2);
  }
  auto at = [&](const Vector3& side, float vertical) {
    // Normalising keeps the raised and lowered points at the radius from the centre; a diagonal
    // gets about 0.71 of it sideways and 0.71 in height.
    const Vector3 u = Normalised(Vector3{side.x, side.y + vertical, side.z});
    return Vector3{e.x + radius * u.x, e.y + radius * u.y, e.z + radius * u.z};
  };
  for (float vertical : {0.0f, 1.0f, -1.0f}) {
    const Vector3 from = at(s1, vertical), to = at(s2, vertical);
    if (debug) {
      debug->push_back(from);
      debug->push_back(to);
    }
    if (LineBlocked(from, to)) return false;
  }
  return true;
}

// Refuses a depth above kMaxPointsPath and empties the list. Otherwise the list from GetPath is
// turned round, which happens on success alone.
bool CNodesWorld2D::GetPath2D(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& from,
                              bool useGiven, int& last, float radius, float height, bool follow) const {
  if (depth > kMaxPointsPath) {
    LogError("ERROR AI: a 2D path of depth %d asked; at most %d.\n", depth, kMaxPointsPath);
    path.clear();
    return false;
  }
  if (!GetPath(path, depth, direction, from, useGiven, last, radius, follow, height)) return false;
  path.reverse();
  return true;
}

// Also switches the debug drawing to view 9, so that the findings are shown at once. Running it
// again replaces the earlier lists.
void CNodesWorld2D::AnalizeGraph() {
  gvShowAI = 1;
  gvShowNodes2DAI = 9;
  collidingLinks.clear();
  unconnected.clear();
  oneWayLinks.clear();
  // Brings a saved point from walking height up to kTopHeight above the floor, where the body
  // tests can start: 221.446 - 25 = 196.446 with the default minimum.
  const float raise = kTopHeight - gvAltMinTestWalkAI.value;
  for (const PointOfVisibility& p : graph.points) {
    if (p.numLinks == 0) unconnected.push_back(p.position);
    for (int i = 0; i < p.numLinks; ++i) {
      const PointOfVisibility& q = graph.points[size_t(graph.LinksOf(p)[i])];
      const Vector3 a = Up(p.position, raise), b = Up(q.position, raise);
      if (!FloorsSeeEachOther(a, b) || !CanWalkBetween(a, b, 1)) {
        // Two entries per link, which DrawDebug relies on when it steps by two. The positions are
        // those saved, not the raised ones. A link blocked from both ends is listed twice.
        collidingLinks.push_back(p.position);
        collidingLinks.push_back(q.position);
      }
      if (IsOneWayLink(p, q)) {
        oneWayLinks.push_back(p.position);
        oneWayLinks.push_back(q.position);
      }
    }
  }
  LogGraphCheck("LINKS", collidingLinks, 4, unconnected, oneWayLinks);
}

void CNodesWorld2D::DrawDebug() const {
  const int show = gvShowNodes2DAI.value;
  if (show == 1 || show == 7 || show == 8) {
    for (const PointOfVisibility& p : graph.points) {
      DebugSphere(p.position, 25, 0xFF00FF, 4, 4);
      for (int i = 0; i < p.numLinks; ++i)
        DebugLine(p.position, graph.points[size_t(graph.LinksOf(p)[i])].position, 0xFF00FF);
      if (show == 7) DebugLine(p.position, Up(p.position, -1000), 0x00FF00);
    }
  } else if (show == 9 || show == 10) {
    // Views 9 and 10 show the same findings and differ in the size of the spheres.
    const float r = show == 9 ? 500.0f : 155.0f;
    for (size_t i = 0; i + 1 < collidingLinks.size(); i += 2) {
      DebugSphere(collidingLinks[i], r, 0xFF0000, 4, 4);
      DebugSphere(collidingLinks[i + 1], r, 0xFF0000, 4, 4);
      DebugLine(collidingLinks[i], collidingLinks[i + 1], 0xFF0000);
    }
    for (const Vector3& p : unconnected) DebugSphere(p, r, 0x00FF00, 4, 4);
    for (size_t i = 0; i + 1 < oneWayLinks.size(); i += 2) {
      DebugSphere(oneWayLinks[i], r, 0x00FF00, 4, 4);
      // The far end gets another colour than the near one, so the direction of a one-way link can
      // be seen.
      DebugSphere(oneWayLinks[i + 1], r, 0x0000FF, 4, 4);
      DebugLine(oneWayLinks[i], oneWayLinks[i + 1], 0xFF0000);
    }
  }
}
