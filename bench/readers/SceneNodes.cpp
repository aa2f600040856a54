// Scenes: reading a compiled scene block (against a plain read of the same
// file in the same run), and the per-frame node transforms of a model
// (against the bare matrix products they stand on).
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A chain of `count` nodes, each under the one before, turned a little.
CEscena* MakeChain(int count, bool meshes) {
  // The caller owns the one reference taken here and ends it with Release().
  CEscena* scene = new CEscena;
  scene->AddRef();
  Nodo3D* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    Nodo3D* n = new Nodo3D;
    n->Nombre.Set(("node" + std::to_string(i)).c_str());
    n->flags = NODO_NO_RENDER;
    scene->AddNode(n);
    // The first node gets a null parent and so heads the chain. Each later one hangs under the
    // node made just before it, so depth equals the node count.
    n->SetParent(parent);
    n->pos = {1, 0.5f, 0};
    // A unit quaternion about y: 0.05² + 0.99875² is 1.000002, a turn of about 5.7 degrees from
    // the parent.
    n->rot = {0, 0.05f, 0, 0.99875f};
    if (meshes) {
      MallaTri* grid = new MallaTri;
      grid->AllocVert(3 * 200, false);
      grid->AllocTri(200, false);
      for (int t = 0; t < 200; ++t) {
        // Triangles share no vertices. Triangle 5 gets (5,0), (5,1) and (6,0) at z = i, whose
        // winding gives the normal (0, 0, -1) set below.
        for (int k = 0; k < 3; ++k) grid->SetVertex(3 * t + k, {float(t + (k == 2)), float(k == 1), float(i)});
        grid->SetTriVerts(t, 3 * t, 3 * t + 1, 3 * t + 2);
        grid->SetTriNormals(t, {0, 0, -1}, {0, 0, -1}, {0, 0, -1});
      }
      n->SetObj3D(grid);
      n->ConvertToD3D(MD3D_VERT_ORIG | MD3D_SHADOW);
    } else if (i % 10 == 0) {
      // Nodes 0, 10, 20 and so on carry a camera, 50 of them in a chain of 500; the others stay
      // without an object.
      n->SetObj3D(new Camara);
    }
    parent = n;
  }
  return scene;
}

void BM_ReadSceneBlock(benchmark::State& state) {
  gvDebug = 0;
  const std::string previous = std::filesystem::current_path().string();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "olvex-bench-scene";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  OpenPackFile("Data", "", 0);
  CEscena* source = MakeChain(static_cast<int>(state.range(0)), true);
  {
    // The archive lives only in this block, so it is destroyed before the file's size is taken and
    // the file is read back.
    CArchIO out("scene.blk", "wb");
    source->Save(&out, false);
  }
  source->Release();
  std::vector<char> bytes(std::filesystem::file_size("scene.blk"));
  double readSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    FILE* f = std::fopen("scene.blk", "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    plainSeconds += Since(start);

    start = Clock::now();
    // Creating the scene and destroying the archive fall inside the timed span; releasing the
    // scene comes after the time is taken.
    CEscena* scene = new CEscena;
    scene->AddRef();
    {
      CArchIO in("scene.blk", "rb");
      scene->Load(&in, false);
    }
    const double seconds = Since(start);
    readSeconds += seconds;
    state.SetIterationTime(seconds);
    scene->Release();
  }
  ClosePacks();
  // The working folder is restored first, so that the scratch folder is no longer the current one
  // when it is removed.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
  // Above 1 the load beats the plain read; 0.25 means it takes four times as long.
  state.counters["speed_vs_plain_read"] = plainSeconds / readSeconds;
}
BENCHMARK(BM_ReadSceneBlock)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TransformNodes(benchmark::State& state) {
  gvDebug = 0;
  const int count = static_cast<int>(state.range(0));
  CEscena* scene = MakeChain(count, false);
  RenderCtx ctx;
  std::vector<Matrix4> locals(static_cast<size_t>(count)), worlds(static_cast<size_t>(count));
  for (Matrix4& m : locals) quat_to_matrix_conj(m, {0, 0.05f, 0, 0.99875f});
  double nodeSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // Must run in ascending order, since each product reads the world matrix before it; the first
    // uses the context's model matrix. The locals hold the nodes' rotation but not their position.
    for (int i = 0; i < count; ++i) matrix_multiply(worlds[i], locals[i], i ? worlds[i - 1] : ctx.matModelo);
    benchmark::DoNotOptimize(worlds.data());
    bareSeconds += Since(start);

    start = Clock::now();
    scene->TransformNodes(&ctx);
    const double seconds = Since(start);
    nodeSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  scene->Release();
  // Already divided by the summed time, so the counter needs no rate flag: 500 nodes over 1,000
  // iterations in 0.05 s give 10 million.
  state.counters["nodes/s"] = benchmark::Counter(double(count) * state.iterations() / nodeSeconds);
  state.counters["speed_vs_bare_products"] = bareSeconds / nodeSeconds;
}
BENCHMARK(BM_TransformNodes)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
