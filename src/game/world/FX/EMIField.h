#pragma once
#include "game/world/FX/FollowEntityFX.h"

// The electric storm of an EMI field (effect type 35), for now only the pooled
// object that follows it.
class cFXEMI : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXEMI";
};
