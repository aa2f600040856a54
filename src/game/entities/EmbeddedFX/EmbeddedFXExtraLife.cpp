/*
 * Draws an extra life as two six-spoked wheels, one above the other, joined by a pulsing column of
 * glows. Update takes the place and turn from the root node and the spoke length from the bar
 * node, then rebuilds the trail and places all 40 particles.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXPrizes.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <cmath>

bool EmbeddedFXExtraLife::Start() {
  trail_.SetSegments(31);
  trail_.SetDrawMode(3);
  trail_.SetTexture(9);
  trail_.SetPremultAlpha(true);
  scale_ = 1.0f;
  angle_ = 0;
  return true;
}

void EmbeddedFXExtraLife::Stop() {
  glowIndex_ = barIndex_ = -1;
  glow_.Unbind();
}

bool EmbeddedFXExtraLife::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXExtraLife";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_ExtraLife_Glow", who, &glowIndex_)) return false;
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  barIndex_ = FindEffectNode(model, "OB_ExtraLife_Barra_01", who);
  return rootIndex_ >= 0 && barIndex_ >= 0;
}

void EmbeddedFXExtraLife::Update(float dt) {
  if (!Showing(true)) return;
  CEngModel* model = owner_->GetModel();
  Vector3 T, E, bar, barAngles, pos;
  NodeTransform(model, rootIndex_, T, E);
  NodeTransform(model, barIndex_, bar, barAngles);
  model->GetPos(pos);
  // The spokes reach as far as the bar node is from the model's position, so they follow any
  // animation of the bar.
  const float L = (bar - pos).Length();
  trail_.Clear();
  int m = 0;
  for (const float height : {-54.0f, 50.0f}) {
    const Vector3 c = T + Turned(Vector3{0, height, 0}, E);
    for (int j = 0; j < 6; ++j, ++m) {
      // Spokes stand 60 degrees apart, starting at 30. m runs on through both wheels, so their
      // tips fill particles 0 to 23.
      const Vector3 d = Turned(Turned(Vector3{0, 0, 1}, Vector3{0, j * 1.0471976f + 0.5235988f, 0}), E);
      const Vector3 P = c + d * L;
      trail_.SetTexOffset(FXU(), 0);
      const unsigned spoke = Tinted(0x400D37, 16 + Random15() % 48);
      trail_.AddPointFull(c, 6 * scale_, spoke);
      trail_.AddPointFull(P, 6 * scale_, spoke);
      glow_.Place(2 * m, P, 8 * scale_, Tinted(0xFFC0F8, 16 + Random15() % 16), 1);
      glow_.Place(2 * m + 1, P, (0.95f + 0.17f * FXU()) * 28 * scale_, Tinted(0xFF67F6, 32 + Random15() % 64), 5);
    }
  }
  angle_ += 1.25f * dt;
  // At 1.25 radians a second the pulse repeats about every 2.5 s.
  const float b = std::fabs(std::cos(angle_));
  for (int i = 0; i < 8; ++i) {
    const Vector3 Q = T + Turned(Vector3{0, 12.0f * i - 48, 0}, E);
    // The column takes particles 24 to 39, at heights from -48 to 36 in steps of 12.
    glow_.Place(24 + 2 * i, Q, 70 * scale_, Tinted(0xFF7AF8, 180 + Random15() % 48), 2);
    glow_.Place(25 + 2 * i, Q, 210 * scale_, Tinted(0xFF7AF8, 255 - static_cast<int>((82 + Random15() % 24) * b)), 5,
                kFXTwoPi * FXU());
  }
}
