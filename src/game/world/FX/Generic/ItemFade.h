#pragma once
#include "game/entities/EntityEffects.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarString gvFXItemFadeFile;  // "FXItemFadeFile"
extern GVarString gvFXItemBlinkFile; // "FXItemBlinkFile"

// An item vanishing (mode 1) or showing again (mode 2): a short dissolve of
// its model with bursts of particles, then its final look.
class cFXItemFade : public FXBase {
public:
  static constexpr const char* kClassName = "cFXItemFade";
  static constexpr float kDissolveTime = 0.1f;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Sets the item's starting look and emits the bursts.
  void SetEntity(Obj* item);

  EntityLink item{this};
  CEngParticles particles;
  int mode = 0;
  float duration = 0.15f;
  float elapsed = 0;
  bool done = false;

private:
  void FinalLook(Obj* target);
};

// StartItemFade and StartItemBlink, the effects of an item taken or shown
// again, are hooks of game/entities/EntityEffects.h that this file fills.
