#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;
class WalkChar;

// A messenger taking the data pack (effect type 85): four blue lightning
// ribbons hang between him and the pack, with glows at both ends; on within
// 0.05 s, full until 0.15 s, gone at 0.65 s. The effect ends as soon as
// either of them is gone.
class cFXMessengerTakeDataPack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXMessengerTakeDataPack";
  static constexpr int kRibbons = 4, kSlots = 6 * kRibbons;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // Each refuses an entity without a model (logged).
  void SetOwner(WalkChar* owner);
  void SetItem(Obj* item);
  // Bends the ribbons between the two.
  void Start();

  // The transparency at effect time T (255 invisible).
  static int Transparency(float T);

  EntityLink owner{this}, item{this};
  float clock = 0;
  CEngParticles particles;
  CEngTrails ribbons[kRibbons];
  Vector3 control[kRibbons][3] = {};
  float widthFactor[kRibbons] = {};
  // Points laid on the first ribbon by the last update.
  int firstPoints = 0;

private:
  int Draw(int i, int a, float dt, Obj* from, Obj* to);
};
