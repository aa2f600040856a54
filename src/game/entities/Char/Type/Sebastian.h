#pragma once

#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXSebastianFlashFile; // "FXSebastianFlashFile"

// Sebastian's flash: golden streaks rise over him for a second and a half.
void FXSebastianFlash(cAbstractFile* params);
