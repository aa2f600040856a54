/*
 * Places glow particles on a chosen node in two styles: a flickering core with up to three sparks,
 * and a large pulsing pick-up glow. Attach caches the bound model, the number of usable particles
 * and their sprites, so that the updates need not look them up again. Both updates share the
 * visibility test and the cached count.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"

#include "game/engine3d/model/Modelo.h"
#include "game/entities/Obj.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdlib>

bool EmbeddedFXGlow::Start() {
  scale_ = 1.0f;
  return true;
}

void EmbeddedFXGlow::Stop() {
  nodeIndex_ = -1;
  fits_ = 0;
  glow_.Unbind();
}

bool EmbeddedFXGlow::Attach(Obj* owner, const char* nodeName) {
  owner_ = owner;
  model_ = owner->GetModel();
  scale_ = 1.0f;
  if (!HasEffectModel(model_, "EmbeddedFXGlow") || !glow_.Bind(model_, nodeName, "EmbeddedFXGlow", &nodeIndex_))
    return false;
  boundModel_ = model_->Model;
  // The count is capped at kPlaced and may be smaller, so it is passed along with every placement.
  fits_ = std::min(glow_.Count(), kPlaced);
  for (int sprite = 0; sprite < kSprites; ++sprite)
    sprites_[sprite] = static_cast<unsigned char>(glow_.FittingSprite(sprite));
  return true;
}

bool EmbeddedFXGlow::Showing() const {
  // While the glow is attached the cached model is asked directly; otherwise the owner's model
  // must first be shown to exist.
  if (glow_.IsAttached()) return boundModel_->IsSeenPlain();
  return model_->HasModel() && model_->IsVisiblePlain();
}

// The flicker draws all its random values and works out its colours and
// sizes before the first particle is placed: across a particle call the
// generator's state and the glow's fields would go through memory again.
void EmbeddedFXGlow::Update(float) {
  if (!Showing()) return;
  const int fits = fits_;
  // The two side sparks come as a pair: with three fitting particles neither is drawn, and no
  // random values are spent on them.
  const bool four = fits >= 4;
  const unsigned c0 = Tinted(color_, 160 + Random15() % 16);
  const unsigned c1 = Tinted(color_, 230 + Random15() % 8);
  const unsigned c2 = four ? Tinted(color_, 225 + Random15() % 8) : 0;
  const unsigned c3 = four ? Tinted(color_, 230 + Random15() % 8) : 0;
  const float core = 160 * scale_, spark = 55 * scale_;
  Place(fits, 0, 0, core, c0, 5);
  Place(fits, 1, 0, spark, c1, 2);
  if (!four) return;
  Place(fits, 2, -25, spark, c2, 2);
  Place(fits, 3, 25, spark, c3, 2);
}

bool EmbeddedFXPickUpGlow::Start() {
  EmbeddedFXGlow::Start();
  // A random starting phase keeps pick-ups that share the world clock from pulsing in step.
  phase_ = Random15() % 512;
  return true;
}

void EmbeddedFXPickUpGlow::Update(float) {
  if (!Showing()) return;
  const int k = static_cast<int>(650 * g_World->Clock().GetTime());
  const int d = (phase_ + k) % 511;
  // A triangle wave: d = 0 gives 1, 255 gives 0 and 510 gives 1 again, about every 0.79 s. At d =
  // 102, e is 0.6, so the alpha is 0.68 and the first size 2300 before scaling.
  const float e = static_cast<float>(std::abs(d - 255)) / 255.0f;
  const int tt0 = 42 + Random15() % 8;
  const int tt1 = 132 + Random15() % 32;
  const float turn = kFXTwoPi * FXU();
  glow_.SetAlpha(0.8f * e + 0.2f);
  Place(fits_, 0, 0, (2150 + 250 * e) * scale_, Tinted(color_, tt0), 2);
  Place(fits_, 1, 0, (2100 + 250 * e) * scale_, Tinted(color_, tt1), 1, turn);
}
