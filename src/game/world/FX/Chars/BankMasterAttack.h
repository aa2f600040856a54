#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// The bank master's swing (effect type 89): a glowing arc of two ribbons
// turning around his baton node "DF_Batton" while he plays "Action" or
// "ActionInit"; after the swing its yellow fades out over 0.5 s.
class cFXBankMasterAttack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBankMasterAttack";
  static constexpr int kArcPoints = 14;
  static constexpr float kFadeTime = 0.5f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // A master without a model or without the baton node is refused (logged).
  void SetBankMaster(Obj* master);

  // The transparency byte of an arc point at swing progress s (the channel
  // time over the swing's 1.33 s): 32 at the start, opaque never; held at
  // 255 once the swing runs past its length.
  static unsigned ArcTop(float s);

  EntityLink master{this};
  CEngParticles particles;
  CEngTrails arc, glow;
  int batonNode = -1;
  float fade = 0;
};
