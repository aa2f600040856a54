#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarString gvFXVehicleAcceleratorFile; // "FXVehicleAcceleratorFile"

// Up to 16 short electric streaks over a viewed ship that passes an
// accelerator: each a four-point curve between two points fixed to the ship,
// bent by two drifting control points, with a glow at its start.
class cFXVehicleAccelerator : public FXBase {
public:
  static constexpr const char* kClassName = "cFXVehicleAccelerator";
  static constexpr int kStreaks = 16;

  struct Streak {
    float life = 0, delay = 0;
    CEngTrails trail;
    float widthScale = 1;
    Vector3 start{0, 0, 0}, end{0, 0, 0};
    Vector3 drift[2] = {};
  };

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  void SetVehicle(Car* ship);
  // Streak i (others are ignored) shows for `life` seconds after `delay`,
  // between two points in the ship's axes, its widths scaled.
  void SetStreak(int i, float life, float delay, float widthScale, const Vector3& start, const Vector3& end);

  EntityLink vehicle{this};
  CEngParticles particles;
  Streak streaks[kStreaks];
};

// The streaks of a ship flung by an accelerator pad, from the pool named by
// FXVehicleAcceleratorFile: streaks over its length, staggered, for a ship a
// player views.
void StartVehicleAccelerator(Car* ship);
