#pragma once
#include "game/entities/WalkChar.h"
#include "game/world/World.h"

#include <cstring>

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
