#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/FXBase.h"

class Car;

// One ATPC shot, at its least: a glowing core from the convergence point
// (the origin) to the impact that widens and fades out over the trail time,
// while the pooled object lives on for twice that time.
class cFXATPCShoot : public FXBase {
public:
  static constexpr const char* kClassName = "cFXATPCShoot";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The shot of `ship` (the target name is not used) from `origin` to
  // `impact`; its size grows with the ship's ATPC mounts.
  void Start(Car* ship, const char* target, const Vector3& impact, const Vector3& origin);

  EntityLink emitter{this};
  Vector3 origin{0, 0, 0}, impact{0, 0, 0};
  float elapsed = 0;
  int mounts = 0;
  float shotSize = 0;
  CEngTrails core;
};
