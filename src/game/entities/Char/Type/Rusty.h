#pragma once

#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXRustyHitFile; // "FXRustyHitFile"

// Rusty's blow: a burst of fire, sparks and smoke in front of him, shown
// only where a camera can see it.
void FXRustyHit(cAbstractFile* params);
