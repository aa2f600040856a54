#pragma once
#include "game/global/GVar.h"

// The name of the entity the HUD's target cross marks; empty until the
// gear's reticle settles on targets.
extern GVarString gvGearTargetName; // "GearTargetName"
