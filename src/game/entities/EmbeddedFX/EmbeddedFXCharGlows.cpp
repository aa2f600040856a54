/*
 * Lights characters' glows, some by the way the model stands to the camera and one by a clock. The
 * camera glow's Update works out a factor from the positions and heading, and passes it, rescaled,
 * to the Light of the kind, which places three layered sprites. The bank master adds a row of
 * glows that stay as attached. The maintenance light ignores the camera and flashes once per
 * cycle.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXCharGlows.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/WithLife.h"

#include <cmath>

namespace {

constexpr float kGlowPi = 3.1415927f;
constexpr unsigned kMaintenanceM1[9] = {0x10FFC480, 0x20FFC464, 0x30FFBA5A, 0x5CFFAA46, 0x80FFA032,
                                        0xA4FF9626, 0xC4FF8C12, 0xFFFF8700, 0xFFFF8000};
constexpr unsigned kMaintenanceM2[9] = {0x30FF8000, 0x40FF8000, 0x4BFF8000, 0x5CFF8000, 0x80FF8000,
                                        0xA4FF8000, 0xC4FF8000, 0xFFFF8000, 0xFFFF8000};

// A pale green of transparency t and level g.
unsigned PaleGreen(int t, int g) { return static_cast<unsigned>(t & 0xFF) << 24 | (g & 0xFF) << 16 | 0xFF00 | (g & 0xFF); }

} // namespace

// Product of a height fade, which reaches 0 at 1400 units, and a squared heading fade. With 700
// units of height and a quarter turn between the model's yaw and the line from camera to model, it
// is 0.5 * 0.25 = 0.125.
float CameraGlowFactor(const Vector3& P, const Vector3& A, const Vector3& C) {
  Vector3 d;
  d.Sub(P, C);
  // A camera exactly at the model gives no direction to normalise.
  if (d.LengthSq() > 0) d.Normalize(d);
  const float delta = std::fabs(WrapAngle(A.y) - WrapAngle(DirToAngles(d).y));
  const float h = std::fabs(P.y - C.y);
  const float f = h > 1400 ? 0.0f : 1 - h / 1400;
  // Two headings on either side of the wrap differ by almost 2 pi though they nearly agree; turn
  // is then close to -1, and squaring brings it back to 1.
  const float turn = (kGlowPi - delta) / kGlowPi;
  return f * turn * turn;
}

void EmbeddedFXCameraGlow::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
}

bool EmbeddedFXCameraGlow::Attach(WithLife* owner) {
  owner_ = owner;
  const char* who = "EmbeddedFXCameraGlow";
  return HasEffectModel(owner->GetModel(), who) && glow_.Bind(owner->GetModel(), "DF_Glow", who, &glowIndex_);
}

void EmbeddedFXCameraGlow::Update(float) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel() || !model->IsVisible()) return;
  Vector3 P, A;
  model->GetPos(P);
  model->GetAngles(A);
  const float k = CameraGlowFactor(P, A, ViewCameraPos());
  if (k > 0.3f && k < 1.1f) {
    glowOn_ = true;
    // Maps the lit range to a strength that starts from 0: a factor of 0.8 gives 0.7, and 1 gives
    // 0.98.
    Light((k - 0.3f) * 1.4f);
  } else if (glowOn_) {
    glowOn_ = false;
    // The glowOn_ flag makes this run once, when the factor leaves the range.
    for (int i = 0; i < 3; ++i) glow_.Kill(i);
  }
  Seen();
}

// Growing q makes each layer larger and less transparent. At q = 0.5 the first has size 27.5,
// transparency 82 and level 104.
void EmbeddedFXBankDirector::Light(float q) {
  glow_.Place(0, 0, 2, 5 * q, 20 + 15 * q, PaleGreen(128 - static_cast<int>(92 * q), 96 + static_cast<int>(16 * q)), 1);
  glow_.Place(1, 0, 5, 15 * q, 40 + 105 * q, PaleGreen(255 - static_cast<int>(164 * q), 32 + static_cast<int>(16 * q)),
              2);
  glow_.Place(2, 0, 2, 5 * q, 30 + 160 * q, PaleGreen(255 - static_cast<int>(128 * q), 16 + static_cast<int>(16 * q)),
              5);
}

void EmbeddedFXBankMaster::Stop() {
  EmbeddedFXCameraGlow::Stop();
  bastonIndex_ = -1;
  baston_.Unbind();
}

bool EmbeddedFXBankMaster::Attach(WithLife* owner) {
  if (!EmbeddedFXCameraGlow::Attach(owner) ||
      !baston_.Bind(owner->GetModel(), "DF_Glow_Baston", "EmbeddedFXBankMaster", &bastonIndex_))
    return false;
  // Sixteen glows 8 units apart, from y = -74 to 46. Update does not touch them, so they are
  // placed once here.
  for (int i = 0; i < 16; ++i) baston_.Place(i, 0, 8.0f * i - 74, 0, 65, 0xE1F7D255, 2);
  return true;
}

void EmbeddedFXBankMaster::Light(float q) {
  glow_.Place(0, 0, 2, 4 * q, 20 + 15 * q, PaleGreen(128 - static_cast<int>(92 * q), 128 + static_cast<int>(16 * q)),
              1);
  glow_.Place(1, 0, 5, 8 * q, 30 + 65 * q, PaleGreen(255 - static_cast<int>(164 * q), 42 + static_cast<int>(16 * q)),
              2);
  // Up to 5 q of random size makes the widest layer flicker.
  glow_.Place(2, 0, 2, 5 * q, 30 + q * (155 + 5 * FXU()),
              PaleGreen(255 - static_cast<int>(128 * q), 8 + static_cast<int>(8 * q)), 5);
}

bool EmbeddedFXMaintenance::Attach(WithLife* owner) {
  owner_ = owner;
  const char* who = "EmbeddedFXMaintenance";
  return HasEffectModel(owner->GetModel(), who) && light_.Bind(owner->GetModel(), "DF_Light", who);
}

void EmbeddedFXMaintenance::Update(float dt) {
  phase_ += dt;
  if (phase_ > 1.2f) phase_ = 0;
  // Fires on the update in which the clock passes 0.2 s, so once in a cycle of about 1.2 s and not
  // on every update after it.
  if (prevPhase_ < 0.2f && phase_ > 0.2f) {
    struct Flash {
      float sizeIni, sizeEnd, life;
      int sprite;
      bool turned;
      const unsigned* ramp;
      float stagger;
    };
    static constexpr Flash kFlashes[4] = {{15, 55, 0.22f, 1, false, kMaintenanceM1, 0},
                                          {25, 85, 0.22f, 2, false, kMaintenanceM1, 0},
                                          {45, 450, 0.2f, 6, true, kMaintenanceM1, 0},
                                          {75, 550, 0.2f, 5, true, kMaintenanceM2, 0.01f}};
    // All four flashes go through the same system, so its settings are written afresh before each
    // emission; the two large ones also get a random turn.
    for (const Flash& f : kFlashes) {
      light_.StillEmission();
      light_.SizeIni = f.sizeIni;
      light_.SizeEnd = f.sizeEnd;
      light_.SizeLife = 0.2f;
      light_.LifeTime = f.life;
      light_.SpriteIni = light_.SpriteEnd = static_cast<unsigned char>(f.sprite);
      light_.RotIni = light_.RotEnd = f.turned ? kFXTwoPi * FXU() : 0.0f;
      light_.RotVar = 0;
      light_.EmitRamped(f.ramp, false, f.stagger);
    }
  }
  // Kept until last, since the crossing test above needs the previous update's value.
  prevPhase_ = phase_;
}
