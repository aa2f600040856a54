// The game logic's share of a world update: a world of walking characters,
// each with the logic of its class, with the alarm running and a walking
// player among them, updated for 1,000 frames of 1/60 s. The figure is the
// time of the logic members (the alarm, the money and the manager) per
// frame, as a ratio to the rest of the world update measured in the same run.
// Two casts: 500 characters of an ordinary class, and 200 characters of the
// ship-edit platform's and the talking and fighting kinds while a ship is
// being edited.
#include "Timing.h"

#include "game/entities/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A walking character of a class of the benchmark's choosing. Like the
// walking character, it answers the touched entity that the logics read every
// step among its own attributes, before those of every entity.
class Wearer : public WalkChar {
public:
  Wearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
  const char* GetActiveClassName() override { return type_; }
  bool GetSetString(const char* name, const char** value, bool set) override {
    if (set || std::strcmp(name, "CollideEntity") != 0) return WalkChar::GetSetString(name, value, set);
    *value = "";
    return true;
  }

private:
  const char* type_;
};

// A world whose first player the benchmark chooses.
class BenchWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// The characters of a run: how many, their classes in turn, and what the
// level holds besides them.
struct Cast {
  int characters;
  std::initializer_list<const char*> classes;
  void (*stage)(BenchWorld* world);
};

void NoStage(BenchWorld*) {}

// A ship under edit on the platform, and the junk points.
void ShipEditStage(BenchWorld* world) {
  world->CreateEntity("DM_Door_EditShip_00", 3600, -500, 3000, "WalkChar");
  world->CreateEntity("EditCamera", 3600, 200, 2000, "WalkChar");
  world->CreateEntity("EditedShip", 3600, 200, 3000, "Car");
  world->CreateEntityList("JunkPoints");
  for (int i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Junk%d", i);
    world->CreateEntity(name, float(i) * 900, 0, 6000, "WalkChar")->SetEntityList("JunkPoints");
  }
}

BenchWorld* MakeWorld(const Cast& cast) {
  BenchWorld* world = new BenchWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  cast.stage(world);
  const int kinds = static_cast<int>(cast.classes.size());
  for (int i = 0; i < cast.characters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    const char* type = cast.classes.begin()[i % kinds];
    Entity* e = new Wearer(name, type, float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList(std::strcmp(type, "Bishop") == 0 ? "Bishop" : "GenChars");
  }
  return world;
}

// The logic members alone for all frames, with or without the player.
double LogicFrames(BenchWorld* world, Entity* player) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    world->SetPlayer(player);
    world->Alarm().Update(kFrameStep);
    world->Money().Update(kFrameStep);
    world->Logic().Update(kFrameStep);
    benchmark::ClobberMemory();
  }
  return Seconds(start);
}

// The rest of the world update, and the logic members with the player.
void Frames(const Cast& cast, double& rest, double& logic) {
  BenchWorld* world = MakeWorld(cast);
  Entity* player = new Wearer("Player", "Dtritus", 3600, 3000);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) world->Update(kFrameStep);
  const double whole = Seconds(start);
  rest = std::max(whole - LogicFrames(world, nullptr), 1e-9);
  logic = LogicFrames(world, player);
  delete world;
  g_World = nullptr;
}

void MeasureCast(benchmark::State& state, const Cast& cast) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, [&](double& r, double& l) { Frames(cast, r, l); });
    state.SetIterationTime(rest + logic);
  }
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / kFrames;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}

void BM_LogicShareOfWorldUpdate(benchmark::State& state) { MeasureCast(state, Cast{500, {"Human"}, NoStage}); }
BENCHMARK(BM_LogicShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlatformAndTalkerKindsShareOfWorldUpdate(benchmark::State& state) {
  MeasureCast(state, Cast{200, {"Maintenance", "Rusty", "SputnikJunkyard", "Mayor", "Bishop"}, ShipEditStage});
}
BENCHMARK(BM_PlatformAndTalkerKindsShareOfWorldUpdate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
