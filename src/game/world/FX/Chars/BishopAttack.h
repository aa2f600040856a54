#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// The bishop's ray (effect type 80): a green beam from the muzzle to where
// the shot ends, flashing on within 0.06 s, full until 0.1 s and gone at
// 0.35 s, with jittering side lines, fans of spikes and glows at both ends.
// The pooled model rides the bishop.
class cFXBishopAttack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBishopAttack";
  static constexpr int kSlots = 23;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // A bishop without a model is refused (logged).
  void SetBishop(Obj* bishop);
  void SetShot(const Vector3& from, const Vector3& to);

  // The beam's flash at effect time T: 0 dark, 1 full.
  static float Flash(float T);

  EntityLink bishop{this};
  float emitClock = 0, clock = 0;
  CEngParticles particles;
  CEngTrails core, sides, startFan, endFan;
  Vector3 start{0, 0, 0}, end{0, 0, 0}, direction{0, 0, 0};

private:
  void Fan(CEngTrails& fan, const Vector3& at, float length, float sign, int a);
  void EndGlow(int first, const Vector3& at, const Vector3& around, float spread, float scale, int a);
};
