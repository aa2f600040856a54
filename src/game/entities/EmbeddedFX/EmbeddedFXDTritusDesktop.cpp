/*
 * Shows a desk intercom calling: red glows blink while its owner offers a mission, and a ring of
 * waves spreads from it while the calling animation plays. The two signals are independent. Attach
 * places the glows once, and Update only switches them on and off but rebuilds the wave trail each
 * time.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/WithLife.h"

#include <cstring>

bool EmbeddedFXDTritusDesktop::Start() {
  trail_.SetSegments(25);
  trail_.SetDrawMode(3);
  trail_.SetTexture(15);
  return true;
}

void EmbeddedFXDTritusDesktop::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
}

bool EmbeddedFXDTritusDesktop::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXDTritusDesktop";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_Interfono_Calling", who, &glowIndex_)) return false;
  glow_.Place(0, 0, 0, 0, 8, 0x0CFF5C5C, 2);
  glow_.Place(1, 0, 0, 0, 22, 0x20FF4040, 2);
  glow_.Place(2, 0, 0, 0, 115, 0x60FF1616, 5);
  baseIndex_ = FindEffectNode(model, "OB_Interfono_Base", who);
  return baseIndex_ >= 0;
}

void EmbeddedFXDTritusDesktop::Update(float dt) {
  if (!Showing(false)) return;
  time_ += dt;
  const bool offers = owner_->IsType("WithLife") && static_cast<WithLife*>(owner_)->Arrow().ArrowCanMission;
  // The odd thirds of a second are lit: 0.4 s gives 1 and shows the glows, 0.7 s gives 2 and hides
  // them.
  glow_.SetVisible(offers && (static_cast<int>(3 * time_) & 1));
  CEngModel* model = owner_->GetModel();
  if (std::strcmp(ChannelAnimName(model, 0), "DTritusDesktop_Calling") != 0) {
    // Without this the last ring would stay in the trail after the animation ends.
    if (trail_.IsActive()) trail_.Reset();
    return;
  }
  Vector3 T, E, angles;
  NodeTransform(model, baseIndex_, T, E);
  model->GetAngles(angles);
  const Vector3 from = T + Turned(Vector3{-60, 35, -35}, angles);
  trail_.Clear();
  trail_.SetFacing(from.x, from.y, from.z, 1);
  phase_ = NextWavePhase(phase_, dt);
  static constexpr WaveShape kCallingWaves{15, 0, 18, 18, 0x1840C0};
  AddWaveRing(trail_, from, E, 2.7015927f, phase_, kCallingWaves);
}
