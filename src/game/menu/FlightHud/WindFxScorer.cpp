// The rush of air around the player's ship: a looping wind whose volume,
// balance and pitch follow the ship's speed and how near the map passes on
// either side, above and below, found by four probes a frame.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/sound/SoundInstance.h"
#include "game/sound/SoundParams.h"
#include "game/world/WorldGVars.h"

#include <cmath>

// Each frame Draw sends four probes from the ship's centre into the map and turns every hit into a
// nearness value through Nearness. The values are smoothed in left_, right_, up_ and down_, mixed
// with the speed into a left and a right level, and passed on as volume, pan and pitch of one
// looping sound. The share of full speed, f, scales the probe length, the speed part of the volume
// and the pitch alike, so setting it to 0 lets the wind die away.
GVarString gvWindFxScorerSound("WindFxScorerSound", 0, "FastFXWind", "Wind sample of the WindFx item");
GVarFloat gvWindFxScorerSoundVol("WindFxScorerSoundVol", 0, 1.0f, "Overall gain of the wind");
GVarFloat gvWindFxScorerSpeedVol("WindFxScorerSpeedVol", 0, 3.0f, "Share of the wind volume from speed alone");
GVarFloat gvWindFxScorerSpeedPitch("WindFxScorerSpeedPitch", 0, 5.0f, "Semitones of wind pitch at full speed");
GVarFloat gvWindFxScorerHorizontal("WindFxScorerHorizontal", 0, 10000.0f, "Length of the side wind probes");
GVarFloat gvWindFxScorerVertical("WindFxScorerVertical", 0, 5000.0f, "Length of the vertical wind probes");
GVarFloat gvWindFxScorerFadeFactor("WindFxScorerFadeFactor", 0, 5.0f, "Rate at which the wind follows its probes");
GVarFloat gvWindFxScorerFwAngle("WindFxScorerFwAngle", 0, 45.0f, "Degrees the wind probes turn off their axes");
GVarInt gvWindFxScorerShow("WindFxScorerShow", 0, 0, "Shows the wind probes");

namespace {

// The FxSpeed at which f is 1.
constexpr float kFullSpeed = 28000;

// How near the map comes along a probe: (length - distance) / unit, 0 when
// nothing is near or the probe has no length.
float Nearness(const Vector3& from, const Vector3& offset, float unit) {
  const float length = offset.Length();
  if (!(length > 0) || !(unit > 0)) return 0;
  Vector3 to, along;
  to.Add(from, offset);
  const Vector3 hit = HudOut().LineHit(from, to);
  const float target = (length - along.Sub(hit, from).Length()) / unit;
  return target > 0 ? target : 0;
}

class WindFxScorer : public ScorerItem {
public:
  // The sample's GVar is read only here, when the item is built; Draw goes by soundName_.
  WindFxScorer() : debug_(new CSprite2D("2D/white.tga", nullptr, 36)), soundName_(gvWindFxScorerSound.Str()) {}
  ~WindFxScorer() override {
    sound_.Stop();
    delete debug_;
  }

  void Draw(int player) override {
    Car* ship = FindHudViewer(player).Ship();
    Scorer* scorer = GetScorer(player);
    if (!ship || !scorer) return;
    float f = ship->FxSpeed / kFullSpeed;
    const float dt = scorer->time - scorer->prevTime;
    Vector3 p;
    ship->GetCenterPos(p);
    float targets[4] = {0, 0, 0, 0};
    // Above the atmosphere limit there is no wind: the targets stay 0, and the smoothed values
    // sink to them instead of dropping at once.
    if (p.y > gvAtmosphereLimit.value) {
      f = 0;
    } else if (f > 0.001f) {
      const float a = gvWindFxScorerFwAngle.value * static_cast<float>(M_PI) / 180;
      const float pitch = ship->FxAng.x, yaw = ship->FxAng.y;
      const float l = gvWindFxScorerHorizontal.value * f, v = gvWindFxScorerVertical.value * f;
      // The probes turn with the ship's pitch and yaw but not with its roll. Each is then turned
      // off its axis by the angle a, the side ones in yaw and the vertical ones in pitch, with
      // opposite signs within a pair.
      Vector3 left{l, 0, 0}, right{-l, 0, 0}, up{0, v, 0}, down{0, -v, 0};
      RotatePitchYaw(left, pitch, yaw + a);
      RotatePitchYaw(right, pitch, yaw - a);
      RotatePitchYaw(up, pitch - a, yaw);
      RotatePitchYaw(down, pitch + a, yaw);
      targets[0] = Nearness(p, left, gvWindFxScorerHorizontal.value);
      targets[1] = Nearness(p, right, gvWindFxScorerHorizontal.value);
      targets[2] = Nearness(p, up, gvWindFxScorerVertical.value);
      targets[3] = Nearness(p, down, gvWindFxScorerVertical.value);
    }
    float* near[4] = {&left_, &right_, &up_, &down_};
    // The step is scaled by the frame time, so the wind follows its probes at the same rate
    // whatever the frame rate.
    for (int i = 0; i < 4; ++i) MoveTowards(*near[i], targets[i], gvWindFxScorerFadeFactor.value * dt);
    const float s = gvWindFxScorerSpeedVol.value * f;
    // Each ear counts its own side twice and shares the vertical probes; s is the part that comes
    // from speed alone. With f = 0.1 and the default factor 3, s is 0.3; a left_ of 0.1 and
    // nothing else near give A = 0.2 * 0.7 / 4 + 0.3 = 0.335 and B = 0.3.
    const float A = (2 * left_ + up_ + down_) * (1 - s) / 4 + s;
    const float B = (2 * right_ + up_ + down_) * (1 - s) / 4 + s;
    const float gain = gvWindFxScorerSoundVol.value * (A + B) / 2;
    // The threshold avoids dividing by zero when the ship stands still with nothing near. In the
    // example above, balance is 0.035 / 0.635, about 0.055, which makes a pan of -551: nearer on
    // the left gives a negative pan.
    const float balance = A + B > 0.001f ? (A - B) / (A + B) : 0;
    HudOut().LoopPanned(sound_, soundName_.Str(), GainToMillibel(gain), static_cast<int>(balance * -10000),
                        gvWindFxScorerSpeedPitch.value * f);
    if (gvWindFxScorerShow.value) DrawProbes(balance, gain);
  }

private:
  // The sprite's scale serves as the bar's size. The four probe bars grow outwards from the middle
  // of the screen, so the left and upper ones also shift their origin: a left_ of 0.5 starts at x
  // = 250 and is 50 wide.
  void DrawProbes(float pan, float v) const {
    debug_->Color = 0xFF0000FF;
    auto bar = [this](float bx, float by, float sx, float sy) {
      debug_->ScaleX = sx, debug_->ScaleY = sy;
      HudOut().DrawFrame(debug_, 0, bx, by);
    };
    bar(340, 230, right_ * 100, 20);
    bar(300 - left_ * 100, 230, left_ * 100, 20);
    bar(310, 220 - up_ * 100, 20, up_ * 100);
    bar(310, 260, 20, down_ * 100);
    // This undoes the balance: (pan + 1) * v equals A times the overall gain, and (1 - pan) * v
    // the same for B.
    const float hl = (pan + 1) * v * 100, hr = (1 - pan) * v * 100;
    bar(200, 220 - hl, 20, hl);
    bar(400, 220 - hr, 20, hr);
  }

  CSprite2D* debug_;
  float left_ = 0, right_ = 0, up_ = 0, down_ = 0;
  HeapString soundName_;
  SoundInstance sound_;
};

} // namespace

namespace {
const ScorerKind g_windFxKind("WindFx", MakeScorerItem<WindFxScorer>);
} // namespace
