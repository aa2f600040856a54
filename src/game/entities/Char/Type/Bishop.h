#pragma once

#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXBishopAttackFile; // "FXBishopAttackFile"

// The bishop: each repetition of his special action kicks him back and
// fires a green ray that hurts the character hit; bishops also sell lives.

// The shot event of "Action".
void BishopAttack(cAbstractFile* params);
