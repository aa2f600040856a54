#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/FXBase.h"

extern GVarString gvFXSmokeDebrisFile; // "FXSmokeDebrisFile"

// A smoking chunk thrown by an explosion (effect type 48): it flies by its
// pool's physics and lays smoke and small flames along its path, one group
// every `step` units, until a second before its end. The starter writes
// step, size and spread.
class cFXSmokeDebris : public FXBase {
public:
  static constexpr const char* kClassName = "cFXSmokeDebris";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  CEngParticles particles;
  float clock = 0;
  float interval = 0.03f;
  bool first = true;
  Vector3 last{0, 0, 0};
  float step = 50;
  float size = 0;
  float spread = 0;
};
