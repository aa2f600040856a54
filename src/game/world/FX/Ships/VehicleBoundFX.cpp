/*
 * Binds an effect to one ship through a weak link that can be read in two ways: HeldShip for work
 * that needs a live ship, LinkedShip for a last cleanup on one already inactive or queued.
 */
#include "game/world/FX/Ships/VehicleBoundFX.h"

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

// Call it before HeldShip in a frame: HeldShip drops a gone ship by itself, and the link needed to
// clear the render effect is then lost.
void cFXVehicleBound::DropGoneShip(bool clearParam) {
  Car* gone = LinkedShip();
  if (!gone || !(gone->IsQueuedForDeletion() || !gone->IsActive())) return;
  gone->SetRenderEffect(0);
  if (clearParam) gone->SetRenderEffectParam(0, 0);
  ship.Unlink();
}

void cFXVehicleBound::FollowHull(PoolObject* object, CEngModel& hull, Vector3& pos, Vector3& angles, float bias,
                                 float factor) {
  hull.GetPos(pos);
  hull.GetAngles(angles);
  object->model.SetPos(pos);
  object->model.SetAngles(angles);
  object->model.SetSortBias(bias, factor);
}

Car* cFXVehicleBound::HeldShipOnHull(PoolObject* object, Vector3& pos, Vector3& angles, float bias) {
  Car* s = HeldShip();
  if (!s || !s->GetModel()->HasModel()) return nullptr;
  FollowHull(object, *s->GetModel(), pos, angles, bias, 0);
  return s;
}
