#pragma once
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/global/GVar.h"
#include "game/menu/ScorerItem.h"

class Car;
class CSprite2D;

extern GVarInt gvCannonScorerColorRed, gvCannonScorerColorGreen, gvCannonScorerColorBlue;

// The gun sight of a player's ship. The weapons' SetFx callbacks find the
// item by name and write the look of the aim marks.
class CannonScorer : public ScorerItem {
public:
  static constexpr int kWeapons = 7;

  CannonScorer();
  ~CannonScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;
  // "Searching..." or "Target Lock" above the sprite while the player holds
  // the lock-on input.
  virtual void DrawLockText(int player, CSprite2D* sprite);

  // The look of the aim marks, written by the weapon callbacks.
  CrosshairMarks marks;

private:
  void DrawCrossHair(int player);
  void DrawAim(int player, Car& ship);
  void DrawAimMarks(int weapon, float px, float py, unsigned colour);

  bool shownLastFrame_ = true;
  CSprite2D* sprite_;
  int crossHairFrame_ = 0;
  int aimFrames_[kWeapons] = {};
  int aimAc_ = 0;
};
