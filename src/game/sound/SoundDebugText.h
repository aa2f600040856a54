#pragma once

// Prints a debug text on the 2D screen in a 24-bit colour with a shadow, in
// the engine's debug font; answers the x where the text ends (x itself while
// no level's fonts exist).
float DrawSoundDebugText(float x, float y, unsigned color, const char* text);
