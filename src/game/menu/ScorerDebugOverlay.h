#pragma once
#include "game/global/GVar.h"

// Draws the debug view CShow chooses (1 the collision grid, 5 the memory
// statistics), then the world's dummies (shown while their own switch is on).
void DrawScorerDebugOverlay();
// The tracked heap's counters in the top left corner.
void PrintMemoryStats();

extern GVarInt gvCShow; // "CShow"
