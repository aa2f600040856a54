/*
 * Keeps the damage smoke going or ends it, judging the ship's life anew at each step.
 */
#include "game/world/FX/VehicleDamage.h"

#include "game/entities/Vehicle/Car.h"

bool cFXVehicleDamage::Step(PoolObject* object, ObjPool* pool) {
  Car* s = HeldShip();
  const bool burning = s && s->Life > 0 && s->MaxLife > 0 &&
                       s->Life * 100 / s->MaxLife < gvFXSetOnFireLifePercent.value;
  if (burning) {
    object->life = kKeepAlive;
    return cFXVehicleBound::Step(object, pool);
  }
  // HeldShip has already dropped an inactive ship, so only one still linked is reset.
  if (Entity* e = ship.Get(); e && e->IsType("Car")) static_cast<Car*>(e)->Effects().ResetDamageFX();
  ship.Unlink();
  active = false;
  return false;
}
