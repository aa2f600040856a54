#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// Sebastian's flash (effect type 86): 75 upward streaks in five ribbons and
// two glows over him fade in over 0.1 s, hold until 1.3 s and fade out by
// 1.5 s, when the effect ends itself.
class cFXSebastianFlash : public FXBase {
public:
  static constexpr const char* kClassName = "cFXSebastianFlash";
  static constexpr int kStreaks = 75, kRibbons = 5, kStreaksPerRibbon = kStreaks / kRibbons;
  static constexpr float kEnd = 1.5f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // Sebastian without a model is refused (logged).
  void SetSebastian(Obj* sebastian);
  // Draws the streaks' offsets and rises.
  void Start();

  // The transparency at clock A (255 invisible); -1 once over.
  static int Transparency(float A);

  EntityLink sebastian{this};
  CEngParticles particles;
  float clock = 0;
  Vector3 offset[kStreaks] = {}, rise[kStreaks] = {};
  CEngTrails ribbons[kRibbons];
};
