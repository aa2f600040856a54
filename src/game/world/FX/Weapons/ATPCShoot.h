#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvATPCShootSize;   // "ATPCShootSize"
extern GVarFloat gvATPCTrailTime;   // "ATPCTrailTime"

class Car;

// One ATPC shot: at its start muzzle beams from the ship's ATPC mounts to
// the convergence point (the origin), a bolt of glows, an impact flash and 32
// sparks; then for ATPCTrailTime a capsule of trails from the origin to the
// impact, widening, turning and fading, with glows at its ends; a smoke trail
// along the path fades over twice that time, the object's life.
class cFXATPCShoot : public FXBase {
public:
  static constexpr const char* kClassName = "cFXATPCShoot";
  static constexpr int kMounts = 4;
  static constexpr int kOuterSpokes = 12;
  static constexpr int kInnerSpokes = 8;
  static constexpr int kEndGlows = 8;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The shot of `ship` (the target name is not used) from `origin` to
  // `impact`; its size grows with the ship's ATPC mounts.
  void Start(Car* ship, const char* target, const Vector3& impact, const Vector3& origin);

  EntityLink emitter{this};
  Vector3 origin{0, 0, 0}, impact{0, 0, 0};
  CEngParticles particles;
  float elapsed = 0;
  int mounts = 0;
  bool mountFlags[kMounts] = {};
  Vector3 mountPos[kMounts] = {};
  float shotSize = 0;
  CEngTrails core, smoke, outerRing, innerRing, distortion;
  float phase = 0;
  // Smoke trail points of the last update.
  int smokePoints = 0;
};

// The ATPC's trail time; one of 0 or less is replaced by its default (logged).
float ATPCTrailTimeOrDefault();
