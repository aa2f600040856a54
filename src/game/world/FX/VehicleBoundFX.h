#pragma once
#include "game/world/FX/FXBase.h"

class Car;

// What the ship-state effects share: the ship they are bound to, followed
// by the pooled object while it lives, and the active flag their starter
// sets. Each class is the least of its effect until the effects come.
class cFXVehicleBound : public FXBase {
public:
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject*) override {}
  void Release(PoolObject*) override { ship.Unlink(); }
  virtual void SetVehicle(Car* vehicle);
  // The bound ship while it is active and not queued for deletion.
  Car* HeldShip();

  EntityLink ship{this};
  bool active = false;
};
