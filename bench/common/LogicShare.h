#pragma once
#include "BenchQuiet.h"
#include "LatticeLevel.h"
#include "Timing.h"

#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>

// The orders the ship groups gave: all of them, and those of the last
// world updates timed.
inline long& CountedOrders() {
  static long orders = 0;
  return orders;
}
inline long& OrdersInWorld() {
  static long orders = 0;
  return orders;
}

// The logic manager's share of the world update on the level `make` built:
// the whole world update for `frames` steps (`afterWorld` may then look at
// the ships), then the logic manager alone for as many steps on the same
// ships. `rest` is the world update without the logic.
template <class Make, class AfterWorld>
void LogicShareFrames(Make make, AfterWorld afterWorld, int frames, float step, double& rest, double& logic) {
  make();
  CountedOrders() = 0;
  const double whole = SecondsPer(1, [&] {
    for (int frame = 0; frame < frames; ++frame) g_World->Update(step);
  });
  OrdersInWorld() = CountedOrders();
  afterWorld();
  logic = SecondsPer(1, [&] {
    for (int frame = 0; frame < frames; ++frame) {
      g_World->Logic().Update(step);
      benchmark::ClobberMemory();
    }
  });
  rest = std::max(whole - logic, 1e-9);
}

inline bool NeverBlockedLine(const Vector3&, const Vector3&) { return false; }

// Runs `frames` (the best of three) on the lattice written to a temporary
// folder and reports the logic's time per frame, its ratio to the rest of
// the world update and the orders per half-second tick. False when the
// folder could not be made.
template <class Frames>
bool MeasureLogicShare(benchmark::State& state, const LatticeLevel& lattice, const char* folderTemplate, Frames frames,
                       int frameCount, float step) {
  QuietGameOutput();
  const LatticeSetting setting(lattice, folderTemplate, nullptr, NeverBlockedLine);
  if (!setting.Ready()) {
    state.SkipWithError("no temporary folder");
    return false;
  }
  shipOrderObserver = [](cAIVehicle*, int, const VehicleRequest&) { ++CountedOrders(); };
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, frames);
    state.SetIterationTime(rest + logic);
  }
  shipOrderObserver = nullptr;
  const double ticks = frameCount * step / 0.5;
  state.counters["logic_us_per_frame"] = logic * 1e6 / frameCount;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
  state.counters["orders_per_tick"] = double(OrdersInWorld()) / ticks;
  return true;
}
