// 16 life boats of the sample, each with an engine pair in all four slots
// drawing flame style 50, over 1,000 world frames of 1/60 s with changing
// thrust and boost, against the same ships without motors in the same run
// (goal: at most 2 times their time). The motor built into the ship's own
// model is left as it is in both runs: only the slots' engines differ. The
// camera rides at the fleet's centre: ships that flew off past the engine
// effects' range would show no flames, and the figure would leave out the
// work they cost. The allocations made after the first frame are counted too
// (the goal is none).
#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/Packs.h"
#include "game/global/Memory.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

constexpr int kShips = 16, kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

struct Run {
  double seconds = 0;
  long allocations = 0;
};

Run Frames(bool motors) {
  g_World = new World();
  g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                       Vector3{20000, 20000, 20000});
  Car* ships[kShips];
  for (int i = 0; i < kShips; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Boat%d", i);
    Car* ship = static_cast<Car*>(
        g_World->CreateEntity(name, float(i % 4) * 600, 150, float(i / 4) * 600 + 1000, "Car"));
    ship->SetModel("SLifeBoat", 1, 1, 1, 1);
    if (motors) {
      for (int slot = 0; slot < 4; ++slot) {
        ship->Motors().SetMotor(slot, "E1", 1, 1, 1);
        ship->Motors().SetLoopAnim(slot, "Loop");
        ship->Motors().SetThrustAnim(slot, "Thrust");
        ship->Motors().Slot(slot)->effects.SetFxClass(50);
      }
    }
    ships[i] = ship;
  }
  long before = 0;
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame == 1) before = long(g_MemStats.allocations);
      for (int i = 0; i < kShips; ++i) {
        ships[i]->Control().Acc = float((frame + i * 37) % 200) / 100.0f - 0.5f;
        if ((frame + i * 50) % 400 == 0) ships[i]->BoostFxLevel = 1;
      }
      Vector3 centre{0, 0, 0};
      for (Car* ship : ships) centre.AddTo(ship->GetPosition());
      g_World->SetPlayerCamPos(0, centre.Scale(centre, 1.0f / kShips));
      g_World->Clock().Update(kFrameStep);
      g_World->Update(kFrameStep);
    }
  });
  Run run{seconds, long(g_MemStats.allocations) - before};
  delete g_World;
  g_World = nullptr;
  return run;
}

void BM_ShipMotorsVersusBareShips(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("ship motors", 320, 240) || !OpenEffectData("Models", "olvex_bench_ship_motors")) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  const int savedSeen = gvR_SplitScreen.value;
  gvR_SplitScreen = 1;  // every ship counts as seen
  Run withMotors, bare;
  for (auto _ : state) {
    BestOverProcessors(bare.seconds, withMotors.seconds, [&](double& b, double& m) {
      const Run without = Frames(false), with = Frames(true);
      bare.allocations = without.allocations;
      withMotors.allocations = with.allocations;
      b = without.seconds;
      m = with.seconds;
    });
    state.SetIterationTime(withMotors.seconds);
  }
  gvR_SplitScreen = savedSeen;
  CloseEffectData();
  renderer.Close();
  state.counters["us_per_frame"] = withMotors.seconds * 1e6 / kFrames;
  state.counters["motors_vs_bare"] = withMotors.seconds / bare.seconds;
  state.counters["allocs_after_first_frame"] = double(withMotors.allocations);
  state.counters["bare_allocs_after_first_frame"] = double(bare.allocations);
}
BENCHMARK(BM_ShipMotorsVersusBareShips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
