// The full-screen console is built later with the menus; until then
// it is never open and never takes a scorer's frame.
#include "game/menu/Scorers.h"

bool ShowFullScreenConsole(bool open) { return open; }
bool DrawFullScreenConsole() { return false; }
