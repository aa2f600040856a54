#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"

#include "game/entities/Obj.h"
#include "game/world/World.h"

#include <cstdlib>

bool EmbeddedFXGlow::Start() {
  scale_ = 1.0f;
  return true;
}

void EmbeddedFXGlow::Stop() {
  nodeIndex_ = -1;
  glow_.Unbind();
}

bool EmbeddedFXGlow::Attach(Obj* owner, const char* nodeName) {
  owner_ = owner;
  model_ = owner->GetModel();
  scale_ = 1.0f;
  return HasEffectModel(model_, "EmbeddedFXGlow") && glow_.Bind(model_, nodeName, "EmbeddedFXGlow", &nodeIndex_);
}

bool EmbeddedFXGlow::Showing() {
  if (!model_->HasModel()) return false;
  shown_ = model_->IsVisiblePlain();
  return shown_;
}

void EmbeddedFXGlow::Update(float) {
  if (!Showing()) return;
  glow_.Place(0, 0, 0, 0, 160 * scale_, Tinted(color_, 160 + Random15() % 16), 5);
  glow_.Place(1, 0, 0, 0, 55 * scale_, Tinted(color_, 230 + Random15() % 8), 2);
  if (glow_.Count() < 4) return;
  glow_.Place(2, -25, 0, 0, 55 * scale_, Tinted(color_, 225 + Random15() % 8), 2);
  glow_.Place(3, 25, 0, 0, 55 * scale_, Tinted(color_, 230 + Random15() % 8), 2);
}

bool EmbeddedFXPickUpGlow::Start() {
  EmbeddedFXGlow::Start();
  phase_ = Random15() % 512;
  return true;
}

void EmbeddedFXPickUpGlow::Update(float) {
  if (!Showing()) return;
  const int k = static_cast<int>(650 * g_World->Clock().GetTime());
  const int d = (phase_ + k) % 511;
  const float e = static_cast<float>(std::abs(d - 255)) / 255.0f;
  glow_.SetAlpha(0.8f * e + 0.2f);
  glow_.Place(0, 0, 0, 0, (2150 + 250 * e) * scale_, Tinted(color_, 42 + Random15() % 8), 2);
  glow_.Place(1, 0, 0, 0, (2100 + 250 * e) * scale_, Tinted(color_, 132 + Random15() % 32), 1, kFXTwoPi * FXU());
}
