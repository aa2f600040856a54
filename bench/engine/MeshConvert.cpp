// Conversion of an editable mesh into device meshes, as every model and map
// goes through once per load: triangles per second, and the speed as a
// fraction of a plain copy of the same triangles' corners (the reference of
// the same run).
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaterials = 4;

// A smooth height field of `columns` x `rows` quads with shared vertices,
// its materials in bands.
MallaTri* MakeTerrain(int columns, int rows, CMaterial* materials) {
  MallaTri* mesh = new MallaTri;
  const int vx = columns + 1, vy = rows + 1;
  mesh->AllocVert(vx * vy, false);
  mesh->AllocTVert(vx * vy, false);
  auto height = [](int x, int y) { return std::sin(x * 0.1f) * std::cos(y * 0.13f); };
  for (int y = 0; y < vy; ++y)
    for (int x = 0; x < vx; ++x) {
      mesh->SetVertex(y * vx + x, {float(x), height(x, y), float(y)});
      mesh->SetTVert(y * vx + x, {x * 0.25f, y * 0.25f});
    }
  auto normal = [&](int x, int y) {
    Vector3 n{height(x - 1, y) - height(x + 1, y), 2.0f, height(x, y - 1) - height(x, y + 1)};
    return n.Normalize(n);
  };
  mesh->AllocTri(2 * columns * rows, false);
  int t = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const int a = y * vx + x, b = a + 1, c = a + vx, d = c + 1;
      CMaterial* m = &materials[(y * kMaterials) / rows];
      const int pair[2][3] = {{a, c, b}, {b, c, d}};
      for (const int* tri : pair) {
        mesh->SetTriVerts(t, tri[0], tri[1], tri[2]);
        mesh->SetTriTVerts(t, tri[0], tri[1], tri[2]);
        Vector3 n[3];
        for (int k = 0; k < 3; ++k) n[k] = normal(tri[k] % vx, tri[k] / vx);
        mesh->SetTriNormals(t, n[0], n[1], n[2]);
        mesh->SetTriMaterial(t, m);
        ++t;
      }
    }
  return mesh;
}

// The reference: every corner copied out once, as an unwelded list would be.
double PlainCopy(const MallaTri& source, std::vector<VerticeTEX1>& out) {
  const auto start = std::chrono::steady_clock::now();
  out.resize(static_cast<size_t>(source.nTri) * 3);
  VerticeTEX1* v = out.data();
  for (int i = 0; i < source.nTri; ++i) {
    const TriMalla& t = source.pTri[i];
    for (int k = 0; k < 3; ++k) *v++ = {source.pVert[t.v[k]], t.normal[k], source.pTVert[t.tv[k]]};
  }
  benchmark::DoNotOptimize(out.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ConvertToDeviceMeshes(benchmark::State& state) {
  gvDebug = 0;
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const unsigned flags = static_cast<unsigned>(state.range(2));
  CMaterial materials[kMaterials];
  const char* names[kMaterials] = {"rock.tga", "grass.tga", "sand.tga", "snow.tga"};
  for (int i = 0; i < kMaterials; ++i) materials[i].SetMapFile(MAPA_TEXTURA, names[i]);
  MallaTri* source = MakeTerrain(columns, rows, materials);
  std::vector<VerticeTEX1> copy;
  double convertSeconds = 0, copySeconds = 0;
  int meshes = 0;
  for (auto _ : state) {
    copySeconds += PlainCopy(*source, copy);
    MallaD3D mesh;
    const auto start = std::chrono::steady_clock::now();
    mesh.FromMallaTri(source, flags, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    convertSeconds += seconds;
    state.SetIterationTime(seconds);
    meshes = 0;
    for (MallaD3D* m = &mesh; m; m = m->sig) ++meshes;
  }
  const double triangles = double(source->nTri) * double(state.iterations());
  state.counters["triangles"] = source->nTri;
  state.counters["meshes"] = meshes;
  state.counters["triangles/s"] = triangles / convertSeconds;
  state.counters["speed_vs_plain_copy"] = copySeconds / convertSeconds;
  delete source;
}
// 100,000 triangles as a model is converted (source vertex indices and
// shadow data asked; the shadow data is left out past 16-bit indices), and
// 30,000 that keep their shadow data.
BENCHMARK(BM_ConvertToDeviceMeshes)
    ->Args({250, 200, MD3D_VERT_ORIG | MD3D_SHADOW})
    ->Args({150, 100, MD3D_VERT_ORIG | MD3D_SHADOW})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
