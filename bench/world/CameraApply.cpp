// Applying a camera handle each frame: riding an animated camera node (and a
// composite cut-scene node that picks the camera of the current segment)
// against a plain detached handle, measured in the same run.
#include "Timing.h"
#include "engine3d/CutSceneFiles.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A scratch folder holding the cut-scene model, the working folder while alive.
class CutSceneFolder {
 public:
  CutSceneFolder() {
    dir_ = std::filesystem::temp_directory_path() / ("olvex_bench_cam_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "Cut");
    chdir(dir_.c_str());
    std::ofstream("Cut/Cut.m3d", std::ios::binary) << cutscene::CutSceneFile(true);
    std::ofstream("Cut/Plain.m3d", std::ios::binary) << cutscene::CutSceneFile(false);
    std::ofstream("Cut/Cut_anim.m3d", std::ios::binary) << cutscene::AnimFile();
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
  }
  ~CutSceneFolder() {
    delete gMundo;
    gMundo = nullptr;
    models_delete_all();
    ClosePacks();
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

void BM_CameraApply(benchmark::State& state) {
  CutSceneFolder folder;
  {
    CEngModel model(state.range(0) ? "Cut/Cut.m3d" : "Cut/Plain.m3d");
    model.SetAnim(model.LoadAnim("Cut/Cut_anim.m3d"), 0);
    model.SetAnimTime(0, 120 / cutscene::kFps, nullptr);
    CEngCamera riding, plain;
    riding.AttachToNode(&model, -1);
    for (auto _ : state) benchmark::DoNotOptimize(riding.ApplyToEngine());
    const double detached = SecondsPer(200000, [&] { benchmark::DoNotOptimize(plain.ApplyToEngine()); });
    const double ridden = SecondsPer(200000, [&] { benchmark::DoNotOptimize(riding.ApplyToEngine()); });
    state.counters["detached_ns"] = detached * 1e9;
    state.counters["ratio"] = ridden / detached;
    riding.AttachToNode(nullptr, -1);
  }
}
BENCHMARK(BM_CameraApply)->Arg(0)->Arg(1)->ArgName("composite")->Unit(benchmark::kNanosecond)->Iterations(FixedIterations(200000));

}  // namespace
