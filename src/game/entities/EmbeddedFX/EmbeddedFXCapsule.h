#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// The arrival capsule's three motors ("DS_CapsulaBill_Motor_01" to "_03"):
// bound only; their own settings make them burn and the arrival scene writes
// their parameters directly.
class EmbeddedFXCapsule : public EmbeddedFX {
public:
  static constexpr int kMotors = 3;
  bool Start() override { return true; }
  void Stop() override;
  void Update(float) override {}
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  // The system of motor 0..2.
  CEngParticles* MotorParticles(int motor) { return &motors_[motor]; }

private:
  Obj* owner_ = nullptr;
  FXParticles motors_[kMotors];
};
