// The character agents' whole frame: 100 walkers on the sample level, each
// patrolling its room under its agent (pause and reposition checks, state
// ticks, the control with its giving way, the action button) for 300
// fixed steps of 0.05 s, against the same walkers with their AI off walking
// on fixed input, in the same run: "ai_vs_off", the goal 3 or less. With
// player 0's camera 20,000 away the agents pause: "paused_vs_off", the goal
// 1.2 or less. "patrolling" counts the agents still patrolling at the end
// and "paused" those paused far from the camera.
// Then 1,000 walkers on a lattice: each one's proximity query for the
// walkers near it through the world's grid against a scan of them all,
// with the same sets found ("same_sets" 1): "query_vs_scan".
#include "WalkerMoves.h"

#include "Timing.h"
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/pyinterface/Modules/OAICharPy.h"
#include "game/world/WorldGVars.h"

#include <algorithm>

namespace {

constexpr int kWalkers = 100;
#ifdef NDEBUG
constexpr int kSteps = 300, kRuns = 3;
#else
// A checked build only shows that the run works: its time says nothing.
constexpr int kSteps = 50, kRuns = 1;
#endif
constexpr char kLevel[] = "Levels/Menu";

enum class AgentMode { kOff, kOn, kPausedFarAway };

// What the agents did in a run: how many still patrol, how many paused.
struct AgentCounts {
  int patrolling = 0, paused = 0;
};

// Seconds of the world's steps of the walkers in a mode.
double FrameSeconds(AgentMode mode, AgentCounts& counts) {
  OpenWalkerWorld();
  if (mode != AgentMode::kOff) {
    // The level's AI as the game sets it up: the flyers' graph first (it
    // sets the level's search distances), then the walkers'.
    auto* flyers = new CNodesWorld;
    NodesWorld = flyers;
    flyers->IniNodesWorld(-1, kLevel, Vector3{0, 0, 0});
    IniIndoorAI(kLevel);
  }
  // Player 0's camera, in every mode: near the rooms, or too far for
  // the agents to run.
  const float camera = mode == AgentMode::kPausedFarAway ? 20000 : 1000;
  g_World->CreateEntity("Camera0", camera, kHip, camera, "CAM");
  g_World->SetCam(0, "Camera0");
  int behaviour = 0;
  for (int i = 0; i < kWalkers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    const Vector3 p = WalkerStart(i);
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WalkChar"));
    w->SetActCtrl("Walker");
    const float walk = i % 3 == 0 ? 0.5f : 1.0f;
    if (mode == AgentMode::kOff) {
      w->Control().Walk = walk;
      w->Control().HRot = 0.2f + 0.01f * float(i % 7);
      continue;
    }
    w->WalkCharCreateKindAI(true, &behaviour);
    const double centre = p.x < 1000 ? 500 : 1500;
    w->GetCharAI()->ForceState(PATROL_ZONE_CHAR, centre, double(kHip), 500.0, 400.0, double(walk), 0);
  }
  const double start = CpuSeconds();
  for (int frame = 0; frame < kSteps; ++frame) g_World->Update(kStep);
  const double seconds = CpuSeconds() - start;
  counts = AgentCounts();
  for (int i = 0; i < kWalkers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    auto* w = static_cast<WalkChar*>(g_World->FindEntity(name));
    cAIChar* agent = w ? w->GetCharAI() : nullptr;
    if (!agent) continue;
    counts.patrolling += agent->GetState() == PATROL_ZONE_CHAR;
    counts.paused += agent->IsPaused();
  }
  CloseWalkerWorld();
  for (AIOwnedObject** owned : {&NodesWorld, &NodesWorld2D, &AStar2D, &CharGroup}) {
    delete *owned;
    *owned = nullptr;
  }
  return seconds;
}

void BM_WalkerAgentsFrameVersusAIOff(benchmark::State& state) {
  BenchMapFloor floor;
  if (!OpenWalkerLevel(state, floor, kLevel)) return;
  IndoorWalkerRun indoor;
  double off = 1e9, on = 1e9, paused = 1e9;
  AgentCounts none, active, far;
  for (auto _ : state) {
    // The best of three runs (one in a checked build): the machine is shared.
    for (int run = 0; run < kRuns; ++run) {
      off = std::min(off, FrameSeconds(AgentMode::kOff, none));
      on = std::min(on, FrameSeconds(AgentMode::kOn, active));
      paused = std::min(paused, FrameSeconds(AgentMode::kPausedFarAway, far));
    }
    state.SetIterationTime(on);
  }
  models_delete_all();
  state.counters["us_per_walker_step"] = on * 1e6 / (double(kWalkers) * kSteps);
  state.counters["patrolling"] = active.patrolling;
  state.counters["paused"] = far.paused;
  state.counters["ai_vs_off"] = on / off;
  state.counters["paused_vs_off"] = paused / off;
}
BENCHMARK(BM_WalkerAgentsFrameVersusAIOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kLatticeWalkers = 1000;
constexpr float kLatticeSpacing = 60, kLatticeRadius = 40;

// The walkers within the query's reach of `asker`, by a scan of them all.
void ScanNear(const std::vector<WalkChar*>& walkers, WalkChar* asker, std::vector<WalkChar*>& out) {
  out.clear();
  const float reach = gvMarginDetectCollCharAI.value + 2 * kLatticeRadius;
  const Vector3& p = asker->GetPosition();
  for (WalkChar* w : walkers) {
    if (w == asker) continue;
    Vector3 d;
    if (d.Sub(w->GetPosition(), p).LengthSq() <= reach * reach) out.push_back(w);
  }
}

void BM_NearWalkerQueryVersusScan(benchmark::State& state) {
  std::filesystem::path root;
  BenchMapFloor floor;
  if (!OpenWalkerMap(state, floor, root)) return;
  OpenWalkerWorld();
  std::vector<WalkChar*> walkers;
  int behaviour = 0;
  for (int i = 0; i < kLatticeWalkers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%d", i);
    const Vector3 p{float(i % 40) * kLatticeSpacing, kHip, float(i / 40) * kLatticeSpacing};
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WalkChar"));
    w->SetActCtrl("Walker");
    w->Sphere().SetRadius(kLatticeRadius);
    w->SetPos(p);
    w->WalkCharCreateKindAI(true, &behaviour);
    walkers.push_back(w);
  }
  std::vector<WalkChar*> found, scanned;
  bool same = true;
  for (WalkChar* w : walkers) {
    w->GetCharAI()->GetControl()->AreAgentsNear();
    const auto& table = cAICharControl::s_NearWalkers;
    found.assign(table.walkers, table.walkers + table.count);
    ScanNear(walkers, w, scanned);
    std::sort(found.begin(), found.end());
    std::sort(scanned.begin(), scanned.end());
    same = same && found == scanned;
  }
  double query = 0, scan = 0;
  for (auto _ : state) {
    BestOfThree(query, scan, [&](double& q, double& s) {
      int count = 0;
      q = SecondsPer(1, [&] {
        for (WalkChar* w : walkers) count += w->GetCharAI()->GetControl()->AreAgentsNear();
      });
      s = SecondsPer(1, [&] {
        for (WalkChar* w : walkers) {
          ScanNear(walkers, w, scanned);
          count += !scanned.empty();
        }
      });
      benchmark::DoNotOptimize(count);
    });
    state.SetIterationTime(query);
  }
  CloseWalkerWorld();
  models_delete_all();
  state.counters["same_sets"] = same ? 1 : 0;
  state.counters["query_vs_scan"] = query / scan;
}
BENCHMARK(BM_NearWalkerQueryVersusScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
