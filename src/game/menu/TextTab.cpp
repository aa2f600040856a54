/*
 * Keeps a menu tab's sheet sprite, blend mode and colour, and draws the tab box from consecutive
 * frames of that sheet. The blend mode is read only when TabSprite loads a sheet, and loading
 * resets the colour to white, so the mode has to be set before the sheet and the colours after it.
 */
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/menu/SpriteDrawing.h"
#include "game/menu/ScorerTexts.h"

#include <strings.h>

TextTab::TextTab() : sprite(new CSprite2D("2D/white.tga", 32)) { sprite->Color = 0xFFFFFFFF; }

TextTab::~TextTab() { delete sprite; }

int TextTab::GetSetVar(const char* varName, bool set, const char** text, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "TabSprite")) {
    if (!set || !text) return VAR_NONE;
    delete sprite;
    sprite = new CSprite2D(*text ? *text : "", nullptr, blendMode, 0x10060);
    sprite->Color = 0xFFFFFFFF;
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "TabBlendingMode")) {
    if (set && integer && (*integer < 0 || *integer >= BLENDMODE_NUM_MODES)) {
      LogError("TabBlendingMode %d is no blending mode (0 to 6)\n", *integer);
      return VAR_NONE;
    }
    return Int(blendMode, set, integer);
  }
  if (!strcasecmp(varName, "TabSpriteIndex")) return Int(spriteIndex, set, integer);
  if (const int shift = ColourShift(varName, "Tab"); shift >= 0) {
    unsigned colour = sprite->Color;
    const int answer = ColourByte(colour, shift, set, integer);
    sprite->Color = colour;
    return answer;
  }
  return VAR_NONE;
}

void TextTab::DrawBox(float x, float y, float w, float h) const {
  // The test on the last of the three frames from spriteIndex on covers a sheet that is too short;
  // index 0 or below means no box.
  if (spriteIndex > 0 && SpriteHasFrame(sprite, spriteIndex + 2)) DrawSpriteBox(sprite, spriteIndex, x, y, w, h);
}
