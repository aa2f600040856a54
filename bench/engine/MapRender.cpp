// The map: 5 x 5 rooms of 8 x 8 tiles (3,200 triangles, two materials per
// room), headless at 640 x 480 on the software rasteriser. The frame draws
// the lists of the sectors seen from a camera inside a room through the
// portal walk, by sector and class; the reference draws every triangle of
// the map with one material in one draw in the same run. Also the map file
// read against a plain read of its bytes.
#include "HeadlessRenderer.h"
#include "engine3d/MapLists.h"
#include "SectorMaps.h"
#include "Timing.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kWidth = 640, kHeight = 480;
constexpr int kSide = 5, kTiles = 8;
using Clock = std::chrono::steady_clock;

class MapScene {
public:
  bool Open() {
    if (!renderer_.Open("map bench", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    gvDebug = 0;
    OpenPackFile("Data", "", 0);
    MapLightSettings().use = true;
    scene_ = BenchRooms(kSide, kTiles, "bench.m3d");
    BuildSectors(scene_);
    for (int i = 0; i < 2; ++i) {
      auto* m = new CMaterial;
      m->Nombre.Set(i ? "Wall" : "Floor");
      m->params.lighting = 0;
      m->SetMapFile(MAPA_TEXTURA, i ? "Levels/Menu/Map/wall.bmp" : "Levels/Menu/Map/floor.bmp");
      m->LoadTextures(dev_);
      ListaMat.Append(m);
      materials_[i] = m;
    }
    // Alternate tiles of each room take the second material.
    for (Nodo3D* n = scene_->primero; n; n = n->sig)
      if (n->clase_obj3D() == CLASE_OBJ3D_MALLATRI) {
        auto* mesh = static_cast<MallaTri*>(n->obj3D);
        mesh->EnsureTVerts();
        for (int t = 0; t < mesh->nTri; ++t) mesh->SetTriMaterial(t, materials_[(t / 2) % 2]);
      }
    map_ = new CBspMap("bench.m3d");
    MapListsOfScene(*map_, scene_);
    map_->crear_buffers();
    map_->BuildSectorChains();
    map_->CreateDeviceObjects(true);
    one_ = new CBspMap("one.m3d");
    MapListsOfScene(*one_, scene_);
    for (CTriLMap* l : one_->lists) {
      l->Mat = materials_[0];
      l->zona = -1;
    }
    one_->crear_buffers();
    one_->BuildSectorChains();
    one_->CreateDeviceObjects(true);
    camera_.position = {250, 40, 210};
    camera_.target = {250, 20, 500};
    camera_.nearClip = 1;
    camera_.farClip = 5000;
    return true;
  }

  void Close() {
    delete map_;
    delete one_;
    gBspMap = nullptr;
    DeleteSectors();
    if (scene_) scene_->Release();
    renderer_.Close([] {
      textures_release_device();
      ListaMat.DeleteAll();
      textures_delete_all();
    });
    ClosePacks();
  }

  // One frame of the map, or of the reference's single list.
  void Frame(bool map) {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
    RenderSetView(camera_.GetViewMatrix());
    RenderSetProjection(camera_.GetProjMatrix());
    UpdateVisibilityPlanes(RenderGetView(), RenderGetProjection());
    gBspMap = map ? map_ : one_;
    gvR_UsePortals.value = map ? 1 : 0;
    if (map) CalcVisibleSectors(FindSectorByName("Room2_2"));
    bsp_render_lists(0);
    bsp_render_late();
    RenderEndScene();
    dev_->EndScene();
    dev_->ReadPixel(0, 0); // wait for the frame to be drawn
  }

  CBspMap* map_ = nullptr;

private:
  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  CEscena* scene_ = nullptr;
  CMaterial* materials_[2] = {};
  CBspMap* one_ = nullptr;
  Camara camera_;
};

double gOneDrawSeconds = 0;

double DrawMap(benchmark::State& state, bool map) {
  MapScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no headless device");
    scene.Close();
    return 0;
  }
  scene.Frame(map);
  double draws = 0, triangles = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    gRenderCounters = RenderCounters();
    scene.Frame(map);
    draws += gRenderCounters.draws;
    triangles += gRenderCounters.triangles;
  }
  const double frames = static_cast<double>(state.iterations());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / frames;
  state.counters["fps"] = 1.0 / seconds;
  state.counters["draws_per_frame"] = draws / frames;
  state.counters["triangles_per_frame"] = triangles / frames;
  scene.Close();
  return seconds;
}

void BM_OneDrawReference(benchmark::State& state) { gOneDrawSeconds = DrawMap(state, false); }

// Target: 60 frames per second or more; the ratio shows what drawing by
// sector and material costs over one draw.
void BM_MapFrame(benchmark::State& state) {
  const double seconds = DrawMap(state, true);
  if (gOneDrawSeconds > 0) state.counters["time_vs_one_draw"] = seconds / gOneDrawSeconds;
}

// The map file read into a map against reading its bytes.
void BM_MapFileRead(benchmark::State& state) {
  MapScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no headless device");
    scene.Close();
    return;
  }
  const char* path = "bench_map.emi";
  if (scene.map_->SaveEMI(path) != 0) {
    state.SkipWithError("the map file was not written");
    scene.Close();
    return;
  }
  double readSeconds = 0, plainSeconds = 0;
  int lists = 0;
  std::vector<char> bytes(1 << 20);
  for (auto _ : state) {
    auto t0 = Clock::now();
    CBspMap map("bench.m3d");
    if (map.LoadEMI(path, nullptr) == 0) lists = map.ListCount();
    auto t1 = Clock::now();
    std::FILE* in = std::fopen(path, "rb");
    const size_t got = in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
    if (in) std::fclose(in);
    benchmark::DoNotOptimize(got);
    auto t2 = Clock::now();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  std::remove(path);
  state.counters["time_vs_plain_read"] = readSeconds / plainSeconds;
  state.counters["lists"] = lists;
  scene.Close();
}

BENCHMARK(BM_OneDrawReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(100));
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(100));
BENCHMARK(BM_MapFileRead)->Unit(benchmark::kMillisecond)->MinTime(0.2);

} // namespace
