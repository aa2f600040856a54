#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvFXLaserBeamSize;   // "FXLaserBeamSize"
extern GVarFloat gvFXLaserBeamHeight; // "FXLaserBeamHeight"

// One laser bolt: a short glowing beam (a two-point trail and a row of glow
// particles) that flies from a weapon mount to the aim point and ends there.
// It ends by its own rule, not by the pooled object's life.
class cFXLaserBeam : public FXBase {
public:
  static constexpr const char* kClassName = "cFXLaserBeam";
  static constexpr unsigned kBeamColor = 0x40FFC814;
  static constexpr unsigned kGlowColor = 0x5CFF5514;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The shot from `start` to `end` in `flight` seconds. A shot of no length
  // or no time ends at its first step.
  void SetShot(const Vector3& start, const Vector3& end, float flight);

  CEngTrails trail;
  CEngParticles particles;
  Vector3 start{0, 0, 0}, end{0, 0, 0};
  float flight = 0;
  Vector3 path{0, 0, 0};
  float pathLength = 0;
  Vector3 direction{0, 0, 0};
  Vector3 rear{0, 0, 0};
  float travelled = 0;
  float remaining = 0;
  Vector3 velocity{0, 0, 0};
  bool shownLastFrame = false;
};
