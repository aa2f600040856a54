#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarString gvFXItemTakeFile; // "FXItemTakeFile"

// A taken item flowing into its taker: four streams of fourteen particles
// along a curve that loops around the taker and ends above it, a guide
// trail along the curve and sparkles falling from the head of the first
// stream.
class cFXItemTake : public FXBase {
public:
  static constexpr const char* kClassName = "cFXItemTake";
  static constexpr int kStreams = 4, kPerStream = 14, kCount = kStreams * kPerStream;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Stores the item and draws the stream particles' starts.
  void SetItem(Obj* item);
  void SetTaker(Obj* taker);

  // The top byte of a stream particle's colour at progress u.
  static int StreamTransparency(float u);

  EntityLink item{this};
  EntityLink taker{this};
  CEngParticles particles;
  struct Stream {
    float u, speed;
    Vector3 offset;
    unsigned color;
  } stream[kCount] = {};
  CEngTrails trail;
  float sparkleTimer = 0;
  float scale = 1.0f;

private:
  void Sparkles(const Vector3& head);
};
