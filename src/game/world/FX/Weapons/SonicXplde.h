#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvFXSonicRadius;     // "FXSonicRadius"
extern GVarString gvFXSonicXpldeFile; // "FXSonicXpldeFile"

// The sonic mine's explosion (effect type 50): a burst of glows, a flash
// and a star of 49 spark jets emitted once, and eight expanding distortion
// rings set every frame while the distortion pass is on.
class cFXSonicXplde : public FXBase {
public:
  static constexpr const char* kClassName = "cFXSonicXplde";
  static constexpr int kRings = 8;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject*) override { p1.KillAll(); }

  void Start(float x, float y, float z);

  CEngParticles p1, p2;
  Vector3 centre{0, 0, 0};
  float scale = 1;
  struct Ring {
    float rate, acc, size, fade;
  };
  Ring rings[kRings] = {};
};
