#pragma once
#include "game/menu/ScorerItem.h"

class CSprite2D;

// The atlas image of a menu decoration (slider, tab): made from
// "2D/white.tga" at first, replaced by `File` with the blend mode and the
// high-resolution choice of the moment, tinted by Red/Green/Blue/Alpha and
// drawn at unit scale on request.
struct MenuSpriteSlot {
  MenuSpriteSlot();
  ~MenuSpriteSlot();
  MenuSpriteSlot(const MenuSpriteSlot&) = delete;
  MenuSpriteSlot& operator=(const MenuSpriteSlot&) = delete;
  // -1 when the name is none of its attributes.
  int GetSetVar(const char* varName, bool set, const char** text, int* integer);

  CSprite2D* sprite;
  int highRes = 0;
  int blendMode = 3;
};
