/*
 * Binds an effect to its ship through a weak link, checking the entity's type before each cast to
 * Car.
 */
#include "game/world/FX/VehicleBoundFX.h"

#include "game/entities/Vehicle/Car.h"

void cFXVehicleBound::SetVehicle(Car* vehicle) { ship.Set(vehicle); }

Car* cFXVehicleBound::HeldShip() {
  Entity* e = HeldEntity(ship);
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}

Car* cFXVehicleBound::LinkedShip() const {
  Entity* e = ship.Get();
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}
