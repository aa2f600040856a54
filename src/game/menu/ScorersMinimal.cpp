// Scorers come with menus and HUD; until then there is nothing to draw.
#include "game/menu/Scorers.h"

void InitScorers() {}
void DoneScorers() {}
bool RenderScorers() { return true; }
bool ShowFullScreenConsole(bool open) { return open; }
void SetScorerInputDelay(int) {}
