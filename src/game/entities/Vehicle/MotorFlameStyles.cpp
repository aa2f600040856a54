// The frame of the flame styles: the inputs of every bound motor, the
// shared sprite writes and the choice of the style by the FX class.
#include "game/entities/Vehicle/MotorFlameStyles.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/VehicleMotorsEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int FlameFrame::Hacked(int rate, float f) const {
  return hacked ? static_cast<int>(FlameU() * f * static_cast<float>(rate)) : rate;
}

void FlameKill(CEngParticles& ps, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, ps.GetNParticles());
  if (from < to) ps.KillParticles(from, to);
}

void ShowFlameBoost(CEngParticles& ps, const FlameFrame& f, int slot, const Vector3& at, float size, unsigned rgb,
                    int frame) {
  FlameSprite(ps, slot, at, size, FlameColour(FlameT(255 * f.P), rgb), frame);
}

void ShowFlameBoostAlong(CEngParticles& ps, const FlameFrame& f, int slot, float d, float size, unsigned rgb,
                         int frame) {
  ShowFlameBoost(ps, f, slot, Vector3().Scale(f.Axis(0, 0, 1), d), size, rgb, frame);
}

FlameStyle FlameStyleOf(int fxClass) {
  // Each family answers only for its own classes: the warm ones come after
  // every cool one.
  return fxClass < kFirstWarmFlameClass ? CoolFlameStyle(fxClass) : WarmFlameStyle(fxClass);
}

FlameFrame FlameFrameOf(float E, float B, float atm, float S, bool hacked) {
  FlameFrame f{};
  f.E = E;
  f.B = B;
  f.atm = atm;
  f.S = S;
  f.hacked = hacked;
  f.L = E * atm;
  f.Lp = std::max(f.L, 0.0f);
  f.P = B;
  f.mB = f.L < 0 ? f.L + 1 : 1;
  const int rate = gvFXEngineBirthRate;
  f.base = static_cast<int>(S * static_cast<float>(rate + static_cast<int>(f.Lp * static_cast<float>(100 - rate))));
  f.k = std::clamp(static_cast<int>(4 * std::fabs(f.L + f.P)), 0, 8);
  return f;
}

void VehicleMotorsEffects::UpdateFlames(float E, float B, float atm, float S, bool hacked, float fade) {
  UpdateFlames(FlameFrameOf(E, B, atm, S, hacked), fade);
}

void VehicleMotorsEffects::UpdateFlames(const FlameFrame& frame, float fade) {
  if (fxClass_ == 0) return;
  FlameFrame f = frame;
  f.scale = scale_;
  f.offset = offset_;
  f.colour = color_;
  const float S = f.S;
  const bool hacked = f.hacked;
  for (int i = 0; i < kMotors; ++i) {
    if (dummies_[i][0] == -1 || !systems_[i][0]) continue;
    // A disabled engine shows no flames; one without a model turns by none.
    const CEngModel* model = boundModels_[i];
    Vector3 angles{0, 0, 0};
    if (model->HasModel() && !model->GetAnglesIfEnabled(angles)) continue;
    // The fade seldom changes from frame to frame: the systems are written
    // only when it does (the second exhaust mostly idles).
    for (int s = 0; s < 2; ++s)
      if (systems_[i][s] && fades_[i][s] != fade) {
        systems_[i][s]->SetAlpha(fade);
        fades_[i][s] = fade;
      }
    // A slot's two engines usually sit turned alike, and a ship flying
    // straight keeps them so from frame to frame.
    if (!flameTurnKnown_ || std::memcmp(&angles, &flameTurnBy_, sizeof angles) != 0) {
      flameTurn_ = EulerTurn(angles);
      flameTurnBy_ = angles;
      flameTurnKnown_ = true;
    }
    f.turn = flameTurn_;
    f.off = (S <= 0 && !hacked) || (hacked && (Random15() & 3) != 3);
    if (style_) style_(f, FlameSystems{systems_[i][0], systems_[i][1]});
  }
}
