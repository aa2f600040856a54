#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

// A trail its owner fills in one frame: shown opaque in the first update
// after a reset, then fading out over the fade time, then reset and ended.
// The pooled object's life plays no part. An owner that draws anew calls
// Release first.
class FadeOutTrail : public FXBase {
public:
  static constexpr const char* kClassName = "FadeOutTrail";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  CEngTrails trail;
  float fadeTime = 0;
  float elapsed = 0;
  // No update has run since the last reset.
  bool fresh = true;

protected:
  // Whether this use may touch the trail.
  virtual bool OwnsTrail() const { return true; }
};

// The generic fading trail of the starters that fill one; it leaves its
// trail alone until a starter has marked it started.
class cFXFadingTrail : public FadeOutTrail {
public:
  static constexpr const char* kClassName = "cFXFadingTrail";
  void Attach(PoolObject*) override {}

protected:
  bool OwnsTrail() const override { return started; }
};

// The trail of a weapon's shot (the Devastator's bolt): six segments of the
// thunder texture.
class cFXWeaponTrail : public FadeOutTrail {
public:
  static constexpr const char* kClassName = "cFXWeaponTrail";
  void Attach(PoolObject* object) override;
};

// The motor trail a destroyed ship leaves hanging in the air: the ship's
// motor effects copy a motor's trail into it, and it fades out from the
// transparency the motor's trail had.
class cFXVehicleTrail : public FadeOutTrail {
public:
  static constexpr const char* kClassName = "cFXVehicleTrail";
  void Attach(PoolObject*) override { trail.SetSegments(30); }
};
