/*
 * Sorts the traffic tracks by map sector and uses that to put stopped indoor ships into sectors
 * that come into view. IniInfoSectorNodes runs after the tracks are loaded and files their points
 * under type and sector. The engine's frame hook calls PerFrameInDoor, which compares each
 * sector's visibility with the last pass and moves registered ships through ReposIntoNewlyVisible.
 * PickReposPoint serves single requests from the visibility flags that pass leaves behind. Sector
 * queries go through the replaceable TrafficSectorView.
 */
#include "game/ai/Vehicle/NodesTrafficInDoor.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/CameraSectors.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/OlvexEngine.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"

#include <algorithm>

namespace {

TrafficSectorView g_runningSectors;
TrafficSectorView* g_sectorView = &g_runningSectors;
// The set that holds the engine's per-frame hook: a new level's set is made
// before the old one goes.
const cNodesTrafficInDoor* g_frameHookOwner = nullptr;

// Looks the set up on each call instead of keeping a pointer, so a frame without an indoor set
// does nothing.
bool TrafficInDoorFrame() {
  if (cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor()) traffic->PerFrameInDoor();
  return true;
}

// The track types each ship class flies, in the order they are tried.
struct ClassTypes {
  int types[3];
  // Only the first count entries are valid. The filler 0 equals TrafficTrack::kHeavy, so reading
  // past count would bring in heavy tracks.
  int count;
};

// An unknown class gets count 0, which leaves PickFromVisibleSectors with a total of 0 and the
// answer false.
ClassTypes TypesOfClass(int weight) {
  switch (weight) {
  case VehicleTraffic::kHeavy: return {{TrafficTrack::kHeavy, TrafficTrack::kHeavyLight, 0}, 2};
  case VehicleTraffic::kMedium: return {{TrafficTrack::kMedium, TrafficTrack::kMediumLight, 0}, 2};
  case VehicleTraffic::kLight:
    return {{TrafficTrack::kLight, TrafficTrack::kHeavyLight, TrafficTrack::kMediumLight}, 3};
  default: return {{0, 0, 0}, 0};
  }
}

// An index drawn with a chance proportional to its weight.
int DrawByWeight(const int* weights, int n, int total) {
  // total must be the sum of the weights and above 0; both callers return early otherwise. With
  // weights 10 and 30, r = 12 is not below 10, becomes 2 and picks index 1. A weight of 0 is never
  // drawn.
  int r = Random15() % total;
  for (int i = 0; i < n; ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return n - 1;
}

} // namespace

int TrafficSectorView::SectorOf(const Vector3& position) { return GetWorldSector(position); }
bool TrafficSectorView::IsVisible(int sector) { return IsWorldSectorVisible(sector); }
bool TrafficSectorView::InCameraSectors(const Vector3& position) {
  return SeenFromPlayerCamera(GetWorldSector(position), position);
}
TrafficSectorView& TrafficSectorView::Current() { return *g_sectorView; }
// Answers null if the default view was in place, so passing the answer back restores it. The view
// is not owned.
TrafficSectorView* TrafficSectorView::Use(TrafficSectorView* view) {
  TrafficSectorView* old = g_sectorView == &g_runningSectors ? nullptr : g_sectorView;
  g_sectorView = view ? view : &g_runningSectors;
  return old;
}

cNodesTrafficInDoor::cNodesTrafficInDoor() {
  SetEngineCallback(TrafficInDoorFrame, 2);
  g_frameHookOwner = this;
}

cNodesTrafficInDoor::~cNodesTrafficInDoor() {
  // A newer set has taken the hook by now, and clearing it here would stop that set's frame pass.
  if (g_frameHookOwner != this) return;
  SetEngineCallback(nullptr, 2);
  g_frameHookOwner = nullptr;
}

void cNodesTrafficInDoor::InitTraffic() {
  IniNodesTraffic(true);
  if (GetNumTracks() > 0) IniInfoSectorNodes();
}

// The first pass puts each point into the record of its type and sector, the second derives each
// record's list of distinct tracks. A track that crosses three sectors appears in three records.
// The records hold track indices, so they must be rebuilt whenever the tracks are.
void cNodesTrafficInDoor::IniInfoSectorNodes() {
  struct Filed {
    int type, sector;
    TrackPointRef ref;
  };
  std::vector<Filed> filed;
  for (auto& list : sectors) list.clear();
  TrafficSectorView& view = TrafficSectorView::Current();
  for (int t = 0; t < GetNumTracks(); ++t) {
    const TrafficTrack& track = tracks[size_t(t)];
    for (int p = 0; p < track.numPoints; ++p) {
      const int sector = view.SectorOf(track.points[size_t(p)]);
      // A point in no sector cannot be placed indoors: it is left out of
      // the sector tables and the level goes on.
      if (sector < 0) {
        LogError("ERROR AI: sector >= 0 - track %d point %d lies in no sector; skipped.\n", track.trackNumber, p);
        continue;
      }
      std::vector<SectorTraffic>& list = sectors[track.type];
      auto it = std::find_if(list.begin(), list.end(), [&](const SectorTraffic& s) { return s.sector == sector; });
      if (it == list.end()) {
        if (int(list.size()) >= kMaxSectorsPerType) {
          LogWarning("WARNING AI: more than %d sectors with traffic of type %d; sector %d left out.\n",
                     kMaxSectorsPerType, track.type, sector);
          continue;
        }
        list.push_back(SectorTraffic{});
        list.back().sector = sector;
        // push_back can move the list's storage, so the iterator is taken anew.
        it = list.end() - 1;
      }
      it->points.push_back(TrackPointRef{t, p});
    }
  }
  for (auto& list : sectors)
    for (SectorTraffic& record : list)
      for (const TrackPointRef& ref : record.points) {
        if (std::find(record.tracks.begin(), record.tracks.end(), ref.track) != record.tracks.end()) continue;
        // A track left out cannot be drawn by ChooseTrack from this sector, but its points stay in
        // the record and still count in the weights.
        if (int(record.tracks.size()) >= kMaxTracksPerSector) {
          LogWarning("WARNING AI: more than %d tracks in sector %d; track %d left out.\n", kMaxTracksPerSector,
                     record.sector, ref.track);
          continue;
        }
        record.tracks.push_back(ref.track);
      }
}

int cNodesTrafficInDoor::RegistryLimit(int weight) {
  return weight == VehicleTraffic::kHeavy ? kMaxHeavyShips
         : weight == VehicleTraffic::kMedium ? kMaxMediumShips
                                              : kMaxLightShips;
}

// Answers the size of the class's list whether or not the agent was added, and 0 for an agent
// without a ship or with an unknown class. The list keeps bare pointers that the frame pass
// follows, so an agent must be unregistered before it is destroyed.
int cNodesTrafficInDoor::RegisterTrafficShip(cAIVehicle* agent) {
  const int weight = agent && agent->GetShip() ? agent->GetShip()->Traffic().Type : -1;
  if (weight < 0 || weight > 2) return 0;
  std::vector<cAIVehicle*>& list = registry[weight];
  if (std::find(list.begin(), list.end(), agent) != list.end()) return int(list.size());
  if (int(list.size()) >= RegistryLimit(weight)) {
    LogWarning("WARNING AI: indoor traffic registry of class %d full (%d ships); %s not added.\n", weight,
               RegistryLimit(weight), agent->GetShip()->GetName());
    return int(list.size());
  }
  list.push_back(agent);
  return int(list.size());
}

// Searches the lists of all classes, so it needs only the agent's address and works even when its
// ship is gone.
void cNodesTrafficInDoor::UnregisterTrafficShip(cAIVehicle* agent) {
  for (auto& list : registry) list.erase(std::remove(list.begin(), list.end(), agent), list.end());
}

// Reads the flags UpdateNewlyVisible stored last and does not ask the view.
bool cNodesTrafficInDoor::IsTrackInVisibleSector(int track, int type) const {
  if (type < 0 || type >= TrafficTrack::kTypes) return false;
  for (const SectorTraffic& record : sectors[type])
    if (record.visible && std::find(record.tracks.begin(), record.tracks.end(), track) != record.tracks.end())
      return true;
  return false;
}

void cNodesTrafficInDoor::PerFrameInDoor() {
  const Group heavy[] = {{TrafficTrack::kHeavy, true}, {TrafficTrack::kHeavyLight, true}};
  const Group medium[] = {{TrafficTrack::kMedium, true}, {TrafficTrack::kMediumLight, true}};
  // The Light ships reuse the lists the two passes before made this frame.
  const Group light[] = {
      {TrafficTrack::kLight, true}, {TrafficTrack::kHeavyLight, false}, {TrafficTrack::kMediumLight, false}};
  // Light must come last. Updating a mixed type twice in a frame would find its sectors already
  // marked visible and empty the list, leaving the Light ships nothing there.
  ReposIntoNewlyVisible(VehicleTraffic::kHeavy, heavy, 2);
  ReposIntoNewlyVisible(VehicleTraffic::kMedium, medium, 2);
  ReposIntoNewlyVisible(VehicleTraffic::kLight, light, 3);
}

// Lists the sectors that are visible now and were not at the last call, so one that stays in view
// is listed once.
void cNodesTrafficInDoor::UpdateNewlyVisible(int type) {
  NewlyVisible& list = newly[type];
  list.count = 0;
  list.points = 0;
  TrafficSectorView& view = TrafficSectorView::Current();
  std::vector<SectorTraffic>& records = sectors[type];
  for (int i = 0; i < int(records.size()); ++i) {
    SectorTraffic& record = records[size_t(i)];
    const bool visible = view.IsVisible(record.sector);
    if (visible && !record.visible) {
      if (list.count < kMaxNewlyVisible) {
        list.index[list.count++] = i;
        list.points += int(record.points.size());
      } else {
        LogWarning("WARNING AI: more than %d sectors of traffic type %d came into view; sector %d left out.\n",
                   kMaxNewlyVisible, type, record.sector);
      }
    }
    // Also stored for a sector that found the list full; it is offered again only after leaving
    // the view and returning.
    record.visible = visible;
  }
}

// Tries the tracks from a random start in a random direction and takes the first that has room. If
// all are full, the last one tried is still given when skipLoops is false, so the density limit is
// then only a preference; with skipLoops the answer is -1.
int cNodesTrafficInDoor::ChooseTrack(const SectorTraffic& record, bool skipLoops) const {
  const int n = int(record.tracks.size());
  if (n == 0) return -1;
  int at = Random15() % n;
  const int step = (Random15() & 1) ? 1 : -1;
  int tried = -1;
  for (int i = 0; i < n; ++i, at = (at + step + n) % n) {
    tried = record.tracks[size_t(at)];
    const TrafficTrack& track = tracks[size_t(tried)];
    if (skipLoops && track.loop) continue;
    if (DensityAllows(track)) return tried;
  }
  return skipLoops ? -1 : tried;
}

// Types are weighted by the track points in their newly visible sectors: 30 points against 10 draw
// about three ships out of four.
void cNodesTrafficInDoor::ReposIntoNewlyVisible(int weight, const Group* groups, int numGroups) {
  int weights[3] = {0, 0, 0};
  int total = 0;
  for (int g = 0; g < numGroups; ++g) {
    if (groups[g].update) UpdateNewlyVisible(groups[g].type);
    weights[g] = newly[groups[g].type].count > 0 ? newly[groups[g].type].points : 0;
    total += weights[g];
  }
  if (total <= 0) return;
  const float around = gvMaxDistAroundReposAI.value;
  // Placing a ship neither adds to the registry nor takes from it.
  const std::vector<cAIVehicle*>& agents = registry[weight];
  for (size_t i = 0; i < agents.size(); ++i) {
    cAIVehicle* agent = agents[i];
    const Group& group = groups[DrawByWeight(weights, numGroups, total)];
    if (agent->GetCurrentState() != TRAFFIC_INDOOR || agent->GetInternalState() != STOPPED) continue;
    const NewlyVisible& list = newly[group.type];
    // A drawn type has a weight above 0 and therefore a count above 0, so the modulo is valid.
    // Within the type the sectors are drawn evenly.
    const SectorTraffic& record = sectors[group.type][size_t(list.index[Random15() % list.count])];
    const int track = ChooseTrack(record, false);
    if (track < 0) continue;
    const int point = Random15() % tracks[size_t(track)].numPoints;
    Vector3 position;
    int outTrack = track, outPoint = point;
    GetRandomPointNear(track, point, around, position, outTrack, outPoint);
    agent->ReposTrafficInDoorPoint(group.type, position, outTrack, outPoint);
  }
}

bool cNodesTrafficInDoor::PickReposPoint(cAIVehicle* agent, int& outType, Vector3& out, int& outTrack,
                                         int& outPoint) {
  if (!agent || !agent->GetShip()) return false;
  const ClassTypes types = TypesOfClass(agent->GetShip()->Traffic().Type);
  return PickFromVisibleSectors(outType, out, outTrack, outPoint, types.types, types.count);
}

// Draws from the sectors marked visible, not just the newly visible ones, looking at no more than
// kMaxNewlyVisible per type.
bool cNodesTrafficInDoor::PickFromVisibleSectors(int& outType, Vector3& out, int& outTrack, int& outPoint,
                                                 const int* types, int numTypes) {
  int visible[3][kMaxNewlyVisible];
  int counts[3] = {0, 0, 0}, weights[3] = {0, 0, 0};
  int total = 0;
  for (int g = 0; g < numTypes; ++g) {
    const std::vector<SectorTraffic>& records = sectors[types[g]];
    for (int i = 0; i < int(records.size()) && counts[g] < kMaxNewlyVisible; ++i)
      if (records[size_t(i)].visible) {
        visible[g][counts[g]++] = i;
        weights[g] += int(records[size_t(i)].points.size());
      }
    total += weights[g];
  }
  if (total <= 0) return false;
  const int g = DrawByWeight(weights, numTypes, total);
  const SectorTraffic& record = sectors[types[g]][size_t(visible[g][Random15() % counts[g]])];
  // Loops are skipped here, so the answer is false when the drawn sector has no open track with
  // room.
  const int track = ChooseTrack(record, true);
  if (track < 0) return false;
  outType = types[g];
  const int point = LastHiddenPoint(track);
  GetRandomPointNear(track, point, gvMaxDistAroundReposAI.value, out, outTrack, outPoint);
  // If the random position falls into the camera's sectors, the track point outPoint is used in
  // its place.
  if (TrafficSectorView::Current().InCameraSectors(out)) GetTrackPoint(out, outTrack, outPoint);
  return true;
}

// Walks from the start of the track to the first point in the camera's sectors and answers the one
// before it: with 0 to 4 hidden and 5 seen, the answer is 4. It is 0 when point 0 is seen, when no
// point is seen and for a bad index.
int cNodesTrafficInDoor::LastHiddenPoint(int track) const {
  if (track < 0 || track >= GetNumTracks()) return 0;
  const TrafficTrack& t = tracks[size_t(track)];
  TrafficSectorView& view = TrafficSectorView::Current();
  for (int p = 0; p < t.numPoints; ++p)
    if (view.InCameraSectors(t.points[size_t(p)])) return p > 0 ? p - 1 : 0;
  return 0;
}
