#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/world/FX/Weapons/MissileMotor.h"

// The look of one bee of an Inferno missile (effect type 43): four fixed
// glows at "Dummy01", a flame trail behind it and, on the missile's first
// bee, a lens flare. When the bee ends its model hides and the trail fades
// out over 0.75 s.
class cFXInfernoMissile : public cFXMissileMotor {
public:
  static constexpr const char* kClassName = "cFXInfernoMissile";
  static constexpr float kBeeFadeTime = 0.75f;

  cFXInfernoMissile() { fadeTime = kBeeFadeTime; }
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  void EnableFlare(bool on) { flare = on; }

  bool flare = false;
  CEngLensFlare lensFlare;
};
