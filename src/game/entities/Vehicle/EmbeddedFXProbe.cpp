/*
 * Animates the probe ship's light clusters and transmission beam, and chooses which second effect
 * a ship model gets. MakeShipSecond builds the effect by model name and starts it, which binds the
 * particle systems to nodes of the ship's model. After that PostTransform drives everything: it
 * advances the blink and transmission timers, then rebuilds the beam around the model's current
 * position. It needs the owner's camDistance to be up to date, since the blinking lights are
 * scaled by it.
 */
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/EmbeddedFXInstall.h"
#include "game/entities/Vehicle/EmbeddedFXShipSecond.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <cmath>

GVarFloat gvFXVehicleProbeLight_DistGrow("FXVehicleProbeLight_DistGrow", 0, 4000.0f,
                                         "Vehicle Police Siren FX Distance for Grow");
GVarFloat gvFXVehicleProbeLight_SizeMin("FXVehicleProbeLight_SizeMin", 0, 2.0f,
                                        "Vehicle Police Siren FX Min Size (Mult)");
GVarFloat gvFXVehicleProbeLight_SizeMax("FXVehicleProbeLight_SizeMax", 0, 8.0f,
                                        "Vehicle Police Siren FX Max Size (Mult)");

namespace {

constexpr unsigned kProbeTransmission[9] = {0x04FF4010, 0x10FF300C, 0x20FF2008, 0x40FF1806, 0x5CFF1004,
                                            0x80FF0802, 0xC4FF0000, 0xFFFF0000, 0xFFFF0000};
// A third of a turn in radians, which spaces the three transmission directions evenly around the
// ship's y axis.
constexpr float kProbeThird = 2.0943952f;

// Recolours the first `count` authored particles where they stand.
void RecolourProbeLight(FXParticles& light, int count, float size, int redBase, int redSpread, int spread) {
  // The spreads are divisors and must be above 0. Start's values keep red within a byte: 220 + 29
  // and 230 + 19 both peak at 249.
  for (int i = 0; i < count; ++i) {
    Vector3 at{0, 0, 0};
    light.GetParticle(i, &at, nullptr, nullptr, nullptr, nullptr);
    const int red = redBase + Random15() % redSpread;
    const int blue = Random15() % spread;
    const int green = Random15() % spread;
    light.Place(i, at, size, ColorWord(0x08, red, green, blue), 2);
  }
}

} // namespace

EmbeddedFXProbe::EmbeddedFXProbe(EmbeddedFXVehicle* owner) : owner_(owner) {
  beam_.SetSegments(20);
  beam_.SetDrawMode(3);
  beam_.SetTexture(15);
}

bool EmbeddedFXProbe::Start() {
  CEngModel* model = owner_->GetOwner() ? owner_->GetOwner()->GetModel() : nullptr;
  const char* who = "EmbeddedFXProbe";
  // Binding stops at the first missing node, and MakeShipSecond then discards the effect.
  if (!HasEffectModel(model, who) || !trans_.Bind(model, "DF_Sonda_Transmision", who, &transIndex_)) return false;
  static constexpr const char* kLights[4] = {"DF_Sonda_Glows_A", "DF_Sonda_Glows_B", "DF_Sonda_Glows_C",
                                             "DF_Sonda_Glows_D"};
  for (int i = 0; i < 4; ++i)
    if (!lights_[i].Bind(model, kLights[i], who)) return false;
  // The counts leave the slots after them to Blink. Cluster 0 recolours particles 0 to 4 and
  // blinks in 5 and 6; cluster 3 recolours 0 to 3 and blinks in 4 and 5.
  RecolourProbeLight(lights_[0], 5, 125, 220, 30, 10);
  RecolourProbeLight(lights_[3], 4, 125, 220, 30, 10);
  RecolourProbeLight(lights_[1], 4, 150, 230, 20, 20);
  RecolourProbeLight(lights_[2], 5, 150, 230, 20, 20);
  return true;
}

// Enabling needs no work, because PostTransform refills the beam on the next frame that the model
// is visible.
void EmbeddedFXProbe::Enable(bool active) {
  if (!active) beam_.Reset();
}

void EmbeddedFXProbe::Blink(FXParticles& light, int at, int first, float k, float scale) {
  const float q = 1 - k;
  // An eased ramp from 0 to 255 as k goes from 0 to 1; k = 0.5 gives 128. The offsets of 8 and 16
  // below could pass 255, hence the caps.
  const int u = 255 - static_cast<int>(255 * q * q * (3 - 2 * q));
  Vector3 p{0, 0, 0};
  // Both sprites are put where the authored particle `at` stands, so that index must exist in the
  // cluster.
  light.GetParticle(at, &p, nullptr, nullptr, nullptr, nullptr);
  light.Place(first, p, (1 - k / 2) * scale * 250, Tinted(0xFF8080, std::min(255, u + 8)), 2);
  light.Place(first + 1, p, (1 - k / 2) * scale * 950, Tinted(0xFF0000, std::min(255, u + 16)), 5);
}

void EmbeddedFXProbe::PostTransform() {
  CEngModel* model = owner_->GetOwner() ? owner_->GetOwner()->GetModel() : nullptr;
  if (!model || !model->HasModel()) return;
  if (!model->IsVisible()) {
    // The beam is reset only on the change from shown to hidden. While hidden the timers stand
    // still, so the blinking resumes where it stopped.
    if (shown_) beam_.Reset();
    shown_ = false;
    return;
  }
  shown_ = true;
  const float dt = FXFrameTime();
  blinkTime_ += dt;
  if (blinkTime_ > 1.8f) blinkTime_ = 0;
  // Distance scale held between the minimum and maximum. With the defaults, a camera at 12000
  // gives 3, one nearer than 8000 gives 2 and one beyond 32000 gives 8.
  const float e = std::min(std::max(owner_->camDistance / gvFXVehicleProbeLight_DistGrow,
                                    gvFXVehicleProbeLight_SizeMin.value),
                           gvFXVehicleProbeLight_SizeMax.value);
  float k = 0;
  // In the 1.8 second cycle cluster 0 blinks first and cluster 3 starts at 0.6; from 1.0 on
  // neither does.
  if (FXInRange(blinkTime_, 0, 0.4f, &k)) Blink(lights_[0], 1, 5, k, e);
  if (FXInRange(blinkTime_, 0.6f, 1.0f, &k)) Blink(lights_[3], 3, 4, k, e);
  transTime_ += dt;
  if (transTime_ > 1) {
    transTime_ = 0;
    Transmit();
  }
  Beams(model);
}

void EmbeddedFXProbe::Transmit() {
  // With no birth rate, the particles come from the EmitStaggered calls below, three per direction
  // at offsets 0, 1/3 and 2/3.
  trans_.BirthRate = 0;
  for (int j = 0; j < 3; ++j) {
    trans_.InitPosMin = trans_.InitPosMax = Turned(Vector3{0, -130, 850}, Vector3{0, j * kProbeThird, 0});
    for (int i = 0; i < 3; ++i) {
      trans_.SizeIni = 100;
      trans_.SizeEnd = 450;
      trans_.RotIni = trans_.RotEnd = trans_.RotVar = 0;
      trans_.LifeTime = 0.3f;
      trans_.SizeLife = 0.2f;
      trans_.SpriteIni = trans_.SpriteEnd = 2;
      trans_.ApplyParams();
      trans_.SetColorRampTable(kProbeTransmission);
      trans_.SetColorRamp(true);
      trans_.EmitStaggered(1, false, i / 3.0f);
    }
  }
}

void EmbeddedFXProbe::Beams(CEngModel* model) {
  Vector3 pos, ang;
  model->GetPos(pos);
  model->GetAngles(ang);
  const float spin = 0.2f * kFXTwoPi * ChannelAnimTime(model, 0);
  Vector3 base;
  // The beam's centre lies 850 along the ship's own negative y axis, so it swings with the ship as
  // it tilts.
  base.Add(pos, Turned(Vector3{0, -850, 0}, ang));
  beam_.Clear();
  beam_.SetFacing(base.x, base.y, base.z, 1);
  wavePhase_ += 4 * FXFrameTime();
  // The phase restarts about four times a second. Each of the first two fronts ends with the size
  // and tint value that the next one starts with, which hides the jump.
  if (wavePhase_ >= 1) wavePhase_ = 0;
  const int fade = static_cast<int>(207 * wavePhase_);
  const int tts[3] = {255 - fade, 48, 48 + fade};
  for (int c = 0; c < 3; ++c) {
    const Vector3 turn{0, c * kProbeThird + spin, 0};
    // The turn around the ship's axis comes first and the ship's angles second. Swapped, the beams
    // would circle the world's axis instead.
    const Vector3 dir = Turned(Turned(Vector3{0, 0, 1}, turn), ang);
    const Vector3 side = Turned(Turned(Vector3{1, 0, 0}, turn), ang);
    Vector3 end;
    end.Add(base, Vector3().Scale(dir, 850));
    for (int i = 0; i < 3; ++i) {
      const float v = i + wavePhase_ + 0.2f;
      const unsigned color = Tinted(0xFF1405, tts[i]);
      // A pair of points on either side of the beam's end, spreading as the front ages. Front 1 at
      // phase 0.5 has v = 1.7, so they stand 306 to each side.
      beam_.AddPointFull(Vector3().Sub(end, Vector3().Scale(side, 180 * v)), 360 * v, color);
      beam_.AddPointFull(Vector3().Add(end, Vector3().Scale(side, 180 * v)), 360 * v, color);
    }
  }
}

EmbeddedFX* MakeShipSecond(EmbeddedFXVehicle* owner, const char* shipModel) {
  EmbeddedFX* fx = nullptr;
  if (EffectNameIs(shipModel, "TProbe")) {
    fx = new EmbeddedFXProbe(owner);
  } else if (EffectNameIs(shipModel, "TVoteMayor") || EffectNameIs(shipModel, "TVoteBishop")) {
    auto* vote = new EmbeddedFXVote(owner);
    // The kind is set before the shared Start call at the end, so it is already known when the
    // effect starts.
    vote->SetKind(EffectNameIs(shipModel, "TVoteMayor") ? 1 : 2);
    fx = vote;
  }
  return fx && !fx->Start() ? DiscardEffect(fx) : fx;
}
