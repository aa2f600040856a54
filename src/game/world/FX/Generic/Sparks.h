#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

constexpr int FXSPARKS_MAXSPARKS = 32;

// What one burst of sparks is made of: ranges are drawn per spark.
struct SparkBurst {
  int count = 1;
  Vector3 position{0, 0, 0};
  Vector3 direction{0, 1, 0};
  Vector3 spread{0, 0, 0};       // radians about X, Y and Z
  Vector3 accelRate{0, 0, 0};    // added to the acceleration every second
  float speedMin = 0, speedMax = 0;
  float widthMin = 1, widthMax = 1;
  float tailWidth = 1, headWidth = 0;
  float lifeMin = 0, lifeMax = 0;
  float fadeLifeMin = 0, fadeLifeMax = 0;
  float delayMin = 0, delayMax = 0;
  unsigned color = 0xFFFFFF;
  float jitterMin = 0, jitterMax = 0;
  float pointsMin = 12, pointsMax = 12;
  int sprite = -1;               // -1: trails only
};

// Up to 32 sparks, each a short trail with an optional particle at its
// head, moving on their own; the pooled object carries them for the life
// its owner gave it.
class cFXSparks : public FXBase {
public:
  static constexpr const char* kClassName = "cFXSparks";
  static constexpr int kTrailPoints = 12;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Adds the burst's sparks; those that find no free slot are dropped.
  void AddSparks(const SparkBurst& burst);
  int ActiveCount() const { return activeCount_; }

  struct Spark {
    Vector3 pos, vel, acc, accRate;
    float life, fadeLife, delay, width;
    unsigned color;
    float jitter;
    int points;
    int sprite;
    bool alive;
  };
  const Spark& GetSpark(int slot) const { return sparks_[slot]; }
  CEngTrails& Trail(int slot) { return trails_[slot]; }
  CEngParticles particles;

private:
  void ResetSlots();
  void Fly(int slot, float dt);

  float totalTime_ = 0;
  float frameTime_ = 0;
  float emitTimer_ = 0;
  Spark sparks_[FXSPARKS_MAXSPARKS] = {};
  int active_[FXSPARKS_MAXSPARKS] = {};
  int activeCount_ = 0;
  int free_[FXSPARKS_MAXSPARKS] = {};
  int freeCount_ = 0;
  CEngTrails trails_[FXSPARKS_MAXSPARKS];
};
