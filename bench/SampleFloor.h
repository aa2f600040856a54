#pragma once
// The sample map's floor, loaded for the benchmarks that move things over it.
#include "GameRoot.h"

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr char kFolder[] = "Levels/Menu/Map";
constexpr char kMap[] = "Levels/Menu/Map/Map3D.m3d";

// The sample map's floor in the engine world, read from a copy of the map's
// folder so that nothing is written beside the sample data.
class SampleFloor {
public:
  // False, with the benchmark skipped, when the map gives no floor.
  bool Open(benchmark::State& state) {
    if (Read()) return true;
    state.SkipWithError("the sample map gives no floor");
    return false;
  }
  bool Read() {
    gvDebug = 0;
    const std::filesystem::path previous = std::filesystem::current_path();
    if (!EnterGameRoot()) return false;
    previous_ = previous;
    const std::filesystem::path source = std::filesystem::current_path() / kFolder;
    folder_ = std::filesystem::temp_directory_path() / ("olvex-bench-floor-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / kFolder);
    std::filesystem::copy(source, folder_ / kFolder, std::filesystem::copy_options::recursive);
    std::filesystem::current_path(folder_);
    OpenPackFile("Data", "", 0);
    scene_ = lee_M3D(kMap, nullptr);
    if (!scene_) return false;
    scene_->AddRef();
    if (!scene_->convertir_a_suelo()) return false;
    Nodo3D* node = scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
    world_.suelo = static_cast<Suelo*>(node->obj3D);
    gMundo = &world_;
    return true;
  }
  ~SampleFloor() {
    gMundo = nullptr;
    world_.suelo = nullptr;
    if (scene_) scene_->Release();
    ClosePacks();
    if (folder_.empty()) return;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  Suelo* floor() const { return world_.suelo; }

private:
  std::filesystem::path previous_, folder_;
  CEscena* scene_ = nullptr;
  CMundo world_;
};

} // namespace
