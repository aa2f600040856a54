#pragma once
#include "game/world/FX/Frame/FXBase.h"

// Dissolves the pooled model in over the fade-in time and out over the last
// fade-out time of the object's life.
class cFXModelFade : public FXBase {
public:
  static constexpr const char* kClassName = "cFXModelFade";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject*) override { elapsed = 0; }
  void Release(PoolObject*) override { elapsed = 0; }

  float elapsed = 0;
  float fadeIn = 0;
  float fadeOut = 0;
};
