/*
 * Lights an amplifier object with flares placed once, when it is attached, and with wave rings
 * around its body that are rebuilt on each update while it shows.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

bool EmbeddedFXAmplifier::Start() {
  trail_.SetSegments(25);
  trail_.SetDrawMode(3);
  trail_.SetTexture(15);
  return true;
}

void EmbeddedFXAmplifier::Stop() {
  flaresIndex_ = -1;
  flares_.Unbind();
}

bool EmbeddedFXAmplifier::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXAmplifier";
  if (!HasEffectModel(model, who) || !flares_.Bind(model, "DOB_Amplificador_Flares", who, &flaresIndex_))
    return false;
  // Each flare is put back at the position read from its own particle, with a new size, colour and
  // sprite. Update leaves them alone.
  for (int i = 0; i < flares_.Count(); ++i) {
    Vector3 at;
    flares_.GetParticle(i, &at, nullptr, nullptr, nullptr, nullptr);
    flares_.Place(i, at, 380, 0x30FF1E05, 5);
  }
  bodyIndex_ = FindEffectNode(model, "OB_Amplificador_Cuerpo", who);
  return bodyIndex_ >= 0;
}

void EmbeddedFXAmplifier::Update(float dt) {
  if (!Showing(false)) return;
  Vector3 T, E;
  NodeTransform(owner_->GetModel(), bodyIndex_, T, E);
  trail_.Clear();
  trail_.SetFacing(T.x, T.y, T.z, 1);
  phase_ = NextWavePhase(phase_, dt);
  static constexpr WaveShape kAmplifierWaves{180, 200, 180, 360, 0xFF1405};
  // The four rings share one phase and stand a quarter turn apart, at 0, 1.57, 3.14 and 4.71
  // radians.
  for (int q = 0; q < 4; ++q) AddWaveRing(trail_, T, E, q * 1.5707964f, phase_, kAmplifierWaves);
}
