#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// The motorbike of the final cut-scene: three engines with flames and trains
// of exhaust puffs, two glowing lower engines; idle until the scene turns
// the engine on.
class EmbeddedFXMoto : public EmbeddedFX {
public:
  static constexpr int kEngines = 3;
  static constexpr int kLowerEngines = 2;
  static constexpr int kTubes = 6;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  // The world position of the first engine node, without animation.
  Vector3& GetEnginePos(Vector3& out);
  // Engine on with a power of 0 to 1 and a second intensity.
  void SetEngine(float power, float secondIntensity);
  bool IsEngineOn() const { return engineOn_; }

private:
  void Puffs(int engine, const Vector3& at, const Vector3& axis, float dt);

  Obj* owner_ = nullptr;
  float puffTime_[kEngines] = {};
  Vector3 lastPuff_[kEngines] = {};
  int engineNode_[kEngines] = {-1, -1, -1};
  FXParticles engines_[kEngines];
  FXParticles lowerEngines_[kLowerEngines];
  FXParticles tubes_[kTubes];
  float power_ = 1.0f;
  float intensity_ = 0;
  bool engineOn_ = false;
};
