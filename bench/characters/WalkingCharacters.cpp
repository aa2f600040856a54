// 200 walking characters on the sample map, each walking and turning for
// 300 fixed steps of 0.05 s (the world updating them frame by frame), the
// steps' own time against the collision queries those steps ask, called bare
// on the moves recorded in the same run (from where the step began to where
// the walk asked to go), in a world holding a sphere for every character.
// The steps are timed one by one with the steady clock (the thread's
// processor clock costs a system call, as much as a part of a step).
// Prints "steps_vs_queries"; the goal is 1.5 or less.
#include "WalkerMoves.h"

#include "game/engine3d/model/ModelRegistry.h"

#include <algorithm>

namespace {

constexpr int kCharacters = 200;
constexpr int kSteps = 300;

// Seconds of the characters' steps; their moves go to `moves`.
double WalkSeconds(std::vector<RecordedMove>& moves) {
  OpenWalkerWorld();
  double seconds = 0;
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    // Ten rows of twenty in the two rooms, each walking a circle of its own.
    auto* w = new TimedWalker(name, i, WalkerStart(i), seconds, moves);
    w->SetActCtrl("Walker");
    w->Control().Walk = i % 3 == 0 ? 0.5f : 1.0f;
    w->Control().HRot = 0.2f + 0.01f * float(i % 7);
  }
  moves.reserve(size_t(kCharacters) * kSteps + kCharacters);
  for (int frame = 0; frame < kSteps; ++frame) g_World->Update(kStep);
  CloseWalkerWorld();
  return seconds;
}

void BM_WalkingCharactersVersusQueries(benchmark::State& state) {
  std::filesystem::path root;
  BenchMapFloor floor;
  if (!OpenWalkerMap(state, floor, root)) return;
  // Unseen and far from any camera they would step half as often.
  const float reduction = gvCharProcessReduction.value;
  gvCharProcessReduction.value = 1e9f;
  double steps = 0, queries = 0;
  size_t walked = 0;
  // One run: the report runs the program several times and takes the median.
  for (auto _ : state) {
    std::vector<RecordedMove> moves;
    steps = WalkSeconds(moves);
    queries = MoveQuerySeconds(moves, kCharacters);
    walked = moves.size();
    state.SetIterationTime(steps);
  }
  gvCharProcessReduction.value = reduction;
  models_delete_all();
  state.counters["us_per_step"] = steps * 1e6 / double(walked);
  state.counters["steps_vs_queries"] = steps / queries;
}
BENCHMARK(BM_WalkingCharactersVersusQueries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
