// Vertex queries of the model handle, as effects call them every frame: the
// vertex nearest to a point against a brute-force loop over the same
// vertices already in world space, and 256 random points against 256 random
// picks from that same world-space array. Each query refreshes the node
// transforms once (a new frame each call), as the first query of a frame
// does, but for the "same_frame" runs, which show a later query of a frame.
#include "GameRoot.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"
#include "game/global/Random.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int kPoints = 256;

// The eligible vertices of a model in world space, as its render nodes
// place them now.
std::vector<Vector3> WorldVertices(const CEngModel& model) {
  std::vector<Vector3> out;
  const TabNodoR* table = model.Model->tabNodoR;
  for (int i = 0; i < table->n; ++i) {
    const NodoR& r = table->p[i];
    if (r.Nodo->clase_obj3D() != CLASE_OBJ3D_MALLAD3D || r.Nodo->HasFlag(NODO_HIDDEN | NODO_NO_RENDER)) continue;
    for (MallaD3D* m = static_cast<MallaD3D*>(r.Nodo->obj3D); m; m = m->sig)
      for (int v = 0; v < m->numVert(); ++v) {
        Vector3 w;
        transform_coord(w, *m->Vert.GetPosition(v), m->pSkin ? r.skin : r.world);
        out.push_back(w);
      }
  }
  return out;
}

struct Model {
  explicit Model(const char* file) {
    EnterGameRoot();
    gvDebug = 0;
    OpenPackFile("Data", "", 0);
    handle.Load(file);
    handle.SetPos(Vector3{100, 0, -40});
    handle.SetAngles(Vector3{0, 0.5f, 0});
    Vector3 p;
    ++EngineTime.frame;
    handle.GetNearestVertex(Vector3{0, 0, 0}, &p, nullptr, -1);
    world = WorldVertices(handle);
  }
  ~Model() {
    handle.ReleaseModel(false);
    models_delete_all();
    ClosePacks();
  }
  CEngModel handle;
  std::vector<Vector3> world;
};

void BM_NearestVertex(benchmark::State& state, const char* file, bool newFrame) {
  Model model(file);
  const Vector3 point{130, 80, 25};
  for (auto _ : state) {
    if (newFrame) ++EngineTime.frame;
    Vector3 p;
    int index;
    model.handle.GetNearestVertex(point, &p, &index, -1);
    benchmark::DoNotOptimize(p);
  }
  constexpr int kRounds = 2000;
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    float best = FLT_MAX;
    int at = 0;
    for (size_t i = 0; i < model.world.size(); ++i) {
      const Vector3& v = model.world[i];
      const float dx = v.x - point.x, dy = v.y - point.y, dz = v.z - point.z;
      const float d = dx * dx + dy * dy + dz * dz;
      if (d < best) {
        best = d;
        at = static_cast<int>(i);
      }
    }
    benchmark::DoNotOptimize(at);
  }
  state.counters["brute_force_us"] = Since(start) / kRounds * 1e6;
  state.counters["vertices"] = static_cast<double>(model.world.size());
}
constexpr char kCharacter[] = "Models/Chars/Sample/SampleChar.M3D";
constexpr char kMap[] = "Levels/Menu/Map/Map3D.m3d";
BENCHMARK_CAPTURE(BM_NearestVertex, character, kCharacter, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NearestVertex, character_same_frame, kCharacter, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NearestVertex, map, kMap, true)->Unit(benchmark::kMicrosecond);

void BM_RandomVertices(benchmark::State& state, bool surface) {
  Model model(kCharacter);
  Vector3 points[kPoints];
  float areas[kPoints];
  for (auto _ : state) {
    ++EngineTime.frame;
    model.handle.GetRandomVertices(points, nullptr, surface ? areas : nullptr, kPoints, -1);
    benchmark::DoNotOptimize(points);
  }
  constexpr int kRounds = 20000;
  const int n = static_cast<int>(model.world.size());
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (Vector3& p : points) p = model.world[Random15() % n];
    benchmark::DoNotOptimize(points);
  }
  state.counters["plain_picks_us"] = Since(start) / kRounds * 1e6;
}
BENCHMARK_CAPTURE(BM_RandomVertices, vertices, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RandomVertices, surface, true)->Unit(benchmark::kMicrosecond);

}  // namespace
