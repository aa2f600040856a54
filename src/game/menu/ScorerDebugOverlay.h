#pragma once
#include "game/global/GVar.h"
#include "game/logic/Manager/LogicDebugOverlay.h"

// Draws the debug view CShow chooses (1 the collision grid, 4 and 6 the
// logic states of all or of the visible characters, 5 the memory statistics,
// 7 the visible ships' AI states), then the world's dummies (shown while their
// own switch is on).
void DrawScorerDebugOverlay();
// The tracked heap's counters in the top left corner.
void PrintMemoryStats();

extern GVarInt gvCShow; // "CShow"
