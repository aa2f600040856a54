#pragma once

#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXBertoAttackFile; // "FXBertoAttackFile"
extern GVarString gvFXBertoFlashFile;  // "FXBertoFlashFile"

// Berto: his special action makes the crystal in his torso glow and, at its
// hit event, blinds one character near him that faces him.

// The hit event of "Action".
void BertoHitEvent(cAbstractFile* params);
