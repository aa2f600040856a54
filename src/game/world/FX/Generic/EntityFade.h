#pragma once
#include "game/world/FX/Frame/FXBase.h"

// Highlights another entity's model, from 0.45 down to nothing over the
// duration (the ship-edit build effect).
class cFXEntityFade : public FXBase {
public:
  static constexpr const char* kClassName = "cFXEntityFade";
  static constexpr int kHighlight = 8;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject*) override { elapsed = 0; }
  void Release(PoolObject*) override { elapsed = 0; }

  // An entity whose model is not loaded is refused (logged).
  void SetEntity(Obj* entity);
  void SetDuration(float seconds) { duration = seconds; }

  EntityLink entity{this};
  float elapsed = 0;
  float duration = 0;
};
