/*
 * Draws a treasure's glow, sparkle and rays in the colour of its kind, sized by scale_. Update
 * stops when Showing fails; otherwise it refreshes the glows, then calls Sparkle and Rays. Glow
 * and sparkle share glow_: slots 0 to 7 belong to Update and 8 to 11 to Sparkle. Attach has to
 * succeed first, as it supplies the owner and the root node.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXPrizes.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <algorithm>

bool EmbeddedFXTreasure::Start() {
  sparkleTimer_ = sparkleDuration_ = sparkleLeft_ = 0;
  trail_.SetSegments(31);
  trail_.SetDrawMode(3);
  trail_.SetTexture(0);
  return true;
}

void EmbeddedFXTreasure::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
  trail_.Reset();
  sparkleTimer_ = sparkleDuration_ = sparkleLeft_ = 0;
}

bool EmbeddedFXTreasure::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXTreasure";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_Treasure_Glow", who, &glowIndex_)) return false;
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  return rootIndex_ >= 0;
}

unsigned EmbeddedFXTreasure::KindColor() const { return kind_ == 2 ? 0x7EFF5A : kind_ == 3 ? 0x5C18FF : 0xFF4AFF; }

void EmbeddedFXTreasure::Update(float dt) {
  if (!Showing(false)) return;
  const unsigned color = KindColor();
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 2; ++b)
      glow_.Place(2 * a + b, Vector3{(a - 2) * 28.0f + 10, 38.0f * b - 20, 26 + 6 * FXU()} * scale_,
                  (110 + 8 * FXU()) * scale_, Tinted(color, 186 + Random15() % 14), 5);
  Sparkle(dt);
  Rays();
}

void EmbeddedFXTreasure::Sparkle(float dt) {
  sparkleTimer_ -= dt;
  if (sparkleTimer_ > 0) return;
  // No sparkle is running: choose the next one now, and let the timer hold it back for its wait
  // before sparkleLeft_ starts to fall.
  if (sparkleLeft_ <= 0) {
    sparkleTimer_ = 0.3f + 1.1f * FXU();
    sparkleDuration_ = sparkleLeft_ = 0.8f + 0.1f * FXU();
    sparkleRotation_ = kFXTwoPi * FXU();
    const float spin = 1 + FXU();
    sparkleSpin_ = (Random15() & 1) ? spin : -spin;
    const float x = 56 * FXU() - 28 + 10;
    const float side = (Random15() & 1) ? -10.0f : 10.0f;
    if (kind_ == 3) sparklePos_ = Vector3{x, side - 20, 2 * FXU() + 28};
    else sparklePos_ = Vector3{x, side + 0.3f * FXU() - 0.15f - 20, 2 * FXU() + 36};
    return;
  }
  sparkleLeft_ -= dt;
  if (sparkleLeft_ <= 0) {
    for (int i = 8; i < 12; ++i) glow_.Kill(i);
    return;
  }
  // m runs from 0 to 1, so the coloured layers grow while they fade: at m = 0.5 the transparency
  // is 16 + 119 = 135.
  const float m = 1 - sparkleLeft_ / sparkleDuration_;
  const int tt = 16 + static_cast<int>(239 * m);
  sparkleRotation_ += sparkleSpin_ * dt;
  const Vector3 P = sparklePos_ * scale_;
  const unsigned color = KindColor();
  glow_.Place(8, P, 25 * scale_, Tinted(0xFFFFFF, tt), 1);
  glow_.Place(9, P, 48 * m * scale_, Tinted(color, tt), 1);
  glow_.Place(10, P, 112 * m * scale_, Tinted(color, std::min(tt + 16, 255)), 2);
  glow_.Place(11, P, 160 * m * scale_, Tinted(color, std::min(tt + 32, 255)), 10, sparkleRotation_);
}

void EmbeddedFXTreasure::Rays() {
  // The trail is rebuilt from nothing each frame, as eight pairs of points.
  trail_.Clear();
  Vector3 T, E;
  NodeTransform(owner_->GetModel(), rootIndex_, T, E);
  const unsigned color = KindColor();
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 2; ++b) {
      const Vector3 D = Turned(Vector3{32.0f * b - 16, 4 * FXU() - 16, 20.0f * (a - 2) + 10}, E) * scale_;
      trail_.AddPointFull(T + D, 85 * scale_, Tinted(color, 214 + Random15() % 8));
      // Scaling D by 1.9 spreads the ray outward, the lift goes straight up whatever the model's
      // turn, and 255 makes the top end clear.
      trail_.AddPointFull(T + D * 1.9f + Vector3{0, scale_ * (185 + 40 * FXU()), 0}, 105 * scale_, Tinted(color, 255));
    }
}
