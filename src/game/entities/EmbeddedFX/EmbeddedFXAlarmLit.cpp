/*
 * Binds the light of an alarm-lit character, to which the gear adds a particle system for its
 * shooting.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/WithLife.h"

bool EmbeddedFXAlarmLit::Attach(WithLife* owner) {
  owner_ = owner;
  return HasEffectModel(owner->GetModel(), "EmbeddedFXPolice") && light_.Attach(owner->GetModel());
}

void EmbeddedFXGear::Stop() {
  EmbeddedFXAlarmLit::Stop();
  gearShootIndex_ = -1;
  gearShoot_.Unbind();
}

bool EmbeddedFXGear::Attach(WithLife* owner) {
  // The base goes first: if the light cannot be bound, the shooting node is not tried.
  return EmbeddedFXAlarmLit::Attach(owner) &&
         gearShoot_.Bind(owner->GetModel(), "DF_GearShoot", "EmbeddedFXGear", &gearShootIndex_, false);
}
