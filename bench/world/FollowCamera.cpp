// The follow camera's per-frame placement on the sample map: an object moved
// about room A, the camera behind it on its fast path (nothing in the way),
// against one bare sphere test at the same camera places in the same run.
// Prints "follow_vs_sphere"; the goal is 3 or less. Argument 0: the object
// wanders smoothly, as followed objects move; 1: it jumps to an unrelated
// place every frame, so that nothing learnt about the last frame's place
// serves.
#include "GameRoot.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 20000;
constexpr float kCamDist = 300;

// The thread's processor time: other work on a busy machine counts less.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The sample map's floor and a world over it, read from a copy of the level
// folder so that nothing is written beside the sample data.
class SampleLevel {
public:
  bool Open() {
    gvDebug = 0;
    previous_ = std::filesystem::current_path();
    if (!EnterGameRoot()) return false;
    const std::filesystem::path source = std::filesystem::current_path() / "Levels";
    folder_ = std::filesystem::temp_directory_path() / "olvex-bench-follow";
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    std::filesystem::create_directories(folder_, error);
    std::filesystem::copy(source, folder_ / "Levels", std::filesystem::copy_options::recursive, error);
    if (error) return false;
    std::filesystem::current_path(folder_);
    OpenPackFile("Data", "", 0);
    packsOpen_ = true;
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    if (!gMundo->obtSuelo()) return false;
    g_World = new World();
    return true;
  }
  ~SampleLevel() {
    delete g_World;
    g_World = nullptr;
    delete gMundo;
    gMundo = nullptr;
    if (packsOpen_) ClosePacks();
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }

private:
  std::filesystem::path previous_, folder_;
  bool packsOpen_ = false;
};

void BM_FollowVersusSphereTest(benchmark::State& state) {
  SampleLevel level;
  if (!level.Open()) {
    state.SkipWithError("no sample map, or it gives no floor");
    return;
  }
  auto* ship = static_cast<Obj*>(g_World->CreateEntity("Ship", 500, 100, 300, "Obj"));
  auto* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, 0, "FCam"));
  cam->SetTarget(ship);
  cam->CamDist = kCamDist;
  g_World->Update(1.0f / 60);

  // The object goes about room A; the camera stays inside it.
  std::vector<Vector3> spots(kFrames), places(kFrames);
  std::mt19937 random(38);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int i = 0; i < kFrames; ++i) {
    const float t = static_cast<float>(i) / kFrames * 2 * kPi;
    const float u = state.range(0) ? unit(random) : std::cos(7 * t), v = state.range(0) ? unit(random) : std::sin(5 * t);
    spots[i] = Vector3{500 + 300 * u, 100, 350 + 200 * v};
  }
  const float radius = 1.65f * cam->EngineCamera().nearClip;
  double follow = 0, sphere = 0;
  int fastPath = 0, touches = 0;
  for (auto _ : state) {
    follow = sphere = 1e9;
    // The best of three runs: the machine is shared.
    for (int run = 0; run < 3; ++run) {
      fastPath = 0;
      double start = CpuSeconds();
      for (int i = 0; i < kFrames; ++i) {
        ship->SetPos(spots[i]);
        cam->Follow(1);
        cam->GetCamPos(places[i]);
        fastPath += cam->GetDistance() == kCamDist;
      }
      follow = std::min(follow, CpuSeconds() - start);
      touches = 0;
      start = CpuSeconds();
      for (int i = 0; i < kFrames; ++i) {
        ship->SetPos(spots[i]);
        touches += WorldSphereCollisionTest(&places[i], &places[i], radius, nullptr, nullptr);
      }
      sphere = std::min(sphere, CpuSeconds() - start);
    }
    state.SetIterationTime(follow);
  }
  state.counters["ns_per_follow"] = follow * 1e9 / kFrames;
  state.counters["ns_per_sphere_test"] = sphere * 1e9 / kFrames;
  state.counters["follow_vs_sphere"] = follow / sphere;
  state.counters["fast_path_share"] = static_cast<double>(fastPath) / kFrames;
  state.counters["sphere_touches"] = touches;
}
BENCHMARK(BM_FollowVersusSphereTest)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
