#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// The messenger's blue lightning (effect type 84): a bent main bolt from the
// muzzle to where the shot ends and five branches off it toward the map,
// each a jittering ribbon along a curve fixed at the shot, with glows at
// both ends; on within 0.08 s, full until 0.12 s, gone at 0.38 s.
class cFXMessengerAttack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXMessengerAttack";
  static constexpr int kCurves = 6, kControls = 10, kSlots = 6 * kCurves;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // A messenger without a model is refused (logged).
  void SetMessenger(Obj* messenger);
  // Shapes the main bolt and its branches.
  void SetShot(const Vector3& from, const Vector3& to);

  // The bolt's brightness at effect time T: 0 dark, 1 full.
  static float Flash(float T);
  // The points a ribbon shows for a curve of that length.
  static int VisibleSegments(float length, int segments);

  EntityLink messenger{this};
  float emitClock = 0, clock = 0;
  CEngParticles particles;
  Vector3 start{0, 0, 0}, end{0, 0, 0}, direction{0, 0, 0};
  CEngTrails ribbons[kCurves];
  Vector3 control[kCurves][kControls] = {};
  float widthScale[kCurves] = {};
  // Points laid on the main ribbon by the last update.
  int mainPoints = 0;

private:
  void Shape(Vector3* c, const Vector3& from, const Vector3& to, float jitter0, float jitter1, float kink0,
             float kink1);
  int Draw(int c, int a);
};
