#pragma once
#include "game/global/GVar.h"

class WalkChar;

extern GVarFloat gvPoliceBossActionRadius; // "PoliceBossActionRadius"

// The police boss: his special action makes the policemen around him laugh
// and throws a burst of nuts and screws (world/FX/BossDebris).

