// The per-frame portal walk: the sectors seen from 1,000 camera positions in
// a grid of 11 x 11 rooms (121 sectors, the most a map holds is 128) joined
// by doors, each camera turned a different way. Printed: microseconds per
// walk, and the walk against projecting every portal of the map once
// ("walk_vs_all_portals"), the least a walk without portals could do.
#include "SectorMaps.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/scene/Camara.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 11;
constexpr int kCameras = 1000;

struct Shot {
  int sector;
  SectorView view;
};

std::vector<Shot> Cameras() {
  std::vector<Shot> shots;
  unsigned state = 7;
  auto next = [&state](float range) {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f * range;
  };
  for (int k = 0; k < kCameras; ++k) {
    const int i = static_cast<int>(next(kSide)), j = static_cast<int>(next(kSide));
    Camara camera;
    camera.position = {100.0f * i + 10 + next(80), 20 + next(30), 100.0f * j + 10 + next(80)};
    const float angle = next(6.2831853f);
    camera.target = {camera.position.x + 100 * std::cos(angle), camera.position.y, camera.position.z + 100 * std::sin(angle)};
    camera.nearClip = 1;
    camera.farClip = 5000;
    const Matrix4 view = camera.GetViewMatrix(), projection = camera.GetProjMatrix();
    shots.push_back({i + j * kSide, MakeSectorView(camera.position, view, projection, 1, 5000)});
  }
  return shots;
}

void BM_PortalWalk(benchmark::State& state) {
  gvDebug = 0;
  CEscena* scene = BenchRooms(kSide, 1, "walk.m3d");
  BuildSectors(scene);
  const std::vector<Shot> shots = Cameras();
  std::vector<Portal*> portals;
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    if (n->clase_obj3D() == CLASE_OBJ3D_PORTAL) portals.push_back(static_cast<Portal*>(n->obj3D));
  double walkSeconds = 0, allSeconds = 0;
  long painted = 0, walks = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (const Shot& s : shots) {
      ++gRenderFramework.frameNumber;
      CalcVisibleSectorsFrom(s.sector, s.view);
      painted += num_zonas_pintar;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    walkSeconds += seconds;
    walks += kCameras;
    state.SetIterationTime(seconds);
    start = Clock::now();
    int seen = 0;
    for (const Shot& s : shots)
      for (Portal* p : portals) {
        SectorRect rect;
        seen += p->ProjectToScreen(s.view.viewProj, &rect);
      }
    benchmark::DoNotOptimize(seen);
    allSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  DeleteSectors();
  scene->Release();
  state.counters["us_per_walk"] = walkSeconds * 1e6 / static_cast<double>(walks);
  state.counters["sectors_per_walk"] = static_cast<double>(painted) / static_cast<double>(walks);
  state.counters["walk_vs_all_portals"] = walkSeconds / allSeconds;
}
BENCHMARK(BM_PortalWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
