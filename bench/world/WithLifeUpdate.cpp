// The world's update of 1,000 life-bearing entities, each animated by an
// action controller playing the sample character's walk cycle with a step
// event (no callback bound), against 1,000 plain objects wearing the same
// model, over 300 frames of 1/60 s each. The figure is the ratio of the two.
#include "GameRoot.h"
#include "Timing.h"
#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/WithLife.h"
#include "game/filesys/Packs.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr int kEntities = 1000;
constexpr int kFrames = 300;
constexpr float kFrameStep = 1.0f / 60.0f;
const char kModel[] = "Models/Chars/Sample/SampleChar.M3D";

template <class Target>
void Put(Target& target, const char* name, const char* text, double number = 0) {
  int integer = static_cast<int>(number);
  target.GetSetVar(name, true, &text, &number, &integer);
}

void BuildClass() {
  cActClass* cls = ActClassList->AddClass("SampleChar");
  Put(*cls, "ModelFilePath", kModel);
  cAction* walk = cls->AddAction("Walk");
  Put(*walk, "AnmFilePath", "Models/Chars/Sample/SampleChar_walk.M3D");
  Put(*walk, "isLoop", nullptr, 1);
  Put(*walk, "AddEventAtTime", nullptr, 0.3);
  Put(*cls, "DefAction", "Walk");
}

// Seconds for the frames of a world of `kEntities` entities of that type.
double WorldFrames(const char* type) {
  g_World = new World();
  InitActClassList();
  BuildClass();
  for (int i = 0; i < kEntities; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "E%d", i);
    Entity* e = g_World->CreateEntity(name, float(i % 40) * 100, 0, float(i / 40) * 100, type);
    if (e->IsType("WithLife")) static_cast<WithLife*>(e)->SetActCtrl("SampleChar");
    else e->SetModel(kModel, 1, 1, 1, 1);
  }
  g_World->Update(kFrameStep);
  const double seconds = CpuSecondsPer(1, [] {
    for (int frame = 0; frame < kFrames; ++frame) g_World->Update(kFrameStep);
  });
  delete g_World;
  g_World = nullptr;
  DoneActClassList();
  return seconds;
}

void BM_WithLifeVersusPlainObjects(benchmark::State& state) {
  // The sample character, read from a copy: the model reader leaves caches
  // beside it.
  if (const std::string failed = EnterCopyOfRootFolder("Models/Chars", "olvex-bench-withlife"); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  OpenPackFile("Data", "", 0);
  double animated = 0, plain = 0;
  for (auto _ : state) {
    // The best of five runs: the machine is shared.
    animated = plain = 1e9;
    for (int run = 0; run < 5; ++run) {
      plain = std::min(plain, WorldFrames("Obj"));
      animated = std::min(animated, WorldFrames("WithLife"));
    }
    state.SetIterationTime(animated);
  }
  models_delete_all();
  ClosePacks();
  state.counters["ms_per_frame"] = animated * 1000 / kFrames;
  state.counters["us_per_entity"] = animated * 1e6 / kFrames / kEntities;
  state.counters["withlife_vs_obj"] = animated / plain;
}
BENCHMARK(BM_WithLifeVersusPlainObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
