/*
 * Draws a boss's shield as a flickering shell of particles and a set of spinning trails around an
 * object. Scripts choose its mode by entity name and report hits on the entity "BossShield"; modes
 * 1 and 2 show it, any other hides it. Update turns the hit flash and the regeneration level into
 * one strength that drives both particles and rings. The level is read from the HUD after drawing,
 * so it takes effect on the next update.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMissionObjects.h"
#include "game/entities/EmbeddedFX/EmbeddedFXScriptArgs.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/HudAccess.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Rings and odd particles follow a change of radius on the next update, even particles only when
// they are reborn. Scale is applied at birth alone. Aspect flattens the shell: at 600 and 0.5 it
// reaches 300 up and down.
GVarFloat gvFXBossShieldRadius("FXBossShieldRadius", 0, 600.0f, "");
GVarFloat gvFXBossShieldScale("FXBossShieldScale", 0, 1.5f, "");
GVarFloat gvFXBossShieldAspect("FXBossShieldAspect", 0, 0.5f, "");

bool EmbeddedFXBossShield::Start() {
  // A negative phase marks a particle as not yet born, so the first visible update gives it a
  // place, speed, size and colour.
  std::fill(phase_, phase_ + kParticles, -1.0f);
  std::fill(speed_, speed_ + kParticles, 0.0f);
  ringAngle_[0] = ringAngle_[1] = 0;
  for (CEngTrails& ring : rings_) {
    ring.SetSegments(31);
    ring.SetSmooth(false);
    ring.SetTexture(11);
  }
  mode_ = 0;
  flash_ = 0;
  return true;
}

void EmbeddedFXBossShield::Stop() {
  for (CEngTrails& ring : rings_) ring.Reset();
}

bool EmbeddedFXBossShield::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  return HasEffectModel(model, "EmbeddedFXBossShield") && particles_.Bind(model, "Dummy01", "EmbeddedFXBossShield");
}

// Mode 1 is mostly blue, the other visible mode mostly green; the random parts make every call a
// slightly different shade.
unsigned EmbeddedFXBossShield::ModeColor() const {
  const int red = 0x40 + Random15() % 16;
  if (mode_ == 1) {
    const int green = 0x40 + Random15() % 16;
    return ColorWord(0, red, green, 0xA4 + Random15() % 32);
  }
  const int green = 0x9A + Random15() % 32;
  return ColorWord(0, red, green, 0x40 + Random15() % 16);
}

void EmbeddedFXBossShield::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  // The rings are reset only while the model is still enabled, that is, once on going dark. The
  // flash does not fade while the shield is hidden.
  if (mode_ != 1 && mode_ != 2) {
    if (model->IsEnabled())
      for (CEngTrails& ring : rings_) ring.Reset();
    model->Disable();
    return;
  }
  model->Enable();
  particles_.SetAlpha((1 + FXU()) / 2);
  float posFactor = 1, sizeFactor = 1;
  const float d = flash_;
  if (d > 0) {
    // Both factors return to 1 as the flash runs out. At d = 1 the shell is pushed out 1.4 times
    // and sprites are doubled; at d = 0.5 the factors are 1.15 and 1.5.
    posFactor = 1 + 0.4f * (2 - d) * d * d;
    sizeFactor = 1 + (3 - 2 * d) * d * d;
  }
  // The regeneration level counts twice, as the shield has always shown it.
  const float strength = (d > 1 ? 1.0f : d + regeneration_) + regeneration_;
  UpdateParticles(dt, strength, posFactor, sizeFactor);
  UpdateRings(dt, strength, posFactor, model);
  ReadRegeneration();
  // A flash of 1 is gone in a quarter of a second.
  flash_ = std::max(0.0f, flash_ - 4 * dt);
}

void EmbeddedFXBossShield::UpdateParticles(float dt, float strength, float posFactor, float sizeFactor) {
  const float radius = gvFXBossShieldRadius, aspect = gvFXBossShieldAspect;
  for (int i = 0; i < kParticles; ++i) {
    phase_[i] += speed_[i] * dt;
    const bool odd = i & 1;
    // Odd particles jump to a new place on every update, even ones keep theirs for a whole life.
    // This must run before the phase is set back to 0, or a reborn even particle would stay where
    // it was.
    if (phase_[i] < 0 || phase_[i] >= 1 || odd) {
      RandomDirection(position_[i]);
      position_[i].Scale(position_[i], radius);
      position_[i].y *= aspect;
    }
    if (phase_[i] < 0 || phase_[i] >= 1) {
      phase_[i] = 0;
      // The phase runs from 0 to 1, so these speeds give lives of about 0.11 to 0.41 s.
      speed_[i] = 2.45f + 6.35f * FXU();
      size_[i] = (155 + 65 * FXU()) * gvFXBossShieldScale;
      color_[i] = ModeColor();
    }
    const float p = phase_[i];
    // Bright at birth, gone by a tenth of the life, dark until half, then rising again: 0.05 and
    // 0.75 both give 0.5. Particles in the dark stretch are killed below rather than drawn.
    const float fade = p < 0.1f ? 1 - 10 * p : p <= 0.5f ? 0.0f : 2 * (p - 0.5f);
    const int k = static_cast<int>(std::min(1.0f, fade * strength * (0.8f + 0.4f * FXU())) * 255);
    const int tt = 255 - k;
    if (tt >= 255) {
      particles_.Kill(i);
      continue;
    }
    const Vector3 at = Vector3().Scale(position_[i], posFactor);
    const float size = size_[i] * sizeFactor;
    if (!odd) particles_.Place(i, at, 0.6f * size, Tinted(color_[i], tt), 5);
    else particles_.Place(i, at, (1.35f + 0.1f * FXU()) * size, Tinted(color_[i], tt), 43, kFXTwoPi * FXU());
  }
}

// Each ring is half a turn of a flattened circle, built in the model's space and then turned and
// moved with it. Odd rings start on the opposite side and spin at 20 radians a second against 14.
void EmbeddedFXBossShield::UpdateRings(float dt, float strength, float posFactor, CEngModel* model) {
  ringAngle_[0] += 14 * dt;
  ringAngle_[1] += 20 * dt;
  Vector3 pos, ang;
  model->GetPos(pos);
  model->GetAngles(ang);
  const float radius = 1.8f * gvFXBossShieldRadius * posFactor, aspect = gvFXBossShieldAspect;
  for (int j = 0; j < kRings; ++j) {
    const unsigned color = ModeColor();
    const float g = std::min(1.0f, strength * (0.8f + 0.4f * FXU()));
    CEngTrails& ring = rings_[j];
    ring.Clear();
    // Later rings are less transparent: ring 0 gets 232, ring 8 would get 116.
    ring.SetTransparency((16 - j) * 232 / 16);
    const int n = ring.GetSegments();
    const float spin = ringAngle_[j & 1] + 0.055f * j + ((j & 1) ? 3.1415927f : 0.0f);
    for (int p = 0; p < n; ++p) {
      const float x = n > 1 ? -1 + 2.0f * p / (n - 1) : 0;
      const float a = spin + x * 1.5707964f;
      const Vector3 local{radius * std::cos(a), radius * aspect * std::sin(a) * 0.5f, radius * std::sin(a)};
      // The middle of the arc is the brightest and the tips fade out: at g = 1 the transparency is
      // 1 to 64 in the middle and 192 to 255 at the ends.
      const int tt = 255 - static_cast<int>((Random15() % 64 + static_cast<int>(191 * (1 - std::fabs(x)))) * g);
      ring.AddPointFull(Vector3().Add(pos, Turned(local, ang)), 125, Tinted(color, std::clamp(tt, 0, 255)));
    }
  }
}

// Without a car named "Boss", or when the bar gives no number, the last level is kept.
void EmbeddedFXBossShield::ReadRegeneration() {
  Entity* boss = g_World->FindEntity("Boss");
  if (!boss || std::strcmp(boss->GetName(), "Boss") != 0 || !boss->IsType("Car")) return;
  double value = 0;
  if (HudItemNumber("RegenerationBar", "Value", &value, false)) regeneration_ = static_cast<float>(value);
}

bool BossShieldSet(const char* entity, int mode) {
  auto* fx = ScriptEffectOf<EmbeddedFXBossShield>(entity, "FXBossShieldSet");
  if (fx) fx->SetMode(mode);
  return fx != nullptr;
}

bool BossShieldDamage() {
  auto* fx = ScriptEffectOf<EmbeddedFXBossShield>("BossShield", "FXBossOnDamage");
  if (fx) fx->Damage();
  return fx != nullptr;
}

namespace {

// (entity name, mode)
void FXBossShieldSetNative(cAbstractFile* params) {
  char name[weapon_callbacks::kNameSize];
  int mode = 0;
  // The reads run left to right and stop at the first failure, so the name must come before the
  // mode.
  if (!params || !weapon_callbacks::TryReadName(params, name) || !weapon_callbacks::TryReadInt(params, mode)) {
    LogError("ERROR : FXBossShieldSet: the parameters are not (name, mode); call ignored\n");
    return;
  }
  BossShieldSet(name, mode);
}

void FXBossOnDamageNative(cAbstractFile*) { BossShieldDamage(); }

NativeCallback g_bossShieldCallbacks[] = {{"FXBossShieldSet", FXBossShieldSetNative},
                                          {"FXBossOnDamage", FXBossOnDamageNative}};

} // namespace
