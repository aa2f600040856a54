#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Ships/VehicleBoundFX.h"

// The sputnik robot (the entity "Sputnik") builds a ship out of beams
// (phase 1, make) or sucks it away (phase 2, suck): 13 trails carry 195
// flickering beam segments from its node "Bip Spootnick MASTER" to random
// points of the ship while the ship's render effect fades it in or out.
class cFXVehicleSputnik : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleSputnik";
  static constexpr int kTrails = 13;
  static constexpr int kBeams = 195;
  static constexpr int kBeamsPerTrail = 15;
  static constexpr int kGlows = 8;

  struct Beam {
    Vector3 pos{0, 0, 0};
    float remaining = -1, start = 0, respawn = 0, width = 0;
  };

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
  void SetVehicle(Car* vehicle) override;
  void SetPhase(int value) { phase = value; }
  void SetDuration(float seconds) { duration = seconds; }
  // The progress e of the ship's look at the current clock.
  float Progress() const;

  CEngParticles particles;
  float clock = 0, total = 0;
  int phase = 1;
  float duration = 0.8f;
  bool vehicleActive = false;
  MotorModelList motors;
  int masterNode = -1;
  CEngTrails trails[kTrails];
  Beam beams[kBeams];

private:
  void DrawBeams(Car* ship, const Vector3& root, const Vector3& sputnikAngles, float g, float dt);
};

// A ship appearing: its render effect 2 dissolves it in between 0.4 and
// 1.4 s while up to 75 rays burst from its centre through its hull.
class cFXVehicleSpawn : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleSpawn";
  static constexpr int kRays = 75;
  static constexpr int kTrails = 5;

  struct Ray {
    Vector3 origin{0, 0, 0}, dir{0, 0, 0};
    float length = 0, speed = 0, accel = 0, maxLength = 0;
    int node = -1;
  };

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  CEngParticles particles;
  float frameStep = 0, age = 0;
  Ray rays[kRays];
  int rayCount = 0;
  CEngTrails trails[kTrails];
};
