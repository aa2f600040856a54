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

void FlameBoost(CEngParticles& ps, const FlameFrame& f, int slot, const Vector3& at, float size, unsigned rgb,
                int frame) {
  if (f.P <= 0) return ps.PutOutParticle(slot);
  FlameSprite(ps, slot, at, size, FlameColour(FlameT(255 * f.P), rgb), frame);
}

void FlameBoostAlong(CEngParticles& ps, const FlameFrame& f, int slot, float d, float size, unsigned rgb, int frame) {
  if (f.P <= 0) return ps.PutOutParticle(slot);
  FlameSprite(ps, slot, Vector3().Scale(f.Axis(0, 0, 1), d), size, FlameColour(FlameT(255 * f.P), rgb), frame);
}

bool RunFlameStyle(int fxClass, const FlameFrame& f, const FlameSystems& systems) {
  // Each family asks only for its own classes: the warm ones come after
  // every cool one.
  return fxClass < kFirstWarmFlameClass ? RunCoolFlameStyle(fxClass, f, systems)
                                        : RunWarmFlameStyle(fxClass, f, systems);
}

void VehicleMotorsEffects::UpdateFlames(float E, float B, float atm, float S, bool hacked, float fade) {
  if (fxClass_ == 0) return;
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
  f.scale = scale_;
  f.offset = offset_;
  f.colour = color_;
  for (int i = 0; i < kMotors; ++i) {
    if (dummies_[i][0] == -1 || !systems_[i][0]) continue;
    CEngModel* model = GetMotorModel(i);
    if (model && model->HasModel() && !model->IsEnabled()) continue;
    // The fade seldom changes from frame to frame: the systems are written
    // only when it does (the second exhaust mostly idles).
    for (int s = 0; s < 2; ++s)
      if (systems_[i][s] && fades_[i][s] != fade) {
        systems_[i][s]->SetAlpha(fade);
        fades_[i][s] = fade;
      }
    Vector3 angles{0, 0, 0};
    if (model && model->HasModel()) model->GetAngles(angles);
    // A slot's two engines usually sit turned alike, and a ship flying
    // straight keeps them so from frame to frame.
    if (!flameTurnKnown_ || std::memcmp(&angles, &flameTurnBy_, sizeof angles) != 0) {
      flameTurn_ = EulerTurn(angles);
      flameTurnBy_ = angles;
      flameTurnKnown_ = true;
    }
    f.turn = flameTurn_;
    f.off = (S <= 0 && !hacked) || (hacked && (Random15() & 3) != 3);
    RunFlameStyle(fxClass_, f, FlameSystems{systems_[i][0], systems_[i][1]});
  }
}
