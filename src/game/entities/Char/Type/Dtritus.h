#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXDTritusAttackFile; // "FXDTritusAttackFile"
extern GVarString gvFXDTritusKillFile;   // "FXDTritusKillFile"

// The dtritus lunges: whatever it meets in front of it dies in slow motion,
// and it turns towards each victim.

// A hit of the lunge, around the point 50 units ahead along its motion.
void DtritusHitEvent(cAbstractFile* params);
