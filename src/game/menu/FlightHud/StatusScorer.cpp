// The HUD block of the player's ship or character: life with warning and
// danger colours and a danger loop, the boost stack, the hull gauge, money
// and lives, the team flag and the sounds of life regeneration.
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/AppState.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/sound/SoundInstance.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// Draws the status block from the viewed subject's life, the world's money and the saved number of
// lives. Draw works out a life percentage, a text colour and a warning volume, then hands them to
// helpers that paint the stack, the money and the parts that need a car. Layout, frames, colours
// and the boost state come in through GetSetVar and are read on the next Draw. The helpers share
// one main sprite whose colour each step overwrites, so a step sets its colour before drawing.
// DrawBoostStack must run before DrawBoostGlow, because it advances the flash clock that the glow
// reads.
GVarInt gvWarningLifeLevel("WarningLifeLevel", 2, 25, "Percentage of life to show Warning...");
GVarInt gvDangerLifeLevel("DangerLifeLevel", 2, 10, "Percentage of life to show Danger...");
GVarString gvDangerLifeSound("DangerLifeSound", 0, "LifeDanger", "Sound loop for life danger");
GVarFloat gvDangerLifeSoundVol("DangerLifeSoundVol", 0, 1.0f, "Sound Volume for life danger");
GVarString gvRegenerationSound("RegenerationSound", 0, "Regeneration", "Sound loop for life Regeneration");
GVarFloat gvRegenerationSoundVol("RegenerationSoundVol", 0, 1.0f, "Sound Volume for life Regeneration");
GVarFloat gvRegenerationSoundPitchMin("RegenerationSoundPitchMin", 0, -10, "0 life pitch for life Regeneration");
GVarFloat gvRegenerationSoundPitchMax("RegenerationSoundPitchMax", 0, 10, "Full life pitch for life Regeneration");
GVarString gvInitRegenerationSound("InitRegenerationSound", 0, "InitRegeneration",
                                   "Sound for life initilaize Regeneration");
GVarFloat gvInitRegenerationSoundVol("InitRegenerationSoundVol", 0, 1.0f,
                                     "Sound Volume for life initilaize Regeneration");
GVarString gvEndRegenerationSound("EndRegenerationSound", 0, "EndRegeneration", "Sound for life end Regeneration");
GVarFloat gvEndRegenerationSoundVol("EndRegenerationSoundVol", 0, 1.0f, "Sound Volume for life end Regeneration");

namespace {

// Replaces the usual text colour when life is 0 or less, or when fewer than one life is left.
constexpr unsigned kDeadRed = 0xFFFF2020;

// Without a world this answers false, so the regeneration loop is then not asked for.
bool RegenerationUnchanged() { return g_World && g_World->Logic().Regeneration().IsUnchanged(); }
int WorldMoney() { return g_World ? g_World->Money().money : 0; }

class StatusScorer : public ScorerItem {
public:
  // Money and the regeneration state are taken as already seen, so the first Draw neither blinks
  // the money nor plays a start or end sound for a state that held before the item existed. The
  // loop names are copied here, so a later change of the GVars does not reach this item.
  StatusScorer() {
    x = 320, y = 240;
    StrCopy(dangerName_, gvDangerLifeSound.Str(), sizeof dangerName_);
    StrCopy(regenName_, gvRegenerationSound.Str(), sizeof regenName_);
    moneyShown_ = moneySeen_ = WorldMoney();
    regenSeen_ = RegenerationUnchanged();
    LoadMain("2D/white.tga", 0x20);
    flag_ = new CSprite2D("2D/white.tga", 0x20);
    flag_->Color = kHudWhite;
  }
  // The loops are stopped first; the sprites are owned by this item and are deleted here.
  ~StatusScorer() override {
    dangerLoop_.Stop();
    regenLoop_.Stop();
    delete main_;
    delete glow_;
    delete flag_;
  }

  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  // Loads one file into two sprites that differ in their third constructor argument: main_ for the
  // ordinary frames and strips, glow_ for the boost glow. The old pair is deleted first, which
  // does nothing on the first call because both pointers start as null.
  void LoadMain(const char* file, unsigned flags) {
    delete main_;
    delete glow_;
    main_ = new CSprite2D(file, nullptr, 3, flags);
    glow_ = new CSprite2D(file, nullptr, 2, flags);
    main_->Color = glow_->Color = kHudWhite;
  }
  // The colour stays in main_ after the call, so a strip drawn next has to set stripColour_ again.
  void Frame(int frame, unsigned colour, float px, float py) {
    main_->Color = colour;
    HudOut().DrawFrame(main_, frame, px, py);
  }
  void DrawBoostStack(float dt);
  void DrawMoneyAndLives(float t, float dt);
  void DrawCarParts(Car& car, float volume, int percent, float v);
  void DrawBoostGlow();

  CSprite2D* main_ = nullptr;
  CSprite2D* glow_ = nullptr;
  CSprite2D* flag_ = nullptr;
  int backIndex_ = 0;
  float backOffX_ = 0, backOffY_ = 0;
  int lifeIconIndex_ = 0;
  float lifeIconOffX_ = 0, lifeIconOffY_ = 0;
  float lifeTextOffX_ = 0, lifeTextOffY_ = 0;
  CFont* lifeFont_ = GetFontByName("Horatio");
  unsigned lifeColour_ = kHudWhite;
  int fontBackIndex_ = 0;
  float fontBackOffX_ = 0, fontBackOffY_ = 0;
  float livesTextOffX_ = 0, livesTextOffY_ = 0;
  CFont* livesFont_ = GetFontByName("Horatio");
  unsigned livesColour_ = kHudWhite;
  int livesBackIndex_ = 0;
  float livesBackOffX_ = 0, livesBackOffY_ = 0;
  int moneyIconIndex_ = 0;
  float moneyIconOffX_ = 0, moneyIconOffY_ = 0, moneyTextOffX_ = 0, moneyTextOffY_ = 0;
  CFont* moneyFont_ = GetFontByName("Horatio");
  unsigned moneyColour_ = kHudWhite;
  int moneyBackIndex_ = 0;
  float moneyBackOffX_ = 0, moneyBackOffY_ = 0;
  int hullIconIndex_ = 0;
  float hullIconOffX_ = 0, hullIconOffY_ = 0;
  // 255 turns the stack cyan and adds glows, 128 makes it grey, and other values draw it in red;
  // 64 also puts a glow on the segment that is growing.
  int boostStatus_ = 0;
  // Share of the boost still to come, from 1 down to 0: the stack fills as this value falls.
  float boostRemaining_ = 0;
  int boostIconIndex_ = 0, boostTurboIndex_ = 0;
  float boostOffX_ = 0, boostOffY_ = 0;
  float flagOffX_ = 0, flagOffY_ = 0;

  int lives_ = 0;
  int moneyShown_ = 0, moneySeen_ = 0;
  float moneyBlink_ = 0;
  // Clock of the 255 state. It grows by 2 * dt, so the fill is over at 1, after a time of 0.5, and
  // the turbo pulse goes on from there.
  float boostFlash_ = 1.0f;
  bool regenSeen_ = false;
  unsigned backColour_ = 0x5CFFCC00;
  unsigned stripColour_ = kHudWhite;
  // The loops' names as they were when the item was made.
  char dangerName_[SOUND_NAME_MAX_LEN] = "";
  char regenName_[SOUND_NAME_MAX_LEN] = "";
  SoundInstance dangerLoop_;
  SoundInstance regenLoop_;
};

// A camera without its object or target ends the call before anything is drawn. With no camera at
// all the block is still drawn; if there is no subject either, life shows as 0 while percent stays
// 100, so no warning starts.
void StatusScorer::Draw(int player) {
  const HudViewer view = FindHudViewer(player);
  if (view.hasCamera && (!view.cam || !view.target)) return;
  Obj* subject = view.target;
  Car* car = view.Ship();
  const float t = HudTime(player), dt = HudStep(player);

  int life = 0, percent = 100;
  float v = 1;
  if (subject) {
    life = subject->IsType("WithLife") ? static_cast<WithLife*>(subject)->Life : 0;
    // A subject that is not a car has no range of its own, so the standard maximum serves as both
    // ends. The percentage counts from 0, not from low.
    const int low = car ? car->MinLife : gvStdMaxLife.value;
    const int max = car ? car->MaxLife : gvStdMaxLife.value;
    // A maximum of 0 or less would divide by zero: such a subject counts as
    // fully alive.
    percent = max > 0 ? 100 * life / max : 100;
    // v is the place of life between MinLife and MaxLife and drives the hull gauge. With 20 and
    // 100, a life of 40 gives 20 / 80 = 0.25, while percent is 40. Below the minimum v is 0; above
    // the maximum, or with an empty range, it stays 1.
    if (car) {
      if (life < low)
        v = 0;
      else if (life <= max && max > low)
        v = static_cast<float>(life - low) / static_cast<float>(max - low);
    }
  }

  Frame(backIndex_, kHudWhite, x + backOffX_, y + backOffY_);
  // The stack uses the frame of the life icon, so without that icon there is no stack and the
  // flash clock stands still.
  if (car && lifeIconIndex_ != 0) DrawBoostStack(dt);
  // Money with lives and the team flag exclude each other: setting a money icon takes the flag
  // away.
  if (moneyIconIndex_ != 0) {
    DrawMoneyAndLives(t, dt);
  } else if (car) {
    const int team = car->GetTeam();
    // Frame 0 stands for any other team and draws no flag.
    const int frame = team == ArrowIndicator::kRed ? 2 : team == ArrowIndicator::kGreen ? 1 : 0;
    if (frame) HudOut().DrawFrame(flag_, frame, x + flagOffX_, y + flagOffY_);
  }

  const int danger = gvDangerLifeLevel.value, warning = gvWarningLifeLevel.value;
  unsigned colour = lifeColour_;
  float volume = 0;
  if (percent <= danger) {
    // Green runs from 255 down to about 0 and back in a time of 0.5, swinging the text between
    // yellow and red: t = 0 gives 255, t = 0.25 gives |255 - 256| = 1, and t = 0.5 gives 255
    // again.
    const int g = std::abs(255 - static_cast<int>(1024 * t) % 512);
    colour = 0xFFFF0000u | (static_cast<unsigned>(g & 0xFF) << 8);
    volume = gvDangerLifeSoundVol.value;
  } else if (percent <= warning) {
    colour = 0xFFFFFF00;
    // The volume rises from 0 at the warning level towards full at the danger level. With levels
    // 25 and 10, 20 percent gives 5 / 15, a third of the volume. This branch needs danger <
    // percent <= warning, so the divisor is above 0.
    volume = gvDangerLifeSoundVol.value * static_cast<float>(warning - percent) / static_cast<float>(warning - danger);
  }

  // Drawn after the boost stack, so the icon lies over the segments.
  if (lifeIconIndex_ != 0) Frame(lifeIconIndex_, livesColour_, x + lifeIconOffX_, y + lifeIconOffY_);
  if (fontBackIndex_ != 0) Frame(fontBackIndex_, backColour_, x + fontBackOffX_, y + fontBackOffY_);
  // The number blinks faster as life runs out: with a danger level of 10 the phase advances 4.5
  // times per unit of t at 10 percent and 9 times at 1 percent, and even phases hide it. The test
  // for percent > 0 comes first because percent is a divisor; at 0 the number stays steadily
  // visible.
  const bool blinkOff =
      percent > 0 && percent <= danger && static_cast<int>(t * (0.5f * danger / percent + 4)) % 2 == 0;
  if (!blinkOff) {
    main_->Color = stripColour_;
    HudOut().DrawStrip(main_, 32, x + lifeTextOffX_ - 41, y + lifeTextOffY_ + 1, 45, 1);
    char number[16];
    snprintf(number, sizeof number, "%d", life);
    HudOut().Print(lifeFont_, x + lifeTextOffX_, y + lifeTextOffY_, 1, life <= 0 ? kDeadRed : colour, false, number);
  }
  if (car) DrawCarParts(*car, volume, percent, v);
}

// Draws up to seven copies of the life icon's frame as a stack that fills with the boost.
void StatusScorer::DrawBoostStack(float dt) {
  // Any other state sets the clock to 0, so the next change to 255 plays the fill from its start.
  boostFlash_ = boostStatus_ == 255 ? boostFlash_ + 2 * dt : 0;
  const unsigned base = boostStatus_ == 128 ? 0x808080u : 0xFF1003u;
  auto segment = [&](int i, unsigned alpha, unsigned rgb) {
    // The square term widens the gaps towards segment 0: the offsets from y + lifeIconOffY_ are
    // 46.7 for i = 0, 38.8 for i = 1 and 8.3 for i = 6. DrawBoostGlow repeats this curve in
    // another form, so both must change together.
    const float sy = y + lifeIconOffY_ + 4 + 28 - 4.0f * i + 0.3f * (7 - i) * (7 - i);
    Frame(lifeIconIndex_, alpha << 24 | rgb, x + lifeIconOffX_, sy);
  };
  if (boostStatus_ == 255) {
    const float f = boostFlash_ < 1 ? 1 - boostFlash_ : 0;
    // m counts the segments already turned cyan. At a flash of 0.5, f is 0.5 and m = 7 - 3 = 4, so
    // segments 0 to 3 are cyan and the rest red; from 1 on all seven are cyan.
    const int m = 7 - static_cast<int>(7 * f);
    for (int i = 0; i < 7; ++i) segment(i, 32 + 23 * i, i < m ? 0x03EAFFu : base);
    return;
  }
  // The whole part of g counts the finished segments and its fraction fades in the next one. With
  // 0.5 remaining g is 3.5: segments 0 to 2 have alphas 32, 55 and 78, and segment 3 gets 32 + 34
  // = 66. With 0 remaining k is 7, and the bound i < 7 keeps an eighth segment away.
  const float g = 7 * (1 - boostRemaining_);
  const int k = static_cast<int>(g);
  for (int i = 0; i <= k && i < 7; ++i)
    segment(i, i == k ? 32 + static_cast<int>(23 * i * (g - k)) : 32 + 23 * i, base);
}

void StatusScorer::DrawMoneyAndLives(float t, float dt) {
  const int money = WorldMoney();
  // A change restarts the blink at 0.5, and it runs down only in frames without a change, so
  // steadily changing money keeps blinking.
  if (money != moneySeen_)
    moneyBlink_ = 0.5f;
  else if (moneyBlink_ > 0)
    moneyBlink_ -= dt;
  if (moneyBackIndex_ != 0) Frame(moneyBackIndex_, backColour_, x + moneyBackOffX_, y + moneyBackOffY_);
  // While the blink runs, even tenths of t hide the strip, the icon and the text together; the
  // background stays.
  if (!(moneyBlink_ > 0 && static_cast<int>(10 * t) % 2 == 0)) {
    main_->Color = stripColour_;
    HudOut().DrawStrip(main_, 34, x + moneyTextOffX_ - 76, y + moneyTextOffY_ + 1, 86, 1);
    Frame(moneyIconIndex_, moneyColour_, x + moneyIconOffX_, y + moneyIconOffY_);
    HudOut().Print(moneyFont_, x + moneyTextOffX_, y + moneyTextOffY_, 1, moneyColour_, false,
                   g_World ? g_World->Money().GetText() : "0");
  }
  // Stored after the comparison above, so each change is noticed once.
  moneySeen_ = money;

  // Without the saved variable the last known number stays. atoi turns text that is not a number
  // into 0, which is then shown in red.
  if (const char* saved = SaveVarGet("Player.NumLives")) lives_ = atoi(saved);
  if (livesBackIndex_ != 0) Frame(livesBackIndex_, backColour_, x + livesBackOffX_, y + livesBackOffY_);
  // Frame has left its own colour in main_.
  main_->Color = stripColour_;
  HudOut().DrawStrip(main_, 34, x + livesTextOffX_ - 4, y + livesTextOffY_ + 1, 29, 1);
  char number[16];
  snprintf(number, sizeof number, "%d", lives_);
  HudOut().Print(livesFont_, x + livesTextOffX_ + 11, y + livesTextOffY_ + 12, 4,
                 lives_ < 1 ? kDeadRed : livesColour_, false, number);
}

// Takes the volume, percentage and gauge value Draw has worked out, so gauge and sounds follow the
// same life reading as the text.
void StatusScorer::DrawCarParts(Car& car, float volume, int percent, float v) {
  if (hullIconIndex_ != 0)
    Frame(hullIconIndex_, static_cast<unsigned>(255 * v) << 24 | 0xFF00FFu, x + hullIconOffX_, y + hullIconOffY_);
  const bool regenerating = RegenerationUnchanged();
  // The danger loop is wanted only outside network and split-screen games, with life at a warning
  // volume, and it yields to the regeneration loop.
  const bool danger = AppNetFlags() == 0 && gvSplitScreen.value == 0 && volume != 0 && !regenerating;
  HudOut().Loop(dangerLoop_, dangerName_, danger, GainToMillibel(volume), 0);
  // The pitch runs in a straight line from the minimum at 0 percent to the maximum at 100. With
  // -10 and 10, 50 percent gives 0 and 75 percent gives 5.
  const float pitch = gvRegenerationSoundPitchMin.value +
                      percent * (gvRegenerationSoundPitchMax.value - gvRegenerationSoundPitchMin.value) * 0.01f;
  HudOut().Loop(regenLoop_, regenName_, regenerating, GainToMillibel(gvRegenerationSoundVol.value), pitch);
  // Plays one sound at each change of state; without storing the new state below, it would play in
  // every frame.
  if (regenerating != regenSeen_) {
    if (regenerating)
      HudOut().PlaySound(gvInitRegenerationSound.Str(), GainToMillibel(gvInitRegenerationSoundVol.value));
    else
      HudOut().PlaySound(gvEndRegenerationSound.Str(), GainToMillibel(gvEndRegenerationSoundVol.value));
    regenSeen_ = regenerating;
  }
  if (boostIconIndex_ != 0) DrawBoostGlow();
}

void StatusScorer::DrawBoostGlow() {
  auto glow = [&](int frame, unsigned colour, float px, float py) {
    glow_->Color = colour;
    HudOut().DrawFrame(glow_, frame, px, py);
  };
  if (boostStatus_ == 64) {
    // This is the same g as in DrawBoostStack, and n = 7 - k puts the glow on the growing segment,
    // shifted by -2 on both axes. With 0.5 remaining, k is 3 and n is 4: the glow sits at 22.8,
    // the segment at 24.8, and the alpha is 64.
    const float g = 7 * (1 - boostRemaining_);
    const int k = static_cast<int>(g), n = 7 - k;
    glow(boostIconIndex_, static_cast<unsigned>(128 * (g - k)) << 24 | 0xFF1002u, x + lifeIconOffX_ - 2,
         y + lifeIconOffY_ + 4 + 4.0f * n + 0.3f * n * n - 2);
  } else if (boostStatus_ == 255) {
    if (boostFlash_ < 1) {
      // k equals 7 - m of DrawBoostStack, so the glow sits on the next segment to turn cyan. Its
      // alpha falls from near 128 to 0 before it moves on to the following one.
      const float g = 7 * (1 - boostFlash_);
      const int k = static_cast<int>(g);
      glow(boostIconIndex_, static_cast<unsigned>(128 * (g - k)) << 24 | 0x03EAFFu, x + lifeIconOffX_ - 3,
           y + lifeIconOffY_ + 4 + 4.0f * k + 0.3f * k * k - 3);
    }
    // A triangle wave for the turbo glow: f = 0.25 gives 0.5, f = 0.5 gives 1 and f = 0.75 gives
    // 0.5 again. The clock runs at double speed, so one pulse takes a time of 0.5.
    const float f = boostFlash_ - std::floor(boostFlash_);
    const float w = f <= 0.5f ? 2 * f : 1 - 2 * (f - 0.5f);
    glow(boostTurboIndex_, static_cast<unsigned>(255 * w) << 24 | 0x03EAFFu, x + lifeIconOffX_ - 2,
         y + lifeIconOffY_ + 12);
  }
}

// Names are compared without regard to case. Sprite and BoostOnRender can be set but not read, and
// a name that matches nothing here goes on to the base class.
int StatusScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) {
    if (!set || !text || !*text) return VAR_NONE;
    // Replaces both sprites, so the glow always uses the same file as the main frames.
    LoadMain(*text, 0x10060);
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "SpriteFlag")) return SpriteFile(flag_, set, text, 3, 0x10060);
  if (!strcasecmp(varName, "LifeFont")) return FontName(lifeFont_, set, text);
  if (!strcasecmp(varName, "LivesFont")) return FontName(livesFont_, set, text);
  if (!strcasecmp(varName, "MoneyFont")) return FontName(moneyFont_, set, text);
  if (!strcasecmp(varName, "BoostOnRender")) {
    if (!set || !text) return VAR_NONE;
    onRender.SetFunc(*text);
    return VAR_TEXT;
  }
  const int answer = Match(varName, set, number, integer,
                           {{"BackOffX", &backOffX_},
                            {"BackOffY", &backOffY_},
                            {"LifeIconOffX", &lifeIconOffX_},
                            {"LifeIconOffY", &lifeIconOffY_},
                            {"LifeTextOffX", &lifeTextOffX_},
                            {"LifeTextOffY", &lifeTextOffY_},
                            {"FontBackOffX", &fontBackOffX_},
                            {"FontBackOffY", &fontBackOffY_},
                            {"LivesTextOffX", &livesTextOffX_},
                            {"LivesTextOffY", &livesTextOffY_},
                            {"LivesBackOffX", &livesBackOffX_},
                            {"LivesBackOffY", &livesBackOffY_},
                            {"MoneyIconOffX", &moneyIconOffX_},
                            {"MoneyIconOffY", &moneyIconOffY_},
                            {"MoneyTextOffX", &moneyTextOffX_},
                            {"MoneyTextOffY", &moneyTextOffY_},
                            {"MoneyBackOffX", &moneyBackOffX_},
                            {"MoneyBackOffY", &moneyBackOffY_},
                            {"HullIconOffX", &hullIconOffX_},
                            {"HullIconOffY", &hullIconOffY_},
                            {"BoostRemaining", &boostRemaining_},
                            {"BoostOffX", &boostOffX_},
                            {"BoostOffY", &boostOffY_},
                            {"FlagOffX", &flagOffX_},
                            {"FlagOffY", &flagOffY_}},
                           {{"BackIndex", &backIndex_},
                            {"LifeIconIndex", &lifeIconIndex_},
                            {"FontBackIndex", &fontBackIndex_},
                            {"LivesBackIndex", &livesBackIndex_},
                            {"MoneyIconIndex", &moneyIconIndex_},
                            {"MoneyBackIndex", &moneyBackIndex_},
                            {"HullIconIndex", &hullIconIndex_},
                            {"BoostStatus", &boostStatus_},
                            {"BoostIconIndex", &boostIconIndex_},
                            {"BoostTurboIndex", &boostTurboIndex_}},
                           {{"LifeText", &lifeColour_}, {"LivesText", &livesColour_}, {"MoneyText", &moneyColour_}});
  // A negative answer means that none of the tables had the name.
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
// Ties the name "Status" to the function that makes this item. It is a static object, so it is
// constructed without any call from elsewhere.
const ScorerKind g_statusKind("Status", MakeScorerItem<StatusScorer>);
} // namespace
