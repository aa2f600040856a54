#pragma once
#include "game/global/GVar.h"

// Settings of the walking character that other entities read.
extern GVarFloat gvWalkCameraCenter;  // "WalkCameraCenter"
