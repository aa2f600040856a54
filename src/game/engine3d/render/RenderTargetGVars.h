#pragma once
#include "game/global/GVar.h"

// Split-screen rendering: the scene targets read them, the world update
// chooses which player's camera renders each frame.
extern GVarInt gvR_SplitScreen;        // "R_SplitScreen"
extern GVarInt gvR_SplitScreenCamera;  // "R_SplitScreenCamera"
extern GVarInt gvR_SplitScreenUpdate;  // "R_SplitScreenUpdate"
