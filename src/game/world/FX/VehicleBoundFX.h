#pragma once
#include "game/world/FX/FXBase.h"

class Car;

// What the ship-state effects share: the ship they show, held by a weak
// link, which their starter binds with SetVehicle.
class cFXVehicleBound : public FXBase {
public:
  virtual void SetVehicle(Car* vehicle);
  // The bound ship while it is active and not queued for deletion; a ship
  // that is not is dropped.
  Car* HeldShip();
  // The bound ship as it is (even inactive or queued), or null.
  Car* LinkedShip() const;

  EntityLink ship{this};
};
