#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

// The exhaust of a free-flying pooled missile: four glow particles at the
// model node "DF_MissileMotor" and a smoke trail behind it. When the object
// ends the missile vanishes and its trail fades out over 0.6 s.
class cFXMissileMotor : public FXBase {
public:
  static constexpr const char* kClassName = "cFXMissileMotor";
  static constexpr float kFadeTime = 0.6f;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  int node = -1;
  CEngTrails trail;
  CEngParticles particles;
  Vector3 lastPoint{0, 0, 0};
  float clock = 0;
  // -1 while the motor burns, else the clock when it stopped.
  float stopTime = -1;
  float lastTailCut = 0;
  // How long the trail fades once the missile has ended.
  float fadeTime = kFadeTime;

protected:
  // The smoke trail's settings, drawn with that texture slot.
  void SetUpTrail(int texture);
};
