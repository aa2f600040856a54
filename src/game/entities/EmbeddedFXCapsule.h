#pragma once
#include "game/entities/EmbeddedFX.h"

class CEngParticles;

// The embedded effect of the arrival capsule: the particle systems of its
// three motors ("DS_CapsulaBill_Motor_01" to "_03"), which the arrival
// scene writes directly.
class EmbeddedFXCapsule : public EmbeddedFX {
public:
  static constexpr int kMotors = 3;
  // The system of motor 0..2, or null when the model has none there.
  virtual CEngParticles* MotorParticles(int motor) = 0;
};
