#pragma once
#include "game/global/Hook.h"

// What the game asks of the HUD without naming it; the menus register these
// when the program starts.

// A colour fade over one player's view (0..3), drawn by that player's scorer:
// packed colours with alpha in the top byte; a time of 0 shows the target at
// once.
extern Hook<void(int player, unsigned from, unsigned to, float time)> FadePlayerView;
// Reads (or with `set`, writes) the number `var` of the item named `item` on
// player 0's HUD; false when there is no such item or variable.
extern Hook<bool(const char* item, const char* var, double* value, bool set)> HudItemNumber;
