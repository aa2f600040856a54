#pragma once
#include "game/world/FX/VehicleBoundFX.h"

// The crackle around a ship disabled by an EMI hit, shown for the object's
// life (the ship's EMI time).
class cFXVehicleEMI : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleEMI";
};
