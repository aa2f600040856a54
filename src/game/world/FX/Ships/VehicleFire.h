#pragma once
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Ships/VehicleBoundFX.h"

// A burning ship: render effect 7 fading in and out, fire puffs at random
// points of its hull and motors every 0.04 s while more than half a second
// of fire is left, and two outer flames behind a fast ship nobody views.
// The object lives as long as the ship's FireRemainTime.
class cFXVehicleFire : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleFire";
  static constexpr int kHullPoints = 16;
  static constexpr int kMotorPoints = 8;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
  void SetVehicle(Car* vehicle) override;

  CEngParticles fire, outer;
  float age = 0, emissionClock = 0;
  MotorModelList motors;
  // Particles the last emission asked for (fire puffs, outer flames).
  int lastFirePuffs = 0, lastOuterFlames = 0;
};
