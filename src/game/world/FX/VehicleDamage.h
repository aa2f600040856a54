#pragma once
#include "game/world/FX/VehicleBoundFX.h"

// Smoke of a badly damaged ship: its object stays alive while the ship is
// active, alive and below FXSetOnFireLifePercent of its life; then the
// ship's damage effect is re-armed and the object ends.
class cFXVehicleDamage : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleDamage";
  static constexpr float kKeepAlive = 1.5f;
  bool Step(PoolObject* object, ObjPool* pool) override;
};
