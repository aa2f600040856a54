// The lightmap compiler's direct light on a tiled map: a floor of 40 x 40
// tiles with 16 pillars under one shadow-casting light, one texel every 4
// units. The stage's shadow rays walk the collision grid and try each
// light's last blocker first; the reference tests a sample of the same rays
// against every triangle of the map, in the same run. Times are the thread's
// processor time. Printed: the stage's time, the time of the grouping into
// lists before it, microseconds per shadow ray of both, and
// "brute_force_vs_direct" (how many times faster the stage's rays are).
#include "Timing.h"

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/lightmap/LightmapStages.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A side of 40 tiles at 10 units makes the floor 400 x 400. The pillars' corners are written out
// as numbers in MapMeshes and reach 360, so a smaller floor would leave some of them standing off
// it.
constexpr int kTiles = 40;
constexpr float kTile = 10.0f;

// The plane is worked out once in TrianglesOf, so the reference's timed loop pays for crossing
// tests alone.
struct Triangle {
  Vector3 a, b, c;
  Plane plane;
};

// The floor's tiles and the pillars, facing out, one mesh each.
std::vector<MallaTri*> MapMeshes() {
  std::vector<MallaTri*> meshes;
  auto* floor = new MallaTri;
  // Neighbouring tiles share corners: 41 x 41 vertices serve 40 x 40 tiles, and corner (x, z) is
  // vertex x + z * 41.
  const int side = kTiles + 1;
  floor->AllocVert(side * side, false);
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) floor->SetVertex(x + z * side, {x * kTile, 0, z * kTile});
  floor->AllocTri(kTiles * kTiles * 2, false);
  int t = 0;
  for (int z = 0; z < kTiles; ++z)
    for (int x = 0; x < kTiles; ++x) {
      const int a = x + z * side, b = a + 1, c = a + side + 1, d = a + side;
      // The corners run a, c, b and a, d, c so that both halves of the tile wind the same way and
      // face up, matching the normals set beside them.
      floor->SetTriVerts(t, a, c, b);
      floor->SetTriNormals(t++, {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
      floor->SetTriVerts(t, a, d, c);
      floor->SetTriNormals(t++, {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
    }
  meshes.push_back(floor);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      auto* box = new MallaTri;
      // Pillars start at 40, 140, 240 and 340 on both axes, 20 wide and 60 high.
      const float x0 = 40.0f + 100.0f * i, z0 = 40.0f + 100.0f * j, x1 = x0 + 20, z1 = z0 + 20, h = 60;
      const Vector3 v[8] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1},
                            {x0, h, z0}, {x1, h, z0}, {x1, h, z1}, {x0, h, z1}};
      box->AllocVert(8, false);
      for (int k = 0; k < 8; ++k) box->SetVertex(k, v[k]);
      // The top and four sides make 10 triangles. The underside is left out because it lies on the
      // floor.
      const int quads[5][4] = {{4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
      box->AllocTri(10, false);
      int n = 0;
      for (const auto& q : quads) {
        Plane p;
        // Each quad is flat, so the plane of its first three corners gives the normal for both of
        // its triangles.
        calc_plano(p, v[q[0]], v[q[1]], v[q[2]]);
        const Vector3 normal{p.a, p.b, p.c};
        box->SetTriVerts(n, q[0], q[1], q[2]);
        box->SetTriNormals(n++, normal, normal, normal);
        box->SetTriVerts(n, q[0], q[2], q[3]);
        box->SetTriNormals(n++, normal, normal, normal);
      }
      meshes.push_back(box);
    }
  return meshes;
}

// The scene comes back holding one reference, which the caller drops with Release. Each call here
// is given a fresh set of meshes, and the benchmark deletes only the set it never puts in a scene.
CEscena* SceneOf(const std::vector<MallaTri*>& meshes, bool root) {
  auto* scene = new CEscena;
  scene->AddRef();
  Nodo3D* parent = nullptr;
  if (root) {
    parent = new Nodo3D;
    parent->Nombre.Set("root");
    parent->flags |= NODO_ROOT;
    scene->AddNode(parent);
  }
  for (size_t i = 0; i < meshes.size(); ++i) {
    auto* n = new Nodo3D;
    n->Nombre.Set(("mesh" + std::to_string(i)).c_str());
    scene->AddNode(n);
    if (parent) n->SetParent(parent);
    n->SetObj3D(meshes[i]);
  }
  return scene;
}

std::vector<Triangle> TrianglesOf(const std::vector<MallaTri*>& meshes) {
  std::vector<Triangle> out;
  for (const MallaTri* m : meshes)
    for (int t = 0; t < m->nTri; ++t) {
      const TriMalla& tri = m->GetTri(t);
      Triangle x{m->GetVertex(tri.v[0]), m->GetVertex(tri.v[1]), m->GetVertex(tri.v[2]), {}};
      calc_plano(x.plane, x.a, x.b, x.c);
      out.push_back(x);
    }
  return out;
}

// The reference: whether any triangle of the map stands across the segment.
bool BruteBlocked(const std::vector<Triangle>& tris, const Vector3& from, const Vector3& to) {
  Vector3 delta;
  delta.Sub(to, from);
  for (const Triangle& t : tris) {
    float at;
    // The first hit ends the search, so a clear ray costs all 3,360 triangles and a blocked one
    // often fewer.
    if (SegmentCrossesTriangle(from, to, delta, t.plane, t.a, t.b, t.c, &at)) return true;
  }
  return false;
}

void BM_LightmapDirectLight(benchmark::State& state) {
  gvDebug = 0;
  LightmapSettings& s = MapLightSettings();
  // This is a reference to the shared settings, so the old values are copied first and put back
  // after the loop.
  const LightmapSettings saved = s;
  s = LightmapSettings{};
  s.resolution = 0.25f;
  CMundo* savedWorld = gMundo;
  CMundo world;
  gMundo = &world;
  CEscena* floorScene = SceneOf(MapMeshes(), true);
  if (!floorScene->convertir_a_suelo()) state.SkipWithError("the floor was not built");
  world.suelo = static_cast<Suelo*>(floorScene->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO)->obj3D);
  // A second set with the same geometry feeds the reference; the first went into the floor's
  // scene.
  const std::vector<MallaTri*> meshes = MapMeshes();
  const std::vector<Triangle> triangles = TrianglesOf(meshes);
  double stageSeconds = 0, bruteSeconds = 0, groupSeconds = 0;
  uint64_t stageRays = 0, bruteRays = 0;
  for (auto _ : state) {
    // Scene, light and job are built anew in each iteration, outside the timed spans, so no pass
    // starts from the results of the one before.
    CEscena* scene = SceneOf(MapMeshes(), false);
    auto* light = new Luz;
    auto* node = new Nodo3D;
    node->Nombre.Set("light");
    scene->AddNode(node);
    node->SetObj3D(light);
    light->SetNode(node);
    light->kind = LUZ_OMNI;
    light->shadow = 1;
    // The light stands at (180, 150, 220), over the gap between pillars and well above their tops,
    // so shadows fall outwards around it.
    node->pos = {kTiles * kTile * 0.45f, 150, kTiles * kTile * 0.55f};
    // The light's position is set just above, so the nodes are transformed before the lights and
    // faces are collected from the scene.
    scene->TransformAllNodes();
    CBspMap map("bench.m3d");
    LightmapJob job;
    job.map = &map;
    job.scene = scene;
    job.floor = world.suelo;
    job.mapName = "bench.m3d";
    job.settings = s;
    job.s = s.scale * s.resolution;
    job.D = 2.0f * world.suelo->Dim.Length();
    lightmap_collect_lights(job);
    lightmap_gather(job);
    // Grouping is timed apart from the direct light, which needs the lists it makes.
    const double groupStart = CpuSeconds();
    lightmap_group_faces(job);
    groupSeconds += CpuSeconds() - groupStart;
    const double start = CpuSeconds();
    lightmap_direct_light(job);
    const double seconds = CpuSeconds() - start;
    stageSeconds += seconds;
    stageRays += job.rays.tests;
    state.SetIterationTime(seconds);
    // The same rays, one texel in 25, against every triangle.
    const LmLight& l = job.lights.front();
    const double bruteStart = CpuSeconds();
    int blocked = 0, sample = 0;
    for (const auto& list : job.lists)
      for (int y = 0; y < list->height; ++y)
        for (int x = 0; x < list->width; ++x) {
          const int owner = list->Owner(x, y);
          // Texels without an owning triangle are passed over before the counter moves, so the
          // sample is every 25th owned texel: the 25th, the 50th and so on.
          if (owner < 0 || ++sample % 25 != 0) continue;
          const LmTri& t = list->tris[static_cast<size_t>(owner)];
          // Adding 0.5 takes the texel's centre, and col0 and row0 shift it from the list's own
          // columns and rows to those of the whole projection.
          const Vector3 p = texel_to_point(static_cast<float>(x + list->col0) + 0.5f,
                                           static_cast<float>(y + list->row0) + 0.5f, list->Axis(), job.s, t.plano);
          const ShadowRay ray = ShadowRayTowards(l, p, job.D);
          // The ray starts 0.3 units towards the light, so that it does not hit the surface it
          // leaves.
          blocked += BruteBlocked(triangles, PointAlong(p, ray.towards, 0.3f), ray.target);
          ++bruteRays;
        }
    bruteSeconds += CpuSeconds() - bruteStart;
    // Without this use of the count, the compiler could drop the reference's work.
    benchmark::DoNotOptimize(blocked);
    scene->Release();
  }
  for (MallaTri* m : meshes) delete m;
  // The floor belongs to floorScene, so the world lets go of its pointer before that scene is
  // released.
  world.suelo = nullptr;
  floorScene->Release();
  gMundo = savedWorld;
  s = saved;
  const double n = static_cast<double>(state.iterations());
  // Each time is divided by its own number of rays, because the reference traces only a sample. At
  // 0.5 microseconds against 5, the ratio below is 10.
  const double stagePerRay = stageSeconds / static_cast<double>(stageRays);
  const double brutePerRay = bruteSeconds / static_cast<double>(bruteRays);
  state.counters["direct_ms"] = stageSeconds * 1000.0 / n;
  state.counters["group_ms"] = groupSeconds * 1000.0 / n;
  state.counters["rays"] = static_cast<double>(stageRays) / n;
  state.counters["us_per_ray"] = stagePerRay * 1e6;
  state.counters["brute_us_per_ray"] = brutePerRay * 1e6;
  state.counters["brute_force_vs_direct"] = brutePerRay / stagePerRay;
}
// With manual time the benchmark reports the seconds given to SetIterationTime, which leave out
// the set-up, the grouping and the reference.
BENCHMARK(BM_LightmapDirectLight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
