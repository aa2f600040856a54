/*
 * Lights a flag in its team's colours, with three steady glows around the foot and a pulse at top
 * and foot. SetColor picks the colours and scale that Update reads; until it has matched a name,
 * both colours are 0.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXFlag.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <algorithm>

void EmbeddedFXFlag::Stop() {
  nodeIndex_ = -1;
  particles_.Unbind();
}

bool EmbeddedFXFlag::Attach(Obj* owner) {
  owner_ = owner;
  const char* who = "EmbeddedFXFlag";
  return HasEffectModel(owner->GetModel(), who) &&
         particles_.Bind(owner->GetModel(), "DOB_FlapCTF_Glow", who, &nodeIndex_);
}

void EmbeddedFXFlag::SetColor(const char* name) {
  scale_ = 1.0f;
  struct Team {
    const char* name;
    unsigned first, second;
    float scale;
  };
  static constexpr Team kTeams[] = {{"YellowS", 0xFFFF40, 0xFFFF08, 0.37f},
                                    {"Yellow", 0xFFFF40, 0xFFFF08, 1.0f},
                                    {"Green", 0x40FF40, 0x20FF20, 1.0f},
                                    {"Red", 0xFF4040, 0xFF2020, 1.0f}};
  for (const Team& team : kTeams) {
    if (!EffectNameIs(name, team.name)) continue;
    first_ = team.first;
    second_ = team.second;
    scale_ = team.scale;
    return;
  }
}

void EmbeddedFXFlag::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  shown_ = model->IsVisible();
  if (!shown_) return;
  Vector3 pos;
  model->GetPos(pos);
  // Pulses grow with camera distance so that they stay noticeable from afar: 26000 units give 4,
  // anything under 14950 gives 2.3, and 8.5 is the cap before scaling.
  const float s = std::min(std::max(Vector3().Sub(pos, ViewCameraPos()).Length() / 6500, 2.3f), 8.5f) * scale_;
  // The exact comparison holds because scale_ is copied from the same 0.37f in the table; both
  // must change together.
  const float h = scale_ == 0.37f ? -160.0f : -180.0f;
  const Vector3 foot{-130 * scale_, h * scale_, 60 * scale_};
  for (int j = 0; j < 3; ++j) {
    const Vector3 p = Turned(foot, Vector3{0, j * 2.0943952f, 0});
    particles_.Place(2 * j, p, 180 * scale_, Tinted(first_, 0x20), 2);
    particles_.Place(2 * j + 1, p, (720 + 25 * FXU()) * scale_, Tinted(second_, 0x80), 5);
  }
  phase_ += dt;
  if (phase_ > 0.5f) phase_ = 0;
  float t = 0;
  // Outside the first 0.2 s of the cycle the pulse particles 6 to 9 keep their last placement.
  if (!FXInRange(phase_, 0, 0.2f, &t)) return;
  const float u = 1 - t;
  // A smooth step from 0 to 255 as the pulse ages: t = 0.5 gives u = 0.5, the curve gives 0.5, and
  // a is 128.
  const int a = 255 - static_cast<int>(u * u * (3 - 2 * u) * 255);
  for (int k = 0; k < 2; ++k) {
    const Vector3 at{0, (k == 0 ? 1335.0f : h) * scale_, 0};
    particles_.Place(6 + 2 * k, at, (1 - t / 2) * s * 150, Tinted(first_, std::min(a + 8, 255)), 2);
    particles_.Place(7 + 2 * k, at, (1 - t / 2) * s * 850, Tinted(second_, std::min(a + 16, 255)), 5);
  }
}
