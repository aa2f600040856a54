// The debug font comes with the engine's screen output; until then the sound
// pages are laid out but not drawn (6 units per character).
#include "game/sound/SoundDebugText.h"

#include <cstring>

float DrawSoundDebugText(float x, float, unsigned, const char* text) {
  return x + 6.0f * static_cast<float>(std::strlen(text));
}
