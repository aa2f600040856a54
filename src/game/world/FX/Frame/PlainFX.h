#pragma once
#include "game/world/FX/Frame/FXBase.h"

// The least effect: its pooled object flies as a bare one (placed, moved by
// its velocity) and ends by its life. Effects whose looks are still to come
// build on it.
class cFXPlain : public FXBase {
public:
  void Update(PoolObject* object, float t) override { object->Move(t); }
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject*) override {}
  void Release(PoolObject*) override {}
};
