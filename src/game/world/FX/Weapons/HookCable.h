#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvFXHookTensor, gvFXHookSize, gvFXHookFadeTime; // "FXHookTensor", "FXHookSize", "FXHookFadeTime"
extern GVarFloat gvFXHookFadeTime;
extern GVarFloat gvFXHookSize;
extern GVarFloat gvFXHookTensor;
extern GVarString gvLaserHookSparksFile; // "LaserHookSparksFile"

class Car;

// The grappling hook's cable for one laser mount of a ship (effect type 31).
// Plugged: a springy blue Bezier cable from the mount to the ship's shot
// target whose inner points follow with a lag, glows running along it and
// at both ends, and sparks where it holds a point of the map; it fades out
// once the target is lost. Fired: a straight beam along the ship's aim over
// the hook's range while the hook sound plays.
class cFXHook : public FXBase {
public:
  static constexpr const char* kClassName = "cFXHook";
  static constexpr int kMaxPoints = 9;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  void Plug(Car* ship, Entity* target, int mount);
  void Fire(Car* ship, int mount);

  EntityLink emitter{this};
  EntityLink target{this};
  int mount = 0;
  bool firing = false;
  float fadeClock = 0;
  CEngTrails cable, glow;
  Vector3 start{0, 0, 0};
  Vector3 control[kMaxPoints] = {};
  int n = 3;
  CEngParticles particles;
  float glowPhase = 0;
  bool plugged = false;
  float sparkClock = 0;

private:
  // The end point: the target's centre, else the ship's shot point.
  void AimEnd(Car* ship);
  void Hide();
  void UpdatePlugged(Car* ship, float dt);
  void UpdateFired(Car* ship);
  void Sparks(Car* ship, const Vector3& end, const Vector3& dir);
};
