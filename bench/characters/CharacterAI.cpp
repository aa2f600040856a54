// 100 walkers on the sample level, each led by the character agent
// patrolling its room over the walkers' graph, stepping 200 fixed steps of
// 0.05 s, against the collision queries those steps ask called bare: the
// walker's own (the floor probe, the wall slide, the sweep against the other
// walkers, replayed on the recorded moves) and the agent's (its floor probes,
// line probes and sphere sweeps against the map, recorded and replayed).
// Prints "steps_vs_queries"; the goal is 1.5 or less.
#include "WalkerMoves.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/pyinterface/Modules/OAICharPy.h"
#include "game/world/WorldGVars.h"

#include <algorithm>

namespace {

constexpr int kWalkers = 100;
constexpr int kSteps = 200;
constexpr char kLevel[] = "Levels/Menu";

// One of the agent's questions to the map.
struct MapQuery {
  enum Kind { kLine, kSphere, kContact, kBox } kind;
  Vector3 from, to;
  float radius;
};

// The running map, every question asked of it written down.
class RecordingMap : public GraphMap {
public:
  explicit RecordingMap(std::vector<MapQuery>& queries) : queries_(queries) {}
  bool LineHit(const Vector3& from, const Vector3& to, Vector3& hit) override {
    queries_.push_back({MapQuery::kLine, from, to, 0});
    return GraphMap::LineHit(from, to, hit);
  }
  bool SphereHits(const Vector3& from, const Vector3& to, float radius) override {
    queries_.push_back({MapQuery::kSphere, from, to, radius});
    return GraphMap::SphereHits(from, to, radius);
  }
  bool SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& centre) override {
    queries_.push_back({MapQuery::kContact, from, to, radius});
    return GraphMap::SphereContact(from, to, radius, centre);
  }
  bool BoxHits(const Vector3& centre, const Vector3& half) override {
    queries_.push_back({MapQuery::kBox, centre, half, 0});
    return GraphMap::BoxHits(centre, half);
  }

private:
  std::vector<MapQuery>& queries_;
};

// Seconds of the walkers' steps; their moves and the agents' questions to
// the map are written down.
double PatrolSeconds(std::vector<RecordedMove>& moves, std::vector<MapQuery>& queries) {
  OpenWalkerWorld();
  IniIndoorAI(kLevel);
  RecordingMap recorder(queries);
  GraphMap* previous = GraphMap::Use(&recorder);
  double seconds = 0;
  int behaviour = 0;
  for (int i = 0; i < kWalkers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    const Vector3 p = WalkerStart(i);
    auto* w = new TimedWalker(name, i, p, seconds, moves);
    w->SetActCtrl("Walker");
    w->WalkCharCreateKindAI(true, &behaviour);
    // Each patrols the room it starts in.
    const double centre = p.x < 1000 ? 500 : 1500;
    w->GetCharAI()->ForceState(PATROL_ZONE_CHAR, centre, double(kHip), 500.0, 400.0, i % 3 == 0 ? 0.5 : 1.0, 0);
  }
  moves.reserve(size_t(kWalkers) * kSteps + kWalkers);
  for (int frame = 0; frame < kSteps; ++frame) g_World->Update(kStep);
  GraphMap::Use(previous);
  CloseWalkerWorld();
  for (AIOwnedObject** owned : {&NodesWorld2D, &AStar2D, &CharGroup}) {
    delete *owned;
    *owned = nullptr;
  }
  return seconds;
}

double MapQuerySeconds(const std::vector<MapQuery>& queries) {
  GraphMap& map = GraphMap::Current();
  Vector3 out;
  int hits = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const MapQuery& q : queries) {
    switch (q.kind) {
    case MapQuery::kLine: hits += map.LineHit(q.from, q.to, out); break;
    case MapQuery::kSphere: hits += map.SphereHits(q.from, q.to, q.radius); break;
    case MapQuery::kContact: hits += map.SphereContact(q.from, q.to, q.radius, out); break;
    case MapQuery::kBox: hits += map.BoxHits(q.from, q.to); break;
    }
  }
  benchmark::DoNotOptimize(hits);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PatrollingWalkersVersusQueries(benchmark::State& state) {
  BenchMapFloor floor;
  if (!OpenWalkerLevel(state, floor, kLevel)) return;
  IndoorWalkerRun indoor;
  double steps = 0, queries = 0;
  size_t walked = 0, asked = 0;
  // One run: the report runs the program several times and takes the median.
  for (auto _ : state) {
    std::vector<RecordedMove> moves;
    std::vector<MapQuery> mapQueries;
    steps = PatrolSeconds(moves, mapQueries);
    queries = MoveQuerySeconds(moves, kWalkers) + MapQuerySeconds(mapQueries);
    walked = moves.size();
    asked = mapQueries.size();
    state.SetIterationTime(steps);
  }
  models_delete_all();
  state.counters["us_per_step"] = steps * 1e6 / double(walked);
  state.counters["map_queries"] = double(asked);
  state.counters["steps_vs_queries"] = steps / queries;
}
BENCHMARK(BM_PatrollingWalkersVersusQueries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
