#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/menu/CharHud/HeadView.h"
#include "game/menu/ScorerItem.h"

class Car;
class CEngCamera;
class CFont;
class CSprite2D;
class Entity;
class Obj;
class WithLife;

extern GVarString gvFirstPhotoMessage; // "FirstPhotoMessage"

// The HUD's small video screen (118 x 96): a head a script asked for, the
// head of the character the player looks at, or a live view of the target
// with its life, and the target's description typed beneath. Static, "NO
// SIGNAL", a switching-on line and a rolling band make it a monitor; around
// it an objective bracket for photographable targets, a possession icon and
// a targeted ship's weapon icon.
class MonitorScorer : public ScorerItem {
public:
  static constexpr int kWidth = 118, kHeight = 96;
  static constexpr int kWeapons = 7, kUpgrades = 13;
  static constexpr int kTextMax = 384;

  MonitorScorer();
  ~MonitorScorer() override;
  void Draw(int player) override;
  void SetTextVar(const char* varName, const char* value) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  // The monitor's head selection: a name that is none clears the screen.
  void SelectHead(const char* headName);
  void SetText(const char* text);
  void FollowRequest();
  void DrawPanel(Obj* viewer);
  WithLife* FindTarget(Obj* viewer) const;
  void ShowTargetHead(WithLife* target);
  void DrawLiveView(Obj* viewer, WithLife* target, unsigned& textColour);
  void DrawWeaponIcon(Car* ship);
  void DrawPossessIcon(Obj* viewer, WithLife* target);
  void DrawTyping(WithLife* target, unsigned textColour);
  void DrawSwitching();
  void DrawBracket(WithLife* target);

  float picture_ = 0;
  float noise_ = 4.0f;
  CEngCamera* camera_;
  Entity* lastViewed_ = nullptr;
  char text_[kTextMax] = "";
  float typingTime_ = 0;
  CFont* smallFont_;
  CFont* bigFont_;
  HeadView head_;
  bool targetView_ = false;
  Vector2 markerFrom_{0, 0}, markerTo_{0, 0};
  char markerName_[128] = "";
  float markerTransition_ = 1;
  bool markerWasOnEntity_ = false;
  CSprite2D* weapon_;
  float weaponOffX_ = 0, weaponOffY_ = 0;
  int weaponIcons_[kWeapons] = {};
  int weaponAc_ = 0;
  int upgradeIcons_[kUpgrades] = {};
  int upgradeAc_ = 0;
  CSprite2D* panel_;
  int panelIndex_ = 0;
  CSprite2D* mask_;
  int maskIndex_ = 0;
  CSprite2D* frame_;
  int frameIndex_ = 0;
  CSprite2D* static_;
  int staticIndex_ = 0;
  CSprite2D* objective_;
  int objectiveIndex_ = 0, objectiveChargeIndex_ = 0, objectiveBlackIndex_ = 0, objectiveWhiteIndex_ = 0;
  int canPossessIndex_ = 0, canPossessGlowIndex_ = 0;
  CSprite2D* noiseSprite_;
  CSprite2D* screen_;
  // This frame's step, scorer clock and game time.
  float dt_ = 0, clock_ = 0, gameTime_ = 0;
};
