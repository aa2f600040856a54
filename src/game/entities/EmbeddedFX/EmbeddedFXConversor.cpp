/*
 * Draws a blue glow on a converter's controls that breathes while the model is visible. Attach
 * binds the particles, and Update then places ten of them: one wide glow in the middle and nine
 * small ones on a shell of radius 26 around it.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <cmath>

bool EmbeddedFXConversor::Start() {
  phase_ = 0;
  return true;
}

void EmbeddedFXConversor::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
}

bool EmbeddedFXConversor::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXConversor";
  return HasEffectModel(model, who) && glow_.Bind(model, "DOB_Conversor-Mandos_Glow", who, &glowIndex_);
}

void EmbeddedFXConversor::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  shown_ = model->IsVisiblePlain();
  if (!shown_) return;
  // At 3 radians a second, the absolute cosine repeats every pi / 3, about 1.05 s.
  phase_ += 3 * dt;
  const float c = std::fabs(std::cos(phase_));
  glow_.Place(0, 0, 0, 0, 180, Tinted(0x2337FF, 80 + Random15() % 24 + static_cast<int>(60 * c)), 5);
  static constexpr float kThirds[3] = {0, 2.0943952f, 4.1887903f};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      glow_.Place(1 + 3 * a + b, Turned(Vector3{0, 1, 0}, Vector3{kThirds[a], 0, kThirds[b]}) * 26, 70 + 10 * c,
                  Tinted(0x1840FF, 140 + Random15() % 12 + static_cast<int>(80 * c)), 2);
}
