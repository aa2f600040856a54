#include "game/sound/SoundDebugText.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"

float DrawSoundDebugText(float x, float y, unsigned color, const char* text) {
  // Between levels there are no fonts and nothing to draw on.
  CFont* font = fntTerminal8;
  if (!font) return x;
  font->PrintColorShadow(x, y, color & 0xFFFFFF, "%s", text);
  return font->CursorX;
}
