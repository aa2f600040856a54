/*
 * Holds one owned sprite and maps attribute names to it or to the settings for its next load.
 * Names it does not know give -1, so the owner can go on matching.
 */
#include "game/menu/MenuSpriteSlot.h"

#include "game/engine3d/screen/Sprite2D.h"
#include "game/menu/HudAttrs.h"

#include <strings.h>

MenuSpriteSlot::MenuSpriteSlot() : sprite(new CSprite2D("2D/white.tga", nullptr, 3, SPR2D_ALPHA_REF)) {
  sprite->Color = 0xFFFFFFFF;
}

MenuSpriteSlot::~MenuSpriteSlot() { delete sprite; }

int MenuSpriteSlot::GetSetVar(const char* varName, bool set, const char** text, int* integer) {
  if (!strcasecmp(varName, "HighRes")) return hud_var::HighRes(highRes, set, integer);
  if (!strcasecmp(varName, "BlendingMode")) return hud_var::BlendMode(blendMode, set, integer);
  if (!strcasecmp(varName, "File"))
    return hud_var::SpriteFile(sprite, set, text, blendMode,
                               SPR2D_ALPHA_REF | SPR2D_ATLAS | (highRes ? unsigned{SPR2D_HALF_SCALE} : 0u));
  if (const int shift = scorer_var::ColourShift(varName, ""); shift >= 0)
    return scorer_var::ColourByte(sprite->Color, shift, set, integer);
  if (!strcasecmp(varName, "Unit")) {
    if (!integer) return VAR_NONE;
    if (set)
      sprite->UnitScale = *integer != 0;
    else
      *integer = sprite->UnitScale ? 1 : 0;
    return VAR_INT;
  }
  return -1;
}
