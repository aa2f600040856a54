#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/Generic/FollowEntityFX.h"
#include "game/world/FX/Ships/ShipFXShared.h"

extern GVarString gvFXDumbMotorFile;        // "FXDumbMotorFile"
extern GVarFloat gvFXFiredEntitySmokeStep;  // "FXFiredEntitySmokeStep"

// The smoke trail of an unguided missile (effect type 30): puffs along its
// path, one group every FXFiredEntitySmokeStep units, or a timed row along
// its nose while it barely moves. It lingers at most 1.5 s after its missile.
class cFXFiredEntitySmoke : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXFiredEntitySmoke";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  bool following = false;
  CEngParticles particles;
  SmokeTrailState smoke;
};
