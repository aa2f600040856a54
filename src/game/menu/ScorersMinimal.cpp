// The scorers' drawing and console come with menus and HUD; until then
// there is nothing to draw.
#include "game/menu/Scorers.h"

bool RenderScorers() { return true; }
bool ShowFullScreenConsole(bool open) { return open; }
void SetScorerInputDelay(int) {}
