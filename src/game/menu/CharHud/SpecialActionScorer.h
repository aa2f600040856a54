#pragma once
#include "game/global/GVar.h"
#include "game/menu/ScorerItem.h"

class CFont;
class CSprite2D;
class WalkChar;

extern GVarInt gvSpecialActionActive; // "SpecialActionActive"

// The HUD panel of the walking character's special action: a background,
// an icon showing whether the action is unavailable (0), available (1) or
// running (2) with a soft change between the states and a glow while it
// runs, the energy bar with up to four battery marks and, for some actions,
// a money counter or the gear's aiming reticle. It always looks at player
// 0's character.
class SpecialActionScorer : public ScorerItem {
public:
  static constexpr int kActions = 15;

  SpecialActionScorer();
  ~SpecialActionScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  void DrawIcon(int state, int player);
  // Blinks with SpecialActionActive 1; the character may be null.
  void DrawEnergy(WalkChar* character, int player);
  void DrawMoneyCounter(int money);
  // The gear's aiming mode (actions 3, 11 and 12).
  void AimGear(int action, WalkChar* character, int player);
  void DrawGearReticle(float px, float py, float size, float angle, unsigned colour);

  int action_ = 0;
  CSprite2D* main_ = nullptr;
  CSprite2D* cannon_ = nullptr;
  CSprite2D* icon1_ = nullptr;
  CSprite2D* glow1_ = nullptr;
  CSprite2D* icon2_ = nullptr;
  CSprite2D* glow2_ = nullptr;
  int backIndex_ = 0;
  float backOffX_ = 0, backOffY_ = 0;
  int energyBackIndex_ = 0;
  float energyBackOffX_ = 0, energyBackOffY_ = 0;
  int energyBarIndex_ = 0;
  float energyBarOffX_ = 0, energyBarOffY_ = 0;
  int batteryBarIndex_ = 0;
  float batteryBarOffX_ = 0, batteryBarOffY_ = 0;
  float textOffX_ = 0, textOffY_ = 0;
  unsigned textColour_ = 0;
  CFont* textFont_ = nullptr;
  int cannonIndex_ = 0, crossHairIndex_ = 0;
  int iconIndexSprite0_ = 0;
  float iconOffX_ = 0, iconOffY_ = 0;
  int iconIndex_ = 0, glowIconIndex_ = 0;
  unsigned inactiveColour_ = 0, activeColour_ = 0, glowColour_ = 0;
  unsigned energyBackColour_ = 0x5CFFCC00;
  unsigned stripColour_ = 0xFFFFFFFF;
};
