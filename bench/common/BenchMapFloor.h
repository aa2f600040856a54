#pragma once
// A map's floor in the engine world, for the benchmarks that query or move
// things over it.
#include "GameRoot.h"
#include "SectorMaps.h"

#include "game/engine3d/collision/Sectors.h"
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
// The maps: the sample map and a generated map of 25 rooms.
constexpr int kSampleMap = 0, kRooms = 1;

// A map's floor in the engine world, read or built in a folder of its own so
// that nothing is written beside the sample data: the sample map from a copy
// of its folder, or the generated rooms.
class BenchMapFloor {
public:
  // False, with the benchmark skipped, when the map gives no floor.
  bool Open(benchmark::State& state, int map) {
    if (map == kSampleMap ? ReadSample() : BuildRooms()) return true;
    state.SkipWithError("the map gives no floor");
    return false;
  }
  ~BenchMapFloor() {
    gMundo = nullptr;
    world_.suelo = nullptr;
    if (scene_) scene_->Release();
    if (sectors_) DeleteSectors();
    ClosePacks();
    if (folder_.empty()) return;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  Suelo* floor() const { return world_.suelo; }

private:
  bool EnterFolder() {
    gvDebug = 0;
    previous_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() / ("olvex-bench-floor-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    return true;
  }
  bool ReadSample() {
    const std::filesystem::path previous = std::filesystem::current_path();
    if (!EnterGameRoot()) return false;
    const std::filesystem::path source = std::filesystem::current_path() / kFolder;
    std::filesystem::current_path(previous);
    EnterFolder();
    std::filesystem::create_directories(folder_ / kFolder);
    std::error_code copied;
    std::filesystem::copy(source, folder_ / kFolder, std::filesystem::copy_options::recursive, copied);
    if (copied) return false;
    std::filesystem::current_path(folder_);
    OpenPackFile("Data", "", 0);
    scene_ = lee_M3D(kMap, nullptr);
    if (!scene_) return false;
    scene_->AddRef();
    return MakeFloor();
  }
  // 5 x 5 rooms, each a sector of 45 x 45 tiles: 101,250 triangles.
  bool BuildRooms() {
    EnterFolder();
    std::filesystem::current_path(folder_);
    OpenPackFile("Data", "", 0);
    scene_ = BenchRooms(5, 45, "city.m3d");
    BuildSectors(scene_);
    sectors_ = true;
    return MakeFloor();
  }
  bool MakeFloor() {
    if (!scene_->convertir_a_suelo()) return false;

    Nodo3D* node = scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
    world_.suelo = static_cast<Suelo*>(node->obj3D);
    gMundo = &world_;
    return true;
  }

  std::filesystem::path previous_, folder_;
  CEscena* scene_ = nullptr;
  bool sectors_ = false;
  CMundo world_;
};

} // namespace
