// The world's update apart from drawing: worlds of 100, 1,000 and 10,000 Obj
// entities (the first thousand with the sample crate's model), each on a
// timed move (fixed steps, display interpolation, model placement), run for
// 1,000 frames of 1/60 s. The reference is a plain array of as many objects
// whose shown position and angles are interpolated the same way each frame.
#include "GameRoot.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/Obj.h"
#include "game/filesys/Packs.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 1000;
// The engine keeps a bounded number of models shown: objects past these
// stand without one.
constexpr int kShownModels = 1000;
static_assert(kShownModels <= MAX_MODELOS_RENDER);
constexpr float kFrameStep = 1.0f / 60.0f;

struct PlainObject {
  Vector3 position, previous, shown, angles, previousAngles, shownAngles;
  float remaining;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same per-frame work on plain data: count down the step, interpolate
// position and wrapped angles, step every 0.05 s.
double PlainFrames(int count) {
  std::vector<PlainObject> objects(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) objects[i] = PlainObject{{float(i), 0, 0}, {float(i), 0, 0}, {}, {}, {}, {}, 0.05f * (i % 7) / 7};
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    for (PlainObject& o : objects) {
      const float f = o.remaining / 0.05f;
      Vector3 d;
      o.shown.Add(o.position, d.Sub(o.previous, o.position).Scale(d, f));
      d.Sub(o.previousAngles, o.angles);
      WrapAngles(d);
      o.shownAngles.Add(o.angles, d.Scale(d, f));
      o.remaining -= kFrameStep;
      if (o.remaining <= 0) {
        o.remaining += 0.05f;
        o.previous = o.position;
        o.previousAngles = o.angles;
        o.position.x += 1;
      }
    }
    benchmark::ClobberMemory();
  }
  return Seconds(start);
}

double WorldFrames(int count) {
  g_World = new World();
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Crate%d", i);
    Entity* e = g_World->CreateEntity(name, float(i % 100) * 300, 0, float(i / 100) * 300, "Obj");
    if (i < kShownModels) e->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 1);
    double x = 1e5, y = 50, z = 1e5, time = 1000;
    e->GetSetVector("MovePos", &x, &y, &z, true);
    e->GetSetVector("MoveAng", &x, &y, &z, true);
    e->GetSetFloat("MoveTime", &time, true);
  }
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) g_World->Update(kFrameStep);
  const double seconds = Seconds(start);
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_WorldUpdateVersusPlainObjects(benchmark::State& state) {
  // The sample crate, read from a copy: the model reader may leave caches beside it.
  if (const std::string failed = EnterCopyOfRootFolder("Models/Misc", "olvex-bench-world"); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  OpenPackFile("Data", "", 0);
  const int count = static_cast<int>(state.range(0));
  double world = 0, plain = 0;
  for (auto _ : state) {
    // The best of three runs: the machine is shared.
    plain = world = 1e9;
    for (int run = 0; run < 3; ++run) {
      plain = std::min(plain, PlainFrames(count));
      world = std::min(world, WorldFrames(count));
    }
    state.SetIterationTime(world);
  }
  ClosePacks();
  state.counters["ms_per_frame"] = world * 1000 / kFrames;
  state.counters["ns_per_entity"] = world * 1e9 / kFrames / count;
  state.counters["world_vs_plain"] = world / plain;
}
BENCHMARK(BM_WorldUpdateVersusPlainObjects)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
