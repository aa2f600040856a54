#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// Berto's blinding flash (effect type 82): sixty amber rays from his body to
// points around the flashed character, bright at once and gone 0.7 s after
// the start, when the effect ends itself.
class cFXBertoFlash : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBertoFlash";
  static constexpr int kRays = 60, kTrails = 4, kRaysPerTrail = kRays / kTrails;
  static constexpr float kEnd = 0.7f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // Each refuses an entity without a model (logged).
  void SetBerto(Obj* berto);
  void SetTarget(Obj* flashed);
  // Draws the rays' ends around both bodies.
  void Start();

  // The transparency at effect time T (255 invisible); -1 once over.
  static int Transparency(float T);

  EntityLink berto{this}, flashed{this};
  CEngParticles particles;
  float clock = 0;
  Vector3 rayStart[kRays] = {}, rayEnd[kRays] = {};
  CEngTrails trails[kTrails];
};
