#pragma once
#include "game/entities/WithLife.h"

#include <cstring>

// A walking character as the sound and the event functions see one (until
// walking characters are built): a life-bearing entity of the type WalkChar.
class Walker : public WithLife {
public:
  Walker(const char* name, float x) : WithLife(name, x, 0, 0) {}
  bool IsType(const char* type) const override {
    return std::strcmp(type, "WalkChar") == 0 || WithLife::IsType(type);
  }
};
