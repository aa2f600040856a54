#pragma once
#include "game/world/FX/Frame/FXBase.h"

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
  // Lets go of a bound ship that is queued for deletion or inactive, its
  // render effect cleared first (and the effect's parameter, when asked).
  void DropGoneShip(bool clearParam);
  // The effect's model set at the hull's place and turn (answered in pos and
  // angles) with the sort bias given.
  // The held ship when its hull has a model, the effect's model then
  // following the hull (bias factor 0); otherwise null.
  Car* HeldShipOnHull(PoolObject* object, Vector3& pos, Vector3& angles, float bias);
  static void FollowHull(PoolObject* object, CEngModel& hull, Vector3& pos, Vector3& angles, float bias, float factor);

  EntityLink ship{this};
};
