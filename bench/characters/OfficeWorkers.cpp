// The office workers' share of a world update: 200 walking characters that
// the logic factory gives their kinds' logics in the generic characters'
// group — 160 functionaries, each with the desk in front of it from the
// shared desk list (half of them at work, the others walking about until
// they go to their desks), 20 Bertos at one own desk and 20 bosses with a
// work place — and a walking player far off, updated for 1,000 frames of
// 1/60 s. The figure is the logic manager's time per frame as a ratio to the
// rest of the world update measured in the same run.
#include "BenchQuiet.h"
#include "WalkerLogicWorld.h"
#include "LogicShare.h"
#include "logic/SeatedDesk.h"

#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/input/ActionSet.h"
#include "game/logic/Chars/BossLogic.h"
#include "game/logic/Chars/FunctionaryLogic.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kFunctionaries = 160;
constexpr int kBertos = 20;
constexpr int kBosses = 20;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kSpacing = 300.0f;
constexpr float kSeatOffset = 100.0f;

Entity* Hire(const char* kind, int i, float x, float z) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", kind, i);
  Entity* worker = new BenchWearer(name, kind, x, z);
  worker->SetEntityList("GenChars");
  int one = 1;
  worker->GetSetInt("LLogicWorkArea", &one, true);
  return worker;
}

void MakeOffice() {
  BenchPlayerWorld* world = new BenchPlayerWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  world->CreateEntityList(gvDesktopsFunctionaryListName.Str());
  for (int i = 0; i < kFunctionaries; ++i) {
    const float x = float(i % 20) * kSpacing, z = float(i / 20) * kSpacing;
    char name[32];
    std::snprintf(name, sizeof name, "Desk%d", i);
    (new SeatedDesk(name, Vector3{x, 0, z - kSeatOffset}, kSeatOffset))->SetEntityList(gvDesktopsFunctionaryListName.Str());
    Entity* clerk = Hire("Functionary", i, x, z);
    if (i % 2) continue;
    // At work, for longer than the run.
    int working = GENCHAR_SPECIAL_BEHAVIOUR_2;
    double long_ = 1e6;
    clerk->GetSetFloat("LLogicTimeToStopWorking", &long_, true);
    clerk->GetSetInt("LLogicState", &working, true);
  }
  new SeatedDesk("BertoDesktop", Vector3{0, 0, -1000}, kSeatOffset);
  for (int i = 0; i < kBertos; ++i) Hire("Berto", i, float(i) * kSpacing, -1200);
  for (int i = 0; i < kBosses; ++i) Hire("Boss", i, float(i) * kSpacing, -2000);
  // The world takes its players from the user-driven characters each update.
  Entity* player = new BenchWearer("Player", "Dtritus", 50000, 50000);
  int firstUser = 0;
  player->GetSetInt("UsrControl", &firstUser, true);
}

void Frames(double& rest, double& logic) {
  LogicShareFrames(
      MakeOffice, [] {}, kFrames, kFrameStep, rest, logic);
  delete g_World;
  g_World = nullptr;
}

void BM_OfficeWorkersShareOfWorldUpdate(benchmark::State& state) {
  QuietGameOutput();
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  gMundo = new CMundo;
  gMundo->AddDummy(WorldDummy::FromValues("BossDesk", Vector3{0, 0, -3000}, Vector3{0, 0, 0}));
  gvBossWorkPlace.value.Assign("BossDesk");
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, Frames);
    state.SetIterationTime(rest + logic);
  }
  gvBossWorkPlace.value.Assign("");
  delete gMundo;
  gMundo = nullptr;
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / kFrames;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}
BENCHMARK(BM_OfficeWorkersShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
