#pragma once
#include "game/world/FX/FollowEntityFX.h"

// The debris cloud of a cloud missile (effect type 42), for now only the pooled
// object that follows it.
class cFXCloud : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXCloud";
};
