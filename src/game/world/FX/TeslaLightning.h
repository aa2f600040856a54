#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/FXBase.h"

class Car;

// The Tesla's lightning, at its least: a bolt from each Tesla mount of its
// ship to the last hit point, kept while the ship fires the Tesla with its
// beam on, then faded out. It switches the beam off itself when its ship
// goes away or becomes inactive.
class cFXTesla : public FXBase {
public:
  static constexpr const char* kClassName = "cFXTesla";
  static constexpr int kMounts = 4;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Binds the firing ship and counts its Tesla mounts.
  void SetEmitter(Car* ship);

  EntityLink emitter{this};
  int mountCount = 0;
  bool mounts[kMounts] = {};
  float clock = 0;
  // -1 while firing, else the clock when firing ended.
  float stopTime = -1;
  bool firing = false;
  CEngTrails bolts[kMounts];
};
