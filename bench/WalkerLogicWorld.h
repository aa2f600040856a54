#pragma once
// A world of walking characters in one group logic's world group, each with
// the logic its group gives it, and the logic's share of a world update on it:
// the whole world update for a number of frames, then the logic members alone
// (the alarm, the money and the manager) for as many frames, with and
// without the player.
#include "Timing.h"

#include "game/entities/WalkChar.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

// A walking character of a class of the benchmark's choosing. Like the
// walking character, it answers the touched entity that the logics read every
// step among its own attributes, before those of every entity.
class BenchWearer : public WalkChar {
public:
  BenchWearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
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

// The characters of a walker world: `count` of the class in the group, 25 to
// a row 300 apart; the player wears his class where he stands.
struct WalkerCrowd {
  int count;
  const char* className;
  const char* group;
  const char* playerClass;
  float playerX, playerZ;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline BenchWorld* MakeWalkerWorld(const WalkerCrowd& crowd) {
  BenchWorld* world = new BenchWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  for (int i = 0; i < crowd.count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = new BenchWearer(name, crowd.className, float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList(crowd.group);
  }
  return world;
}

// The logic members alone for `frames` frames, with or without the player.
inline double WalkerLogicFrames(BenchWorld* world, Entity* player, int frames, float step) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    world->SetPlayer(player);
    world->Alarm().Update(step);
    world->Money().Update(step);
    world->Logic().Update(step);
    benchmark::ClobberMemory();
  }
  return SecondsSince(start);
}

// The rest of the world update, and the logic members with the player.
inline void WalkerLogicShare(const WalkerCrowd& crowd, int frames, float step, double& rest, double& logic) {
  BenchWorld* world = MakeWalkerWorld(crowd);
  Entity* player = new BenchWearer("Player", crowd.playerClass, crowd.playerX, crowd.playerZ);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) world->Update(step);
  const double whole = SecondsSince(start);
  rest = std::max(whole - WalkerLogicFrames(world, nullptr, frames, step), 1e-9);
  logic = WalkerLogicFrames(world, player, frames, step);
  delete world;
  g_World = nullptr;
}
