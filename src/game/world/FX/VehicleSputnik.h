#pragma once
#include "game/world/FX/VehicleBoundFX.h"

// The sputnik around a ship: made (phase 1) or sucked away (phase 2), its
// timing value a moment within the object's life.
class cFXVehicleSputnik : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleSputnik";
  void SetDuration(float seconds) { duration = seconds; }

  int phase = 0;
  float duration = 0;
};
