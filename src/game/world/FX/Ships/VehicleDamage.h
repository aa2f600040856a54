#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Ships/VehicleBoundFX.h"

extern GVarFloat gvFXVehicleDamageSmokeStep; // "FXVehicleDamageSmokeStep"

// A badly damaged ship smokes and burns: every 0.04 s puffs, flashes, sparks
// and fire at random points of its hull and motors (for a viewed or targeted
// ship), and a trail of smoke puffs behind it (for the others). The object
// lives while the ship is alive below FXSetOnFireLifePercent of its life.
class cFXVehicleDamage : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleDamage";
  static constexpr float kKeepAlive = 1.5f;
  static constexpr int kHullPoints = 12;
  static constexpr int kMotorPoints = 6;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
  void SetVehicle(Car* vehicle) override;
  // Draws the pooled model's puffs and flashes at once (the targeted ship's
  // close-up), the trail hidden meanwhile.
  void RenderMotorModel();
  // One emission at random points of the hull and motors of `ship`: puffs
  // by the damage level, a flash burst, fire below 0.45.
  void EmitHull(Car* ship, float life);

  bool damageActive = true;
  int life = 0, lifePercent = 100;
  CEngModel* model = nullptr;
  bool following = false;
  CEngParticles puffs, flashes, trail;
  float damageLevel = 0;
  float flashClock = 0;
  SmokeTrailState smoke;
  MotorModelList motors;
  // What the last hull emission did, for those who watch it.
  int lastPuffs = 0, lastFirePuffs = 0, lastSparks = 0;

private:
  void Reset();
};
