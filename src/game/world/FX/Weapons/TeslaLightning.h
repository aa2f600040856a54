#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvFXTeslaFadeOutTime;   // "FXTeslaFadeOutTime"
extern GVarFloat gvFXTeslaFollowTime;    // "FXTeslaFollowTime"
extern GVarFloat gvFXTeslaRandRadius;    // "FXTeslaRandRadius"
extern GVarFloat gvFXTeslaStepTime;      // "FXTeslaStepTime"
extern GVarFloat gvTeslaRange;           // "TeslaRange"

class Car;

// The Tesla's continuous lightning: while its ship holds the trigger, a
// jagged, flickering bolt from each Tesla mount to the target point (the
// ship's hit target, an auto-aimed ship or where the aim ray ends), sparks
// at the target at each reshaping and glows at both ends; when firing ends
// the bolts fade out over FXTeslaFadeOutTime. It switches the ship's beam
// off when the ship goes away or becomes inactive.
class cFXTesla : public FXBase {
public:
  static constexpr const char* kClassName = "cFXTesla";
  static constexpr int kMounts = 4;
  static constexpr int kPoints = 10;
  static constexpr int kTrailsPerMount = 4;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Binds the firing ship and flags its Tesla mounts.
  void SetEmitter(Car* ship);

  EntityLink emitter{this};
  char targetName[128] = "";
  EntityLink target{this};
  Vector3 targetPoint{0, 0, 0};
  int mountCount = 0;
  bool mounts[kMounts] = {};
  CEngParticles particles;
  Vector3 next[kMounts][kPoints] = {}, previous[kMounts][kPoints] = {}, current[kMounts][kPoints] = {};
  CEngTrails trails[kMounts * kTrailsPerMount];
  float texPhase[kMounts] = {};
  float clock = 0;
  // -1 while firing, else the clock when firing ended.
  float stopTime = -1;
  bool firing = false;
  bool newCurve = true;
  float stepTimer[kMounts] = {};
  // Sparks emitted by the last update.
  int lastSparks = 0;

private:
  void AimPoint(Car* ship);
  void Mount(Car* ship, int m, int fade, float dt);
  void Sparks(const Vector3& at);
};
