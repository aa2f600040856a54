#include "game/menu/CharHud/SpecialActionScorer.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Char/Type/Police.h"
#include "game/entities/Char/Type/Robbery.h"
#include "game/entities/Char/Type/Sentinel.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/menu/CharHud/SpecialActionPlayer.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/ScreenEffects.h"
#include "game/menu/SpriteDrawing.h"

#include <cstdio>
#include <strings.h>

GVarInt gvSpecialActionActive("SpecialActionActive", 0, 2, "the special action status. 0-Disable 1-Blink 2-Enable");

namespace {

constexpr float kIconFadeTime = 0.2f;

// The icon state shown by every panel, and the time left of its change.
int g_shownIconState = 1;
float g_iconChangeTimer = kIconFadeTime;

bool SpecialActionPlays(WalkChar* c, std::initializer_list<const char*> names) {
  cActCtrl* ctrl = c ? c->GetActCtrl() : nullptr;
  if (!ctrl) return false;
  for (const char* name : names)
    if (ctrl->IsPlaying(name)) return true;
  return false;
}

// The money of the banker's robbery target.
int SpecialActionTargetMoney(Entity* target) {
  if (target->IsType("WalkChar")) return static_cast<WalkChar*>(target)->Money;
  int money = 0;
  target->GetSetInt("Money", &money, false);
  return money;
}

} // namespace

SpecialActionScorer::SpecialActionScorer() : textFont_(GetFontByName("Horatio")) {
  for (CSprite2D** s : {&main_, &cannon_, &icon1_, &glow1_, &icon2_, &glow2_}) {
    *s = new CSprite2D("2D/white.tga", nullptr, 3, 0x20);
    (*s)->Color = kHudWhite;
  }
}

SpecialActionScorer::~SpecialActionScorer() {
  for (CSprite2D* s : {main_, cannon_, icon1_, glow1_, icon2_, glow2_}) delete s;
}

void SpecialActionScorer::Draw(int player) {
  if (gvSpecialActionActive.value == 0) return;
  HudOut().DrawFrame(main_, backIndex_, x + backOffX_, y + backOffY_);

  WalkChar* c = SpecialActionCharacter();
  const float remaining = c ? 1 - c->EnergyUsed : 0;
  switch (action_) {
  case 0:
    if (!c) return;
    DrawIcon(remaining < 0.9f ? 0 : SpecialActionPlays(c, {"Action"}) ? 2 : 1, player);
    DrawEnergy(c, player);
    return;
  case 1: {
    DrawEnergy(c, player);
    if (!c) return;
    Entity* target = BankerGetStealTarget(c);
    DrawIcon(target ? 1 : 0, player);
    if (target) DrawMoneyCounter(SpecialActionTargetMoney(target));
    return;
  }
  case 2: {
    if (!c) return;
    DrawEnergy(c, player);
    Entity* target = nullptr;
    bool isUser = false;
    cAction* listen = nullptr;
    const bool can = PoliceCanListen(c, &target, &isUser, &listen) || SpecialActionPlays(c, {"Action", "ActionInit"});
    DrawIcon(can ? 1 : 0, player);
    return;
  }
  case 3:
  case 11:
  case 12:
    AimGear(action_, c, player);
    return;
  case 4:
    DrawEnergy(c, player);
    DrawIcon(!c || !SentinelGetPointTarget(c) ? 0 : SpecialActionPlays(c, {"ActionInit", "Action"}) ? 2 : 1, player);
    return;
  case 8:
    if (!c) return;
    DrawIcon(remaining < gvGearLowWeaponEnergy.value               ? 0
             : SpecialActionPlays(c, {"Action", "ActionInit", "ActionEnd"}) ? 2
                                                                   : 1,
             player);
    DrawEnergy(c, player);
    return;
  case 9:
    if (!c) return;
    DrawIcon(remaining < FunctionarySpecialActionLow() ? 0 : c->EnergyBarConstantDecr != 0 ? 2 : 1, player);
    DrawEnergy(c, player);
    return;
  case 10:
    if (!c) return;
    DrawIcon(remaining >= 0.9f ? 1 : 0, player);
    DrawEnergy(c, player);
    return;
  default: // 5, 6, 7, 13, 14
    DrawEnergy(c, player);
    DrawIcon(1, player);
    return;
  }
}

void SpecialActionScorer::DrawMoneyCounter(int money) {
  main_->Color = stripColour_;
  HudOut().DrawStrip(main_, 34, x + textOffX_ - 4, y + textOffY_ + 1, 60, 1);
  main_->Color = kHudWhite;
  char text[16];
  snprintf(text, sizeof text, "%d", money);
  HudOut().Print(textFont_, x + textOffX_, y + textOffY_, 0, textColour_, false, text);
}

void SpecialActionScorer::DrawEnergy(WalkChar* c, int player) {
  if (gvEnergyBarActive.value == 0) return;
  if (gvSpecialActionActive.value == 1 && static_cast<int>(8 * HudTime(player)) % 2 != 0) return;
  if (energyBackIndex_ != 0) {
    main_->Color = energyBackColour_;
    HudOut().DrawFrameEx(main_, energyBackIndex_, x + energyBackOffX_, y + energyBackOffY_, 0, 1);
    main_->Mirror = 0;
  }
  if (c) {
    main_->Color = 0xC0F87B00;
    float full[4] = {0, 0, 0, 0};
    const float empty[4] = {0, 0, 0, 0};
    HudFrameRect(main_, energyBarIndex_, full);
    HudOut().DrawGauge(main_, x + energyBarOffX_, y + energyBarOffY_, c->GetBatteryCharge(),
                       GAUGE_VERTICAL | GAUGE_REVERSED, 0, full, empty, 0, 0);
    int batteries = c->GetBatteryCount();
    if (batteries > 4) batteries = 4;
    if (batteries >= 1) {
      main_->Color = stripColour_;
      HudOut().DrawStrip(main_, 32, x + batteryBarOffX_ - 5, y + batteryBarOffY_ - 5, 79, 1);
      main_->Color = kHudWhite;
      for (int k = 0; k < batteries; ++k)
        HudOut().DrawFrame(main_, batteryBarIndex_, x + batteryBarOffX_ + 18.0f * k, y + batteryBarOffY_ - 1);
    }
  }
  // The next background is drawn untinted.
  main_->Color = kHudWhite;
}

void SpecialActionScorer::DrawIcon(int state, int player) {
  if (iconIndex_ <= 0) return;
  const bool second = iconIndex_ >= iconIndexSprite0_;
  CSprite2D* icon = second ? icon2_ : icon1_;
  CSprite2D* glow = second ? glow2_ : glow1_;
  float k = 1;
  if (state != g_shownIconState) {
    if (g_iconChangeTimer > 0) {
      k = 1 - g_iconChangeTimer / kIconFadeTime;
      g_iconChangeTimer -= HudStep(player);
    } else {
      g_shownIconState = state;
      g_iconChangeTimer = kIconFadeTime;
    }
  }
  const int shown = g_shownIconState;
  if (state == 0)
    icon->Color = shown == 0 ? inactiveColour_ : LerpColor(inactiveColour_, activeColour_, 1 - k);
  else
    icon->Color = shown == state || shown != 0 ? activeColour_ : LerpColor(inactiveColour_, activeColour_, k);
  HudOut().DrawFrame(icon, iconIndex_, x + iconOffX_, y + iconOffY_);
  if (glowIconIndex_ <= 0 || (state != 2 && shown != 2)) return;
  const float p = static_cast<float>(static_cast<int>(1024 * HudTime(player)) % 512) / 512;
  const float wave = p < 0.5f ? 2 * p : 1 - 2 * (p - 0.5f);
  const float factor = state != 2 && shown == 2 ? 1 - k : k;
  const unsigned alpha = static_cast<unsigned>(static_cast<int>(wave * factor * 192)) & 0xFF;
  glow->Color = alpha << 24 | (glowColour_ & 0xFFFFFF);
  HudOut().DrawFrame(glow, glowIconIndex_, x + iconOffX_, y + iconOffY_);
}

int SpecialActionScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) return SpriteFile(main_, set, text, 3, 0x10060);
  if (!strcasecmp(varName, "CannonSprite")) return SpriteFile(cannon_, set, text, 3, 0x10064);
  if (!strcasecmp(varName, "IconSprite1") || !strcasecmp(varName, "IconSprite2")) {
    const bool second = !strcasecmp(varName, "IconSprite2");
    SpriteFile(second ? icon2_ : icon1_, set, text, 3, 0x10060);
    return SpriteFile(second ? glow2_ : glow1_, set, text, 2, 0x10060);
  }
  if (!strcasecmp(varName, "TextFont")) return FontName(textFont_, set, text);
  // Only the handlers' table has actions: any other number is refused.
  if (set && integer && !strcasecmp(varName, "CharAction") && (*integer < 0 || *integer >= kActions)) {
    LogError("ERROR: SpecialAction '%s': CharAction %d outside 0..%d; refused\n", name.Str(), *integer, kActions - 1);
    return VAR_NONE;
  }
  const int answer = Match(varName, set, number, integer,
                           {{"BackOffX", &backOffX_},
                            {"BackOffY", &backOffY_},
                            {"EnergyBackOffX", &energyBackOffX_},
                            {"EnergyBackOffY", &energyBackOffY_},
                            {"EnergyBarOffX", &energyBarOffX_},
                            {"EnergyBarOffY", &energyBarOffY_},
                            {"BatteryBarOffX", &batteryBarOffX_},
                            {"BatteryBarOffY", &batteryBarOffY_},
                            {"TextOffX", &textOffX_},
                            {"TextOffY", &textOffY_},
                            {"IconOffX", &iconOffX_},
                            {"IconOffY", &iconOffY_}},
                           {{"CharAction", &action_},
                            {"BackIndex", &backIndex_},
                            {"EnergyBackIndex", &energyBackIndex_},
                            {"EnergyBarIndex", &energyBarIndex_},
                            {"BatteryBarIndex", &batteryBarIndex_},
                            {"CannonIndex", &cannonIndex_},
                            {"CrossHairIndex", &crossHairIndex_},
                            {"IconIndexSprite0", &iconIndexSprite0_},
                            {"IconIndex", &iconIndex_},
                            {"GlowIconIndex", &glowIconIndex_}},
                           {{"TextColor", &textColour_},
                            {"InactiveColor", &inactiveColour_},
                            {"ActiveColor", &activeColour_},
                            {"GlowColor", &glowColour_}});
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

namespace {
const ScorerKind g_specialActionKind("SpecialAction", MakeScorerItem<SpecialActionScorer>);
} // namespace
