#pragma once
#include "game/world/FX/VehicleBoundFX.h"

// The flames of a burning ship, renewed by the ship while it burns.
class cFXVehicleFire : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleFire";
};
