#include "game/world/FX/VehicleBoundFX.h"

#include "game/entities/Vehicle/Car.h"

void cFXVehicleBound::SetVehicle(Car* vehicle) { ship.Set(vehicle); }

Car* cFXVehicleBound::HeldShip() {
  Entity* e = HeldEntity(ship);
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}

void cFXVehicleBound::Update(PoolObject* object, float t) {
  if (Car* s = HeldShip()) {
    s->GetCenterPos(object->pos);
    if (object->model.HasModel()) object->model.SetPos(object->pos);
    return;
  }
  object->Move(t);
}

bool cFXVehicleBound::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  active = false;
  return false;
}
