/*
 * Reads traffic tracks from the map's dummies, files their points in a grid and answers questions
 * about them: which points lie around a position, what comes before or after a point, where a ship
 * can be put. IniNodesTraffic must run first; it fills the tracks through ReadTrack, then the
 * lists per type and the grid, which refer to tracks by index. Searches go from
 * GetRandomPointAhead through FindTrackPoints to ScanGridCell, while placing a ship goes through
 * RandomNeighbour. Map queries pass through the replaceable TrafficDummySource, and the ship
 * counters feed the density test that the searches apply.
 */
#include "game/ai/Vehicle/NodesTraffic.h"

#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/entities/Vehicle/VehicleTraffic.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GVarInt gvShowTrafficAI("ShowTrafficAI", 4, 0, "Show info traffic.\n");
GVarInt gvShowNumTrafficAI("ShowNumTrafficAI", 4, 0, "Show info traffic num.\n");
// Tracks are cut to at most this spacing when loaded. A value below 1 turns the cutting off, see
// ReadTrack.
GVarFloat gvMinDistNodeTrafficAI("MinDistNodeTrafficAI", 4, 15000.0f, "Min. distance between nodes of traffic.\n");
GVarInt gvMaxNumTrackLowDensityAI("MaxNumTrackLowDensityAI", 4, 7, "Max. number of ships in track with low density.\n");
GVarInt gvMaxNumTrackNormalDensityAI("MaxNumTrackNormalDensityAI", 4, 15,
                                     "Max. number of ships in track with normal density.\n");
// Upper bound of the grid searches: ScanGridCell drops points at or beyond it, and
// SearchGridAround stops growing once a layer starts that far out.
GVarFloat gvDistGetPVisTrafficAI("DistGetPVisTrafficAI", 4, 200000.0f, "Distance m\xe1x. to repos traffic.\n");

namespace {

constexpr float kOutdoorCell = 25000.0f;
constexpr float kIndoorCell = 12500.0f;
constexpr float kMapTopMargin = 5000.0f;
// Compared per axis, so the reach is a box: points 99 apart on x, y and z count as the same
// although they are about 171 apart in a straight line.
constexpr float kSamePointReach = 100.0f;
// A segment cut into more pieces than this is a bad dummy or a bad step.
constexpr int kMaxPointsPerSegment = 1000;
constexpr int kNameSize = 64;

TrafficDummySource gMapSource;
// Not owned, so a source put in must outlive its use here. It never holds null, since Use turns
// null into gMapSource.
TrafficDummySource* gSource = &gMapSource;

bool Outdoor() { return gvIsMapOutDoor.value != 0; }

float TrackDistance(const Vector3& a, const Vector3& b) {
  Vector3 d;
  return d.Sub(a, b).Length();
}

bool WithinReach(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) < kSamePointReach && std::fabs(a.y - b.y) < kSamePointReach &&
         std::fabs(a.z - b.z) < kSamePointReach;
}

// Coincident points give the zero vector instead of a division by zero. AngleBetweenUnits then
// sees a dot product of 0 and answers a right angle.
Vector3 UnitTowards(const Vector3& from, const Vector3& to) {
  Vector3 d;
  d.Sub(to, from);
  const float length = d.Length();
  if (length > 0) d.Scale(d, 1.0f / length);
  return d;
}

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that. The result is in radians, and so is maxAngle in the callers.
float AngleBetweenUnits(const Vector3& a, const Vector3& b) {
  return std::acos(std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f));
}

struct TypeDefaults {
  const char* text;
  int type;
};
constexpr TypeDefaults kTypes[] = {{"heavy", TrafficTrack::kHeavy},
                                   {"medium", TrafficTrack::kMedium},
                                   {"light", TrafficTrack::kLight},
                                   {"heavy_light", TrafficTrack::kHeavyLight},
                                   {"medium_light", TrafficTrack::kMediumLight}};

// Used when dummy 0 gives no radius. Indoors the two mixed types take half their capsule value;
// the default branch serves heavy.
float DefaultRadius(int type) {
  switch (type) {
  case TrafficTrack::kLight: return gvNTrafficCapsule.value;
  case TrafficTrack::kMedium: return gvMTrafficCapsule.value;
  case TrafficTrack::kHeavyLight: return Outdoor() ? gvHNTrafficCapsule.value : 0.5f * gvHNTrafficCapsule.value;
  case TrafficTrack::kMediumLight: return Outdoor() ? gvMNTrafficCapsule.value : 0.5f * gvMNTrafficCapsule.value;
  default: return gvHTrafficCapsule.value;
  }
}

float DefaultSpeedKmh(int type) {
  switch (type) {
  case TrafficTrack::kLight: return 300;
  case TrafficTrack::kMedium: return 150;
  case TrafficTrack::kHeavyLight: return Outdoor() ? 100 : 50;
  case TrafficTrack::kMediumLight: return Outdoor() ? 150 : 100;
  default: return 100;
  }
}

} // namespace

// Takes the first matching node that is a dummy. The outputs stay untouched when there is none.
bool TrafficDummySource::FindDummy(const char* name, Vector3& position, TrafficDummyInfo* info) {
  GetWorldNodeInfoInit(name, false);
  WorldNodeInfo node;
  bool found = false;
  while (GetWorldNodeInfoNext(&node)) {
    if (node.IsDummy) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  position = node.Position;
  if (info) {
    // The property calls take no node, so they come right after the walk that stopped on this
    // dummy. Without properties the other fields keep their values, and ReadTrack rejects the
    // track.
    info->hasProps = WorldDummyHasUserProp();
    if (info->hasProps) {
      char text[25];
      info->loop = GetWorldDummyPropBool("info", "loop", true);
      info->density = GetWorldDummyPropString("info", "density", text, sizeof text, "high");
      info->type = GetWorldDummyPropString("info", "type", text, sizeof text, "heavy");
      // NaN as the default tells a missing property from a number given by the map, zero included.
      info->radius = GetWorldDummyPropFloat("info", "radius", NAN);
      info->hasRadius = !std::isnan(info->radius);
      info->vel = GetWorldDummyPropFloat("info", "vel", NAN);
      info->hasVel = !std::isnan(info->vel);
    }
  }
  return true;
}

bool TrafficDummySource::AnyDummy(const char* pattern) {
  GetWorldNodeInfoInit(pattern, true);
  WorldNodeInfo node;
  while (GetWorldNodeInfoNext(&node))
    if (node.IsDummy) return true;
  return false;
}

// The box is filled either way. False only tells that it is the floor map's box and not the 3D
// graph's.
bool TrafficDummySource::MapBox(Vector3& min, Vector3& max) {
  if (CNodesWorld* graph = TheNodesWorld(); graph && graph->IsCreated()) {
    graph->GetMapBox(min, max);
    return true;
  }
  GraphMap::Current().FloorBox(min, max);
  return false;
}

bool TrafficDummySource::SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& contact) {
  return GraphMap::Current().SphereContact(from, to, radius, contact);
}

// Without a 3D graph nothing is tested and the way counts as open.
bool TrafficDummySource::CanGo(const Vector3& a, const Vector3& b, float radius) {
  CNodesWorld* graph = TheNodesWorld();
  return graph ? graph->CanGo(a, b, radius, radius, nullptr, 0) : true;
}

TrafficDummySource& TrafficDummySource::Current() { return *gSource; }

// Answers null when the map's own source was in place, so handing the answer back to Use restores
// the earlier state in both cases.
TrafficDummySource* TrafficDummySource::Use(TrafficDummySource* source) {
  TrafficDummySource* before = gSource == &gMapSource ? nullptr : gSource;
  gSource = source ? source : &gMapSource;
  return before;
}

cNodesTraffic::cNodesTraffic() : cellSize(Outdoor() ? kOutdoorCell : kIndoorCell) {}

cNodesTraffic::~cNodesTraffic() = default;

void cNodesTraffic::IncShipsOnTrack(int track) {
  if (track >= 0 && track < GetNumTracks()) ++tracks[size_t(track)].ships;
}

// The count stops at zero. A negative one would let DensityAllows admit more ships than the limit.
void cNodesTraffic::DecShipsOnTrack(int track) {
  if (track >= 0 && track < GetNumTracks() && tracks[size_t(track)].ships > 0) --tracks[size_t(track)].ships;
}

int cNodesTraffic::GetNumTracksOfType(int type) const {
  return type >= 0 && type < TrafficTrack::kTypes ? int(byType[type].size()) : 0;
}

int cNodesTraffic::GetNumPoints(int track) const {
  return track >= 0 && track < GetNumTracks() ? tracks[size_t(track)].numPoints : 0;
}

float cNodesTraffic::GetTrackRadius(int track) const {
  const TrafficTrack* t = GetTrackInfo(track);
  return t ? t->radius : 0.0f;
}

// The pointer goes into the tracks vector, so it holds only until the next IniNodesTraffic. The
// index is the place in that vector, not the number in the dummy's name.
const TrafficTrack* cNodesTraffic::GetTrackInfo(int track) const {
  if (track < 0 || track >= GetNumTracks()) {
    LogError("ERROR AI: track %d outside the %d traffic tracks.\n", track, GetNumTracks());
    return nullptr;
  }
  return &tracks[size_t(track)];
}

// Indices are dense while dummy numbers may have gaps: with only DM_Track0 and DM_Track3 on the
// map, the second gets index 1 and trackNumber 3. Ship counters start again at zero, and an index
// kept from before the call may name another track.
bool cNodesTraffic::IniNodesTraffic(bool subdivide) {
  cellSize = Outdoor() ? kOutdoorCell : kIndoorCell;
  tracks.clear();
  totalPoints = 0;
  for (auto& list : byType) list.clear();
  TrafficDummySource& source = TrafficDummySource::Current();
  bool allRead = true;
  char pattern[kNameSize];
  for (int t = 0; t < kMaxTrackNumbers; ++t) {
    std::snprintf(pattern, sizeof pattern, "DM_Track%d_*", t);
    if (!source.AnyDummy(pattern)) continue;
    TrafficTrack track;
    if (!ReadTrack(t, subdivide, track)) {
      allRead = false;
      continue;
    }
    totalPoints += track.numPoints;
    tracks.push_back(std::move(track));
  }
  if (tracks.empty()) {
    // The old grid refers to tracks that are gone. FindTrackPoints treats a missing grid as
    // nothing to find.
    grid.reset();
    return allRead;
  }
  for (size_t i = 0; i < tracks.size(); ++i) byType[tracks[i].type].push_back(int(i));
  BuildTrackGrid();
  return allRead;
}

// Follows the dummies from 0 upwards until a name is missing, so a gap ends the track: with _0, _1
// and _3 present, _3 is not read. Only dummy 0 is asked for attributes. On false the track may be
// half filled and the caller drops it.
bool cNodesTraffic::ReadTrack(int t, bool subdivide, TrafficTrack& track) {
  TrafficDummySource& source = TrafficDummySource::Current();
  const float step = gvMinDistNodeTrafficAI.value;
  // A step of zero or NaN fails this test too, so the division below never sees one.
  const bool cut = subdivide && step >= 1.0f;
  char name[kNameSize];
  for (int n = 0;; ++n) {
    std::snprintf(name, sizeof name, "DM_Track%d_%d", t, n);
    Vector3 p;
    TrafficDummyInfo info;
    if (!source.FindDummy(name, p, n == 0 ? &info : nullptr)) break;
    if (!p.IsValid()) {
      LogError("ERROR AI: IniNodesTraffic - Dummy Tr\xe1" "fico No Encontrado: %s.\n", name);
      return false;
    }
    if (n == 0) {
      if (!info.hasProps) {
        LogError("ERROR AI: IniNodesTraffic - Properties Dummy Tr\xe1" "fico No Encontrado: %s.\n", name);
        return false;
      }
      SetTrackAttributes(name, info, track);
      track.trackNumber = t;
    } else if (cut) {
      // A copy and not a reference, because the push_back calls below can move the vector's
      // storage.
      const Vector3 from = track.points.back();
      const float d = TrackDistance(from, p);
      const float pieces = std::floor(d / step);
      // Tested while still a float, since converting a value too large for int is undefined.
      if (pieces > kMaxPointsPerSegment) {
        LogError("ERROR AI: IniNodesTraffic - %s lies %.0f from the point before it; track skipped.\n", name, d);
        return false;
      }
      // k extra points make k + 1 equal pieces, each shorter than step. For step 15000 and d
      // 40000, k is 2, f takes 1/3 and 2/3, and the gaps are about 13333.
      const int k = int(pieces);
      for (int i = 1; i <= k; ++i) {
        const float f = float(i) / float(k + 1);
        track.points.push_back(
            Vector3{from.x + (p.x - from.x) * f, from.y + (p.y - from.y) * f, from.z + (p.z - from.z) * f});
      }
    }
    track.points.push_back(p);
  }
  track.numPoints = int(track.points.size());
  // Dummy 0 can be missing although AnyDummy matched another number. Refusing an empty track keeps
  // numPoints at 1 or more for stored tracks, which the modulo operations by numPoints rely on.
  return track.numPoints > 0;
}

// Texts must match exactly. An unknown one costs a log line and takes the default, but the track
// is kept.
void cNodesTraffic::SetTrackAttributes(const char* dummyName, const TrafficDummyInfo& info, TrafficTrack& track) {
  track.loop = info.loop;
  track.ships = 0;
  if (info.density == "high") track.density = TrafficTrack::kHigh;
  else if (info.density == "normal") track.density = TrafficTrack::kNormal;
  else if (info.density == "low") track.density = TrafficTrack::kLow;
  else {
    LogError("ERROR AI: %s - density \"%s\" unknown; high taken.\n", dummyName, info.density.c_str());
    track.density = TrafficTrack::kHigh;
  }
  int type = -1;
  for (const TypeDefaults& d : kTypes)
    if (info.type == d.text) type = d.type;
  if (type < 0) {
    LogError("ERROR AI: %s - type \"%s\" unknown; heavy taken.\n", dummyName, info.type.c_str());
    type = TrafficTrack::kHeavy;
  }
  track.type = type;
  track.radius = info.hasRadius ? info.radius : DefaultRadius(type);
  // One km/h is 27.78 cm per second, so the light default of 300 becomes 8334.
  track.speed = (info.hasVel ? info.vel : DefaultSpeedKmh(type)) * kSpeedPerKmh;
}

void cNodesTraffic::BuildTrackGrid() {
  TrafficDummySource& source = TrafficDummySource::Current();
  if (!source.MapBox(mapMin, mapMax)) LogWarning("WARNING AI: traffic grid over the map's box: no 3D graph.\n");
  // Outdoors the top comes from a dummy. If it is missing, the box keeps the top that MapBox gave.
  if (Outdoor()) {
    Vector3 top;
    if (source.FindDummy("DM_MapTop", top, nullptr)) mapMax.y = top.y + kMapTopMargin;
    else LogError("ERROR AI: Dummy DM_MapTop no encontrado.\n");
  }
  int div[3];
  const float extent[3] = {mapMax.x - mapMin.x, mapMax.y - mapMin.y, mapMax.z - mapMin.z};
  for (int a = 0; a < 3; ++a) {
    const float cells = std::ceil(extent[a] / cellSize);
    // An extent of 60000 with cells of 25000 gives ceil(2.4), so 3 divisions. A flat, inverted,
    // NaN or huge extent falls back to one, which also keeps the conversion to int in range.
    div[a] = cells >= 1 && cells < 100000 ? int(cells) : 1;
  }
  grid = std::make_unique<cGridElements<TrackPointRef>>(mapMax, mapMin, div[0], div[1], div[2]);
  LogPrint("Traffic grid: %d x %d x %d cells of %.0f.\n", div[0], div[1], div[2], cellSize);
  for (size_t t = 0; t < tracks.size(); ++t) {
    int outside = 0;
    // Points that Insert refuses stay in the track, so GetNextPoint and GetPrevPoint still reach
    // them.
    for (int p = 0; p < tracks[t].numPoints; ++p)
      if (!grid->Insert(tracks[t].points[size_t(p)], TrackPointRef{int(t), p})) ++outside;
    if (outside > 0)
      LogError("ERROR AI: track %d - %d points outside the map's box are left out of the searches.\n",
               tracks[t].trackNumber, outside);
  }
}

bool cNodesTraffic::GetTrackPoint(Vector3& out, int track, int point) const {
  if (track < 0 || track >= GetNumTracks()) return false;
  const TrafficTrack& t = tracks[size_t(track)];
  if (point < 0 || point >= t.numPoints) return false;
  out = t.points[size_t(point)];
  return true;
}

// Steps over points within kSamePointReach of the start, so the answer is a distinct place to head
// for. On a loop of 4 spread points, point 3 goes on to 0. The outputs stay untouched on false.
bool cNodesTraffic::GetNextPoint(Vector3& out, int track, int point, int& outTrack, int& outPoint) {
  if (track < 0 || track >= GetNumTracks()) return false;
  const TrafficTrack& t = tracks[size_t(track)];
  if (point < 0 || point >= t.numPoints) return false;
  if (point == t.numPoints - 1 && !t.loop) return false;
  const Vector3& from = t.points[size_t(point)];
  int candidate = point;
  // A whole lap without a distinct point ends the walk: the track has no
  // neighbour to give.
  for (int steps = 0; steps < t.numPoints; ++steps) {
    if (candidate + 1 >= t.numPoints) {
      if (!t.loop) return false;
      candidate = 0;
    } else {
      ++candidate;
    }
    if (!WithinReach(t.points[size_t(candidate)], from)) {
      outTrack = track;
      outPoint = candidate;
      out = t.points[size_t(candidate)];
      return true;
    }
  }
  return false;
}

// Mirror of GetNextPoint: from point 0 a loop goes to numPoints - 1 and an open track answers
// false. The last step of a full lap lands on the starting point itself, which is within its own
// reach, so a lap of duplicates also ends in false.
bool cNodesTraffic::GetPrevPoint(Vector3& out, int track, int point, int& outTrack, int& outPoint) {
  if (track < 0 || track >= GetNumTracks()) return false;
  const TrafficTrack& t = tracks[size_t(track)];
  if (point < 0 || point >= t.numPoints) return false;
  if (point == 0 && !t.loop) return false;
  const Vector3& from = t.points[size_t(point)];
  int candidate = point;
  for (int steps = 0; steps < t.numPoints; ++steps) {
    if (candidate == 0) {
      if (!t.loop) return false;
      candidate = t.numPoints - 1;
    } else {
      --candidate;
    }
    if (!WithinReach(t.points[size_t(candidate)], from)) {
      outTrack = track;
      outPoint = candidate;
      out = t.points[size_t(candidate)];
      return true;
    }
  }
  return false;
}

// Both directions lead away from the point, so on a straight stretch they are opposite. A side
// without a neighbour gets the zero vector and the answer is still true.
bool cNodesTraffic::GetTrackDirections(Vector3& prevDir, Vector3& nextDir, int track, int point) {
  Vector3 p;
  if (!GetTrackPoint(p, track, point)) return false;
  Vector3 n;
  int nt, np;
  nextDir = GetNextPoint(n, track, point, nt, np) ? UnitTowards(p, n) : Vector3{0, 0, 0};
  prevDir = GetPrevPoint(n, track, point, nt, np) ? UnitTowards(p, n) : Vector3{0, 0, 0};
  return true;
}

// With a limit of 15, a track with 14 ships passes and one with 15 does not. High density has no
// limit.
bool cNodesTraffic::DensityAllows(const TrafficTrack& track) const {
  if (track.density == TrafficTrack::kNormal) return track.ships < gvMaxNumTrackNormalDensityAI.value;
  if (track.density == TrafficTrack::kLow) return track.ships < gvMaxNumTrackLowDensityAI.value;
  return true;
}

// Appends to out from count on, so calls for several cells build one list. CanGo comes last and is
// asked only for points that passed the other tests.
void cNodesTraffic::ScanGridCell(const Vector3& pos, int type, const std::vector<TrackPointRef>* list,
                                 TrackPointRef* out, int capacity, int& count, float visRadius, float distMin,
                                 float distMax, bool testVisibility, bool limitToDistMax) {
  if (!list) return;
  const float reach = gvDistGetPVisTrafficAI.value;
  for (size_t i = 0; i < list->size() && count < capacity; ++i) {
    const TrackPointRef& ref = cGridElements<TrackPointRef>::At(*list, i);
    const TrafficTrack& t = tracks[size_t(ref.track)];
    if (t.type != type || !DensityAllows(t)) continue;
    Vector3 d;
    const Vector3& p = t.points[size_t(ref.point)];
    const float d2 = d.Sub(p, pos).LengthSq();
    if (d2 >= reach * reach) continue;
    // Callers pass limitToDistMax as the opposite of stopEarly, so an early-stopping search may
    // also take points beyond distMax.
    if (limitToDistMax && d2 >= distMax * distMax) continue;
    // The first point of an open track is accepted even nearer than distMin; the others must lie
    // strictly farther.
    if (!(ref.point == 0 && !t.loop) && d2 <= distMin * distMin) continue;
    if (testVisibility && !TrafficDummySource::Current().CanGo(pos, p, visRadius)) continue;
    out[count++] = ref;
  }
}

// The result follows the order of the cells, from the inside outwards, and not exact distances.
// When capacity runs out, the outer cells are the ones missing.
void cNodesTraffic::FindTrackPoints(const Vector3& pos, int type, TrackPointRef* out, int capacity, int& count,
                                    float visRadius, float distMin, float distMax, bool stopEarly,
                                    bool testVisibility) {
  count = 0;
  // The negated comparison also turns away a NaN distance, leaving count at 0.
  if (!grid || !grid->IsValid() || !(distMin <= distMax)) return;
  // Moving s along each axis ends distMin away: for distMin 17320, s is about 10000. If that
  // corner is still in pos's cell, the cell is scanned here; otherwise it is passed over, as
  // SearchGridAround scans only outside its starting box.
  const float s = distMin / std::sqrt(3.0f);
  const Vector3 reach{pos.x + s, pos.y + s, pos.z + s};
  const int cell = grid->CellIndex(pos);
  if (cell >= 0 && cell == grid->CellIndex(reach))
    ScanGridCell(pos, type, grid->GetCell(pos), out, capacity, count, visRadius, distMin, distMax, testVisibility,
                 !stopEarly);
  if (count < capacity)
    SearchGridAround(pos, type, out, capacity, count, visRadius, distMin, distMax, stopEarly, testVisibility);
}

// Grows a box of cells around pos by one layer per face and step, and scans only the layers just
// added, so no cell is visited twice. Adds nothing when pos lies outside the grid.
void cNodesTraffic::SearchGridAround(const Vector3& pos, int type, TrackPointRef* out, int capacity, int& count,
                                     float visRadius, float distMin, float distMax, bool stopEarly,
                                     bool testVisibility) {
  int c[3];
  if (!grid->GetCoords(pos, c)) return;
  int div[3];
  grid->GetNumDiv(div);
  const float s = distMin / std::sqrt(3.0f);
  const Vector3 far{pos.x + s, pos.y + s, pos.z + s};
  int r[3];
  if (!grid->GetCoords(far, r)) {
    // Beyond the box the reach ends at its last cell.
    const Vector3& size = grid->GetCellSize();
    const float sz[3] = {size.x, size.y, size.z};
    const float q[3] = {far.x - grid->GetMin().x, far.y - grid->GetMin().y, far.z - grid->GetMin().z};
    for (int a = 0; a < 3; ++a) r[a] = std::clamp(sz[a] > 0 ? int(q[a] / sz[a]) : 0, 0, div[a] - 1);
  }
  int lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    // The starting box reaches h - 1 cells to each side. If the distMin corner is 3 cells away on
    // an axis, the box spans c - 2 to c + 2 and the first layers are c - 3 and c + 3. A difference
    // of 0 counts as 1, so the box is never empty.
    const int h = r[a] - c[a] == 0 ? 1 : r[a] - c[a];
    lo[a] = std::max(0, c[a] - h + 1);
    hi[a] = std::min(c[a] + h - 1, div[a] - 1);
  }
  const Vector3& size = grid->GetCellSize();
  const float edge[3] = {size.x, size.y, size.z};
  const float reach = gvDistGetPVisTrafficAI.value;
  bool stopped[6] = {};
  // Faces 0 to 5 are +x, -x, +y, -y, +z and -z. At least k whole cells lie between pos and the
  // layer added in step k, so k times the edge is a lower bound of its distance.
  for (int k = 0;; ++k) {
    bool grew[6] = {};
    for (int f = 0; f < 6; ++f) {
      if (stopped[f]) continue;
      const int a = f / 2;
      const bool plus = f % 2 == 0;
      const float extent = float(k) * edge[a];
      // Each face stops on its own, at the grid's edge or at a distance limit. With an edge of
      // 25000 and a reach of 200000, step 7 may still add a layer and step 8 does not.
      if ((plus && hi[a] + 1 > div[a] - 1) || (!plus && lo[a] - 1 < 0) || !(extent < reach) ||
          (!stopEarly && extent >= distMax)) {
        stopped[f] = true;
        continue;
      }
      // An early-stopping search ends once it has a point and the next layer starts at distMax or
      // beyond. With none found it goes on up to reach.
      if (stopEarly && count >= 1 && distMax <= extent) return;
      if (plus) ++hi[a];
      else --lo[a];
      grew[f] = true;
    }
    // The ranges each layer covers: what the faces grown in this step added
    // along x, then y, is left to their own layers.
    int xlo = lo[0] + (grew[1] ? 1 : 0), xhi = hi[0] - (grew[0] ? 1 : 0);
    // Growing one cell to 3 x 3 x 3 gives 18 cells in the x layers, 6 in the y layers and 2 in the
    // z layers: 26, the whole shell with each cell once.
    int ylo = lo[1] + (grew[3] ? 1 : 0), yhi = hi[1] - (grew[2] ? 1 : 0);
    for (int f = 0; f < 6; ++f) {
      if (!grew[f]) continue;
      const int a = f / 2;
      const int layer = f % 2 == 0 ? hi[a] : lo[a];
      const float extent = float(k) * edge[a];
      auto scan = [&](int x, int y, int z) {
        ScanGridCell(pos, type, grid->GetCellAt(x, y, z), out, capacity, count, visRadius, distMin, distMax,
                     testVisibility, !stopEarly);
        // True ends the whole search, not just this layer.
        return count >= capacity || (stopEarly && count >= 1 && distMax <= extent);
      };
      if (a == 0) {
        for (int y = lo[1]; y <= hi[1]; ++y)
          for (int z = lo[2]; z <= hi[2]; ++z)
            if (scan(layer, y, z)) return;
      } else if (a == 1) {
        for (int x = xlo; x <= xhi; ++x)
          for (int z = lo[2]; z <= hi[2]; ++z)
            if (scan(x, layer, z)) return;
      } else {
        for (int x = xlo; x <= xhi; ++x)
          for (int y = ylo; y <= yhi; ++y)
            if (scan(x, y, layer)) return;
      }
    }
    if (std::all_of(stopped, stopped + 6, [](bool b) { return b; })) return;
  }
}

// Walks the candidates from a random start in a random direction and takes the first within
// maxAngle of heading. The search runs without the visibility test, so scenery between pos and the
// point plays no part. The outputs stay untouched on false.
bool cNodesTraffic::GetRandomPointAhead(Vector3& out, int type, const Vector3& pos, float distMin, float distMax,
                                        float, const Vector3& heading, float maxAngle, int& outTrack,
                                        int& outNextPoint) {
  TrackPointRef found[kMaxCandidates];
  int count = 0;
  FindTrackPoints(pos, type, found, kMaxCandidates, count, 0, distMin, distMax, false, false);
  if (count == 0) return false;
  Vector3 h = heading;
  // A zero heading stays zero and makes the angle a right angle, so candidates then pass only if
  // maxAngle is above about 1.57.
  if (h.LengthSq() > 0) h.Normalize(h);
  int i = Random15() % count;
  const int dir = Random15() % 2 == 0 ? 1 : -1;
  // Adding count keeps the index from going negative: with dir -1, 0 wraps to count - 1.
  for (int visited = 0; visited < count; ++visited, i = (i + dir + count) % count) {
    const TrackPointRef& ref = found[i];
    const TrafficTrack& t = tracks[size_t(ref.track)];
    // The end of an open track has no point to fly on to.
    if (!t.loop && ref.point == t.numPoints - 1) continue;
    const Vector3& p = t.points[size_t(ref.point)];
    if (AngleBetweenUnits(h, UnitTowards(pos, p)) < maxAngle) {
      out = p;
      outTrack = ref.track;
      outNextPoint = (ref.point + 1) % t.numPoints;
      return true;
    }
  }
  return false;
}

// If the side drawn has no neighbour, the other is taken: point 0 of an open track gives the next
// point whichever way the draw falls. The last call serves a backward draw that failed; after a
// failed forward draw it fails again.
bool cNodesTraffic::RandomNeighbour(int track, int point, Vector3& neighbour, int& neighbourIndex, bool& forward) {
  int nt;
  forward = Random15() % 2 == 0;
  if (forward && GetNextPoint(neighbour, track, point, nt, neighbourIndex)) return true;
  if (GetPrevPoint(neighbour, track, point, nt, neighbourIndex)) {
    forward = false;
    return true;
  }
  forward = true;
  return GetNextPoint(neighbour, track, point, nt, neighbourIndex);
}

// Puts a position between the point and a random neighbour, at most maxDist away. With d 15000,
// maxDist 5000 and r 0.5 it lies 2500 along. A bad track or point leaves the outputs as they were.
void cNodesTraffic::GetRandomPointNear(int track, int point, float maxDist, Vector3& out, int& outTrack,
                                       int& outPoint) {
  Vector3 p;
  if (!GetTrackPoint(p, track, point)) return;
  Vector3 n;
  int ni;
  bool forward;
  outTrack = track;
  outPoint = point;
  out = p;
  // A track whose points all lie within reach of each other has no
  // neighbour: the point itself is the answer.
  if (!RandomNeighbour(track, point, n, ni, forward)) return;
  const float d = TrackDistance(p, n);
  const Vector3 u = UnitTowards(p, n);
  const float r = float(Random15()) / 32767.0f;
  const float length = r * std::min(d, maxDist);
  out = Vector3{p.x + u.x * length, p.y + u.y * length, p.z + u.z * length};
  // outPoint is the point ahead in track order: the neighbour when going forward, or the point
  // itself when the position lies between it and the previous one.
  if (forward) outPoint = ni;
}

// Draws one position towards a random neighbour and keeps it only if its distance and angle seen
// from `from` fit. There is no second try: on a miss outTrack and outPoint are set but out is not
// written, so a caller that reads out must set it beforehand.
void cNodesTraffic::GetRandomPointOnSegment(int track, int point, const Vector3& from, float distMin, float distMax,
                                            float, const Vector3& heading, float maxAngle, Vector3& out,
                                            int& outTrack, int& outPoint) {
  Vector3 p;
  if (!GetTrackPoint(p, track, point)) return;
  const TrafficTrack& t = tracks[size_t(track)];
  outTrack = track;
  // The target when no position is kept: the following point, wrapping on a loop, or the point
  // itself at the end of an open track.
  outPoint = point < t.numPoints - 1 || t.loop ? (point + 1) % t.numPoints : point;
  Vector3 n;
  int ni;
  bool forward;
  if (!RandomNeighbour(track, point, n, ni, forward)) return;
  const float d = TrackDistance(p, n);
  const Vector3 u = UnitTowards(p, n);
  const float r = float(Random15()) / 32767.0f * d;
  const Vector3 c{p.x + u.x * r, p.y + u.y * r, p.z + u.z * r};
  const float fromC = TrackDistance(from, c);
  Vector3 h = heading;
  if (h.LengthSq() > 0) h.Normalize(h);
  if (distMin < fromC && fromC < distMax && AngleBetweenUnits(h, UnitTowards(from, c)) < maxAngle) {
    out = c;
    outPoint = forward ? ni : point;
  }
}
