#pragma once
#include "game/global/GVar.h"

class WalkChar;

extern GVarFloat gvPoliceBossActionRadius; // "PoliceBossActionRadius"

// The police boss: his special action makes the policemen around him laugh
// and throws a burst of nuts and screws (world/FX/BossDebris).

// Starts the boss's special action: true (1) while he falls, the priority
// of the action that holds his body when above 0, else whether "Action"
// started.
unsigned char PoliceBossStartAction(WalkChar* boss);
