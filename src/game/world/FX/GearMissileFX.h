#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/FollowEntityFX.h"

extern GVarString gvFXGearMissileFile; // "FXGearMissileFile"

// The glow of a character's gear missile (effect type 71), for now only the pooled
// object that follows it.
class cFXGearMissile : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXGearMissile";
};
