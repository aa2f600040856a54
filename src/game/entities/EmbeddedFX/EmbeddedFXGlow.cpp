#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"

#include "game/engine3d/model/Modelo.h"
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
  if (!HasEffectModel(model_, "EmbeddedFXGlow") || !glow_.Bind(model_, nodeName, "EmbeddedFXGlow", &nodeIndex_))
    return false;
  boundModel_ = model_->Model;
  return true;
}

bool EmbeddedFXGlow::Showing() {
  if (glow_.IsAttached()) {
    shown_ = boundModel_->IsSeenPlain();
  } else {
    if (!model_->HasModel()) return false;
    shown_ = model_->IsVisiblePlain();
  }
  return shown_;
}

// The flicker draws all its random values before the first particle is
// placed: across a particle call the generator's state would go through
// memory for each draw.
void EmbeddedFXGlow::Update(float) {
  if (!Showing()) return;
  const bool four = glow_.Count() >= 4;
  const int tt0 = 160 + Random15() % 16;
  const int tt1 = 230 + Random15() % 8;
  const int tt2 = four ? 225 + Random15() % 8 : 0;
  const int tt3 = four ? 230 + Random15() % 8 : 0;
  glow_.Place(0, 0, 0, 0, 160 * scale_, Tinted(color_, tt0), 5);
  glow_.Place(1, 0, 0, 0, 55 * scale_, Tinted(color_, tt1), 2);
  if (!four) return;
  glow_.Place(2, -25, 0, 0, 55 * scale_, Tinted(color_, tt2), 2);
  glow_.Place(3, 25, 0, 0, 55 * scale_, Tinted(color_, tt3), 2);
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
  const int tt0 = 42 + Random15() % 8;
  const int tt1 = 132 + Random15() % 32;
  const float turn = kFXTwoPi * FXU();
  glow_.SetAlpha(0.8f * e + 0.2f);
  glow_.Place(0, 0, 0, 0, (2150 + 250 * e) * scale_, Tinted(color_, tt0), 2);
  glow_.Place(1, 0, 0, 0, (2100 + 250 * e) * scale_, Tinted(color_, tt1), 1, turn);
}
