#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/FollowEntityFX.h"

extern GVarString gvFXDumbMotorFile; // "FXDumbMotorFile"

// The smoke a fired missile trails (effect type 30), for now only the pooled
// object that follows it.
class cFXFiredEntitySmoke : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXFiredEntitySmoke";
};
