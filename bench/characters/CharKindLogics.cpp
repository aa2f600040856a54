// The named character kinds' logics: 200 walking characters of the office,
// bank, junkyard, church, messenger and simple kinds, each given its logic
// by the logic factory in its world group, with the data pack lying free, a
// ship under edit on the platform, the junk points and a walking player
// among them, updated for 1,000 frames of 1/60 s. The
// figure is the time of the logic members per frame, as a ratio to the world
// update of the same characters without their logics, measured in the same
// run (goal: 0.25 or less).
#include "WalkerLogicWorld.h"

#include "game/logic/Chars/MessengerGame.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kCharacters = 200;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

const char* const kKinds[] = {"Functionary", "Desktop",  "Boss",       "Maintenance",  "Rusty",      "SputnikJunkyard",
                              "Mayor",       "Messenger", "BankDirector", "BankMaster", "Bishop",     "CrazyGambler",
                              "MercenaryX",  "PoliceBoss", "Human",     "Berto",        "Betty",      "Humphrey"};

const char* GroupOf(const char* kind) {
  if (std::strcmp(kind, "Messenger") == 0) return "Messenger";
  if (std::strcmp(kind, "Bishop") == 0) return "Bishop";
  return "GenChars";
}

// A ship under edit on the platform, for the robots, and the junk points.
void StageShipEdit() {
  g_World->CreateEntity("DM_Door_EditShip_00", 3600, -500, 3000, "WalkChar");
  g_World->CreateEntity("EditCamera", 3600, 200, 2000, "WalkChar");
  g_World->CreateEntity("EditedShip", 3600, 200, 3000, "Car");
  g_World->CreateEntityList("JunkPoints");
  for (int i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Junk%d", i);
    g_World->CreateEntity(name, float(i) * 900, 0, 6000, "WalkChar")->SetEntityList("JunkPoints");
  }
}

void Populate() {
  g_World->CreateEntity(gvMessengerDataPack.Str(), 1500, 0, 1500, "item");
  StageShipEdit();
  constexpr int kinds = sizeof kKinds / sizeof kKinds[0];
  for (int i = 0; i < kCharacters; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Char%d", i);
    const char* kind = kKinds[i % kinds];
    Entity* e = new BenchWearer(name, kind, float(i % 20) * 300, float(i / 20) * 300);
    e->SetEntityList(GroupOf(kind));
  }
}

void Frames(WalkerLogicTimes& times) {
  WalkerLogicFrames(Populate, Vector3{3000, 0, 1500}, kFrames, kFrameStep, times);
}

void BM_CharKindLogicsShareOfWorldUpdate(benchmark::State& state) { MeasureWalkerLogic(state, Frames, kFrames); }
BENCHMARK(BM_CharKindLogicsShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
