#pragma once
#include "game/menu/ScorerItem.h"

class CSprite2D;

// An item that shows one image, whole or one frame of its sprite sheet,
// optionally bobbing; the base of the button.
class SpriteScorer : public ScorerItem {
public:
  SpriteScorer();
  ~SpriteScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;
  virtual void SetMultiSprite(bool on) { isMultiSprite = on; }

  void LoadSprite(unsigned flags, const char* file);
  // The scale, pivot and colour live in the sprite.
  CSprite2D* Sprite() const { return sprite; }

  float jumpFX = 0;
  int numSubSprites = 1;
  int spriteIndex = 1;
  bool isMultiSprite = false;
  int highRes = 0;
  int fixPosition = 0;
  int blendMode = 3;
  int rotate = 0;
  int mirror = 0;
  bool discardable = false;
  HeapString file;

protected:
  // The position the sprite is drawn at (fixed by its pivot when asked).
  void DrawPosition(float& px, float& py) const;
  // The scorer time of the player.
  static float ScorerTime(int player);

  CSprite2D* sprite = nullptr;
};
