#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

// A trail along the path of its pooled object: a point every 200 units, the
// newest following the object. When the object dies the model hides and the
// trail shortens for one more step before it goes.
class cFXPathTrail : public FXBase {
public:
  static constexpr const char* kClassName = "cFXPathTrail";

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  // A trail nobody gave a capacity gets 16 points.
  void Attach(PoolObject*) override;
  void Release(PoolObject*) override { trail.Reset(); }

  CEngTrails trail;
  Vector3 lastPoint{0, 0, 0};
  float spacing = 200.0f;
  bool dying = false;
  // Off: the object behaves as one without effect.
  bool trailOn = true;
};
