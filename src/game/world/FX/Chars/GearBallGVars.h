#pragma once
#include "game/global/GVar.h"

// The gear's tuning that its ball reads as well as the kind.
extern GVarFloat gvGearXplodeRadius;              // "GearXplodeRadius"
extern GVarString gvGearMissileThunder1Sound;     // "GearMissileThunder1Sound"
extern GVarString gvGearMissileThunder2Sound;     // "GearMissileThunder2Sound"
extern GVarFloat gvGearMissileThunderSoundVol;    // "GearMissileThunderSoundVol"
