// Ship traffic. BM_TrafficShipsVersusNoAI: 100 traffic ships on the tracks
// of an open outdoor map around player 0's camera, 1,000 fixed world updates
// of 0.05 s, against the same world with the same ships and no AI. Without AI
// the ships replay the flights of the AI run before (stick, lane, heading,
// placements near the camera): they fly, pass each other and come into play
// as often, so the figure counts the AI's own work. Prints "traffic_vs_no_ai"
// (the goal is 3 or less), "replay_drift" (how far, at most, a replayed ship
// ended from its AI flight) and "replay_placements" (the times a replayed
// ship was put where the AI had put it). BM_IndoorTrafficPass: the
// indoor traffic's per-frame pass with its registries full (100 Heavy, 250
// Medium and 500 Light ships) over 40 sectors per track type, a sector
// coming into view every tenth frame, timed apart from the world's update
// of the same frames; prints "pass_vs_frame", (frame + pass) / frame (the
// goal is 1.1 or less).
#include "BenchQuiet.h"
#include "LatticeLevel.h"
#include "StickReplay.h"
#include "Timing.h"
#include "ai/NamedDummyMap.h"

#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kShips = 100;
constexpr int kSteps = 1000;
constexpr float kStep = 0.05f;
constexpr float kHalf = 150000;
// Farther than a ship flies in one update: the AI put it there.
constexpr float kPlaceBeyond = 1000;

// The open map over the level's box: nothing is ever hit.
OpenMap OpenLevelMap() { return OpenMap(Vector3{-kHalf, -5000, -kHalf}, Vector3{kHalf, 5000, kHalf}); }

// Track dummies by name over the level's box; every passage open.
class BenchTracks : public NamedDummyMap {
public:
  bool MapBox(Vector3& min, Vector3& max) override {
    min = Vector3{-kHalf, -5000, -kHalf};
    max = Vector3{kHalf, 5000, kHalf};
    return true;
  }
  bool SphereContact(const Vector3&, const Vector3& to, float, Vector3& contact) override {
    contact = to;
    return false;
  }
  // A closed square of `side` around (x, z) at height y, or an open line.
  void AddTrack(int t, const char* type, float x, float y, float z, float side, bool loop) {
    TrafficDummyInfo info;
    info.hasProps = true;
    info.type = type;
    info.loop = loop;
    info.hasRadius = true;
    info.radius = 1500;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "DM_Track%d_%d", t, i);
      dummies[name] = Dummy{Vector3{x + corners[i][0] * side, y, z + corners[i][1] * side}, info};
    }
  }
};

// The sectors: a strip of 10000 along x per sector; one sector comes into
// view every tenth frame, the camera sees none.
class SweepingSectors : public TrafficSectorView {
public:
  int frame = 0;
  int SectorOf(const Vector3& p) override { return std::clamp(int((p.x + kHalf) / 7500), 0, 39); }
  bool IsVisible(int sector) override { return sector == (frame / 10) % 40; }
  bool InCameraSectors(const Vector3&) override { return false; }
};

void MakeWorld() {
  g_World = new World();
  g_World->Grid().Init(Vector3{-kHalf, -5000, -kHalf}, Vector3{kHalf, 5000, kHalf}, Vector3{20000, 20000, 20000});
  VehicleGroup = new cAIVehicleGroup;
  g_World->CreateEntity("Camera0", 0, 1000, 0, "Cam");
  g_World->SetCam(0, "Camera0");
}

void DropWorld() {
  delete g_World;
  g_World = nullptr;
  for (AIOwnedObject** owned : {&VehicleGroup, &NodesTraffic, &NodesTrafficInDoor}) {
    delete *owned;
    *owned = nullptr;
  }
}

Car* MakeShip(int n, const Vector3& p, int weight) {
  char name[16];
  std::snprintf(name, sizeof name, "T%d", n);
  auto* ship = static_cast<Car*>(g_World->CreateEntity(name, p.x, p.y, p.z, "Car"));
  ship->WRadius = 100;
  ship->Traffic().Type = weight;
  return ship;
}

// Processor seconds of the world's updates and how many ships fly a traffic
// line at the end. An AI run writes `log`; a run without replays it and gives
// in `drift` the farthest a ship ended from its AI run's end.
double TrafficSeconds(bool withAI, FlightLog& log, int& flying, float& drift) {
  SeedRandom(7);
  MakeWorld();
  auto* traffic = new cNodesTraffic;
  NodesTraffic = traffic;
  traffic->InitTraffic();
  Car* ships[kShips];
  for (int s = 0; s < kShips; ++s) {
    ships[s] = MakeShip(s, Vector3{float(s % 10) * 3000 - 15000, 1000, float(s / 10) * 3000 - 15000},
                        VehicleTraffic::kLight);
    if (!withAI) continue;
    ships[s]->EnableAI(true, nullptr, nullptr, nullptr);
    VehicleAI(ships[s])->ForceState(TRAFFIC);
  }
  const double seconds = CpuSecondsPer(1, [&] {
    for (int step = 0; step < kSteps; ++step) {
      if (!withAI) log.Replay(step, ships);
      g_World->Update(kStep);
      if (withAI) log.Record(step, ships);
    }
  });
  flying = 0;
  for (int s = 0; s < kShips && withAI; ++s)
    flying += VehicleAI(ships[s])->GetInternalState() == FINISHING_LINE_DIRECT;
  drift = withAI ? 0 : log.Drift(ships);
  DropWorld();
  return seconds;
}

void BM_TrafficShipsVersusNoAI(benchmark::State& state) {
  QuietGameOutput();
  const int outdoor = gvIsMapOutDoor.value;
  gvIsMapOutDoor = 1;
  OpenMap map = OpenLevelMap();
  GraphMap* previousMap = GraphMap::Use(&map);
  BenchTracks tracks;
  tracks.dummies["DM_MapTop"] = BenchTracks::Dummy{Vector3{0, 4000, 0}, TrafficDummyInfo{}};
  for (int t = 0; t < 36; ++t)
    tracks.AddTrack(t, "light", float(t % 6) * 40000 - 100000, 1000, float(t / 6) * 40000 - 100000, 15000, true);
  TrafficDummySource::Use(&tracks);
  FlightLog log(kShips, kSteps, true, kPlaceBeyond);
  double withAI = 0, without = 0;
  int flying = 0, none = 0;
  float drift = 0, unused = 0;
  for (auto _ : state) {
    BestOfThree(withAI, without, [&](double& a, double& b) {
      a = TrafficSeconds(true, log, flying, unused);
      log.ClearPlaced();
      b = TrafficSeconds(false, log, none, drift);
    });
    state.SetIterationTime(withAI);
  }
  TrafficDummySource::Use(nullptr);
  GraphMap::Use(previousMap);
  gvIsMapOutDoor = outdoor;
  state.counters["ms_per_update"] = withAI * 1e3 / kSteps;
  state.counters["traffic_vs_no_ai"] = withAI / without;
  state.counters["ships_flying_at_end"] = flying;
  state.counters["replay_drift"] = drift;
  state.counters["replay_placements"] = double(log.Placed());
}
BENCHMARK(BM_TrafficShipsVersusNoAI)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The seconds of the world's updates and of the pass after each of them,
// in one run: the pass's own cost (its placements included) against the
// frame it runs in.
void IndoorFrames(SweepingSectors& sectors, double& worldSeconds, double& passSeconds) {
  SeedRandom(7);
  MakeWorld();
  auto* traffic = new cNodesTrafficInDoor;
  NodesTrafficInDoor = traffic;
  traffic->InitTraffic();
  const int counts[3] = {cNodesTrafficInDoor::kMaxLightShips, cNodesTrafficInDoor::kMaxMediumShips,
                         cNodesTrafficInDoor::kMaxHeavyShips};
  int n = 0;
  for (int weight = 0; weight < 3; ++weight)
    for (int i = 0; i < counts[weight]; ++i, ++n) {
      Car* ship = MakeShip(n, Vector3{float(n % 30) * 9000 - kHalf + 1000, 1000, float(n / 30) * 9000 - kHalf + 1000},
                           weight);
      ship->EnableAI(true, nullptr, nullptr, nullptr);
      VehicleAI(ship)->ForceState(TRAFFIC);
    }
  worldSeconds = passSeconds = 0;
  for (sectors.frame = 0; sectors.frame < kSteps; ++sectors.frame) {
    worldSeconds += SecondsPer(1, [&] { g_World->Update(kStep); });
    passSeconds += SecondsPer(1, [&] { traffic->PerFrameInDoor(); });
  }
  DropWorld();
}

void BM_IndoorTrafficPass(benchmark::State& state) {
  QuietGameOutput();
  const int outdoor = gvIsMapOutDoor.value;
  gvIsMapOutDoor = 0;
  OpenMap map = OpenLevelMap();
  GraphMap* previousMap = GraphMap::Use(&map);
  // Per type eight open tracks across the strips: 40 sectors each.
  BenchTracks tracks;
  const char* const types[] = {"heavy", "light", "medium", "heavy_light", "medium_light"};
  int t = 0;
  for (const char* type : types)
    for (int k = 0; k < 8; ++k, ++t) {
      TrafficDummyInfo info;
      info.hasProps = true;
      info.type = type;
      info.loop = false;
      info.hasRadius = true;
      info.radius = 1500;
      for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DM_Track%d_%d", t, i);
        const float x = -kHalf + 1000 + float(k) * 37500 + float(i) * 7000;
        tracks.dummies[name] = BenchTracks::Dummy{Vector3{x, 1000, float(t) * 2000 - 40000}, info};
      }
    }
  TrafficDummySource::Use(&tracks);
  SweepingSectors sectors;
  TrafficSectorView::Use(&sectors);
  double world = 0, pass = 0;
  for (auto _ : state) {
    BestOfThree(world, pass, [&](double& w, double& p) { IndoorFrames(sectors, w, p); });
    state.SetIterationTime(pass);
  }
  TrafficSectorView::Use(nullptr);
  TrafficDummySource::Use(nullptr);
  GraphMap::Use(previousMap);
  gvIsMapOutDoor = outdoor;
  state.counters["pass_ms_per_frame"] = pass * 1e3 / kSteps;
  state.counters["frame_ms"] = world * 1e3 / kSteps;
  state.counters["pass_vs_frame"] = (world + pass) / world;
}
BENCHMARK(BM_IndoorTrafficPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
