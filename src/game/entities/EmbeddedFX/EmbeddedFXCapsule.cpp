/*
 * Binds one particle system to each motor node of the capsule's model and leaves the running of
 * them to others.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXCapsule.h"

#include "game/entities/Obj.h"

#include <cstdio>

void EmbeddedFXCapsule::Stop() {
  for (FXParticles& motor : motors_) motor.Unbind();
}

bool EmbeddedFXCapsule::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  if (!HasEffectModel(model, "EmbeddedFXCapsule")) return false;
  for (int m = 0; m < kMotors; ++m) {
    char node[32];
    // Nodes count from 1, so motor 0 is "_01". One missing node fails the attach; motors already
    // bound stay so until Stop.
    std::snprintf(node, sizeof node, "DS_CapsulaBill_Motor_%02d", m + 1);
    if (!motors_[m].Bind(model, node, "EmbeddedFXCapsule")) return false;
  }
  return true;
}
