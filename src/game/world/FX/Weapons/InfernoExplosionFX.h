#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarFloat gvFXInfernoCoreSize;
extern GVarFloat gvFXInfernoExplosionFadeTime;
extern GVarFloat gvFXInfernoExplosionTime;   // "FXInfernoExplosionTime"
extern GVarFloat gvFXInfernoRayAccMax;
extern GVarFloat gvFXInfernoRayAccMin;
extern GVarFloat gvFXInfernoRayInitSizeMax;
extern GVarFloat gvFXInfernoRayInitSizeMin;
extern GVarFloat gvFXInfernoRayMinSize;
extern GVarFloat gvFXInfernoRayRadius;
extern GVarFloat gvFXInfernoRaySpeedMax;
extern GVarFloat gvFXInfernoRaySpeedMin;
extern GVarFloat gvInfernoRangeBay;          // "InfernoRangeBay"
extern GVarFloat gvInfernoRangeMin;          // "InfernoRangeMin"

// The Inferno explosion (effect type 44): up to 224 burning rays shooting
// out of the centre and stopping short of the walls they meet, a core of
// large glows, a ring of 81 expanding glows and, with the distortion pass,
// two shock waves. Its work runs at most once per 0.01 s of world time.
class cFXInfernoExplosion : public FXBase {
public:
  static constexpr const char* kClassName = "cFXInfernoExplosion";
  static constexpr int kMaxRays = 224;
  static constexpr int kTrails = 15;
  static constexpr int kRaysPerTrail = 15;
  static constexpr float kUnbounded = 3.4028235e38f;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Casts the rays against the map and emits the core and the ring.
  void Start(const Vector3& centre, float radius, int bays, float extra);
  // The size factor of an explosion of that many bays.
  static float SizeFactor(int bays);

  CEngParticles p1, p2;
  float age = 0, accumulator = 0;
  Vector3 centre{0, 0, 0};
  float radius = 0;
  int bays = 0;
  float extra = 0;
  struct Ray {
    Vector3 start, dir;
    float length, speed, acc, maxLength;
  };
  Ray rays[kMaxRays] = {};
  CEngTrails trails[kTrails];
  int rayCount = 0;

private:
  void Grow();
};
