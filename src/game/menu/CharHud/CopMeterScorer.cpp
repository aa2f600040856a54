// The police alarm meter: fades in while the alarm level is above zero, a
// bar that follows the level at a limited speed (red rising, blue falling)
// and a pair of siren lights that flash faster as the level grows.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteDrawing.h"
#include "game/world/World.h"

#include <strings.h>

namespace {

// At this speed the bar needs half a second from empty to full.
constexpr float kCopMeterClimb = 2.0f; // level units a second
constexpr float kSirenCycle = 0.9f;

// The alpha of one of the siren's two quick ramps starting at `from`.
float SirenRampAlpha(float t, float from) {
  // Each ramp climbs from 0 towards 255 in a tenth of a second and then drops straight to 0: 0.05
  // after its start the alpha is about 127. Outside both ramps the light is dark.
  if (t >= from && t < from + 0.1f) return (t - from) * 2550;
  if (t >= from + 0.1f && t < from + 0.2f) return (t - from - 0.1f) * 2550;
  return 0;
}

class CopMeterScorer : public ScorerItem {
public:
  CopMeterScorer() {
    x = 320, y = 240;
    meter_ = new CSprite2D("2D/white.tga", nullptr, 3, 0x20);
    siren_ = new CSprite2D("2D/white.tga", nullptr, 3, 0x20);
    meter_->Color = siren_->Color = kHudWhite;
    if (g_World) {
      // Starting at the world's level keeps a meter created during an alarm from sweeping up from
      // empty; the fade still starts at zero.
      shown_ = target_ = g_World->Alarm().GetLevel();
      sirenOn_ = g_World->Alarm().IsOn();
    }
  }
  ~CopMeterScorer() override {
    delete meter_;
    delete siren_;
  }

  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  // Both sprites are owned here and deleted in the destructor. They get the same file but
  // different load arguments in GetSetVar: the first draws the back, the resting lights and the
  // bar, the second the flashes.
  CSprite2D* meter_ = nullptr;
  CSprite2D* siren_ = nullptr;
  float backOffX_ = 0, backOffY_ = 0;
  int backIndex_ = 0;
  float lightOffX_ = 0, lightOffY_ = 0;
  int lightIndex_ = 0;
  float barOffX_ = 0, barOffY_ = 0;
  int barIndex_ = 0;
  // The level drawn now and the level it is moving towards; Draw holds the drawn one between 0 and
  // 1.
  float shown_ = 0, target_ = 0;
  bool sirenOn_ = false;
  float fade_ = 0;
  float sirenTime_ = 0;
};

void CopMeterScorer::Draw(int player) {
  if (g_World) {
    target_ = g_World->Alarm().GetLevel();
    sirenOn_ = g_World->Alarm().IsOn();
  }
  // Stays active after the level reaches zero until the fade has run out, then neither draws nor
  // advances its timers.
  if (fade_ <= 0 && target_ <= 0) return;
  const float dt = HudStep(player);
  // Fading in takes a third of a second, fading out a full one.
  fade_ += target_ <= 0 ? -dt : 3 * dt;
  if (fade_ > 1) fade_ = 1;

  // Smooths the linear fade so that it starts and ends gently: a fade of 0.25 becomes about 0.156,
  // an alpha of 39.
  const float s = fade_ * fade_ * (3 - 2 * fade_);
  const unsigned alpha = static_cast<unsigned>(static_cast<int>(s * 255)) & 0xFF;
  meter_->Color = alpha << 24 | 0xFFFFFF;
  HudOut().DrawFrame(meter_, backIndex_, x + backOffX_, y + backOffY_);
  // The lights are placed by their centre, the back and the bar by their corner, so the pivot is
  // changed for this one draw and put back.
  meter_->PivotX = meter_->PivotY = 0.5f;
  HudOut().DrawFrame(meter_, lightIndex_ + 2, x + lightOffX_, y + lightOffY_);
  meter_->PivotX = meter_->PivotY = 0;

  const unsigned barAlpha = static_cast<unsigned>(static_cast<int>(static_cast<float>(alpha) * 0.75f)) << 24;
  meter_->Color = barAlpha | 0xFF2020;
  // Both directions stop exactly at the target; without that a long frame would overshoot and the
  // bar would swing between the two colours.
  if (shown_ > target_) {
    shown_ -= kCopMeterClimb * dt;
    if (shown_ < target_) shown_ = target_;
    meter_->Color = barAlpha | 0x2020FF;
  } else if (shown_ < target_) {
    shown_ += kCopMeterClimb * dt;
    if (shown_ > target_) shown_ = target_;
  }
  // The ends of the bar override the alarm flag read above: a full bar forces the lights on and an
  // empty one turns them off. In between, the world's flag stands.
  if (shown_ >= 1) {
    shown_ = 1;
    sirenOn_ = true;
  } else if (shown_ <= 0) {
    shown_ = 0;
    sirenOn_ = false;
  }
  float full[4] = {0, 0, 0, 0};
  const float empty[4] = {0, 0, 0, 0};
  HudFrameRect(meter_, barIndex_, full);
  HudOut().DrawGauge(meter_, x + barOffX_, y + barOffY_, shown_,
                     GAUGE_VERTICAL | GAUGE_SLANT_NEAR_EDGE | GAUGE_REVERSED, 0.05f, full, empty, 0, 0);
  if (!sirenOn_) return;

  // The siren's clock runs at half speed near level 0 and at full speed at level 1, so a cycle
  // shortens from about 1.8 to 0.9 seconds.
  sirenTime_ += dt * (shown_ + 1) * 0.5f;
  if (sirenTime_ > kSirenCycle) sirenTime_ = 0;
  siren_->ScaleX = siren_->ScaleY = 2;
  siren_->PivotX = siren_->PivotY = 0.5f;
  const auto sirenLight = [&](float from, int frame, float offX) {
    siren_->Color = static_cast<unsigned>(static_cast<int>(SirenRampAlpha(sirenTime_, from))) << 24 | 0xFFFFFF;
    HudOut().DrawFrame(siren_, frame, x + lightOffX_ + offX, y + lightOffY_);
  };
  // The two lights flash from 0.6 to 0.8 and from 0.1 to 0.3 of the cycle's time, so they
  // alternate and do not overlap.
  sirenLight(0.6f, lightIndex_, 2);
  sirenLight(0.1f, lightIndex_ + 1, -2);
}

int CopMeterScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) {
    if (!set || !text || !*text) return VAR_NONE;
    // Both sprites must take the new file; only the second result is answered.
    SpriteFile(meter_, set, text, 3, 0x10060);
    return SpriteFile(siren_, set, text, 2, 0x10060);
  }
  if (!strcasecmp(varName, "Percent") || !strcasecmp(varName, "Target")) {
    // Callers use 0 to 100 and the fields 0 to 1, so setting 50 stores 0.5. While a world exists,
    // Draw replaces the target with the alarm level.
    float& level = !strcasecmp(varName, "Percent") ? shown_ : target_;
    if (!number) return VAR_NONE;
    if (set)
      level = static_cast<float>(*number * 0.01);
    else
      *number = level * 100.0;
    return VAR_NUMBER;
  }
  const int answer = Match(varName, set, number, integer,
                           {{"BackOffX", &backOffX_},
                            {"BackOffY", &backOffY_},
                            {"LightOffX", &lightOffX_},
                            {"LightOffY", &lightOffY_},
                            {"BarOffX", &barOffX_},
                            {"BarOffY", &barOffY_}},
                           {{"BackIndex", &backIndex_}, {"LightIndex", &lightIndex_}, {"BarIndex", &barIndex_}});
  // A negative answer means the name matched none of these fields, and the base class is asked.
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
const ScorerKind g_copMeterKind("CopMeter", MakeScorerItem<CopMeterScorer>);
} // namespace
