#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarString gvFXFiredDebrisFile; // "FXFiredDebrisFile"
extern GVarString gvFXSmokeDebrisFile; // "FXSmokeDebrisFile"

// What both kinds of explosion chunk share: they fly by their pool's
// physics and lay particles along their path, one group every `step` units;
// the starter writes step, size and spread.
class DebrisTrailFX : public FXBase {
public:
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;

  CEngParticles particles;
  float clock = 0;
  float interval = 0;
  bool first = true;
  Vector3 last{0, 0, 0};
  float step = 0;
  float size = 0;
  float spread = 0;
  // Particle groups laid by the last emission.
  int lastGroups = 0;

protected:
  void Restart(float newInterval, float newStep);
};

// A burning chunk: a glowing core that fades in its last half second and a
// trail of smoke and fire while it flies.
class cFXFiredDebris : public DebrisTrailFX {
public:
  static constexpr const char* kClassName = "cFXFiredDebris";
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
};

// A smoking chunk: smoke and small flames, none in its last second.
class cFXSmokeDebris : public DebrisTrailFX {
public:
  static constexpr const char* kClassName = "cFXSmokeDebris";
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
};
