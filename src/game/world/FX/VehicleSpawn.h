#pragma once
#include "game/world/FX/VehicleBoundFX.h"

// The rays around a ship that appears.
class cFXVehicleSpawn : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleSpawn";
};
