#pragma once
#include "game/global/GVar.h"

extern GVarString gvFXCharacterDeathFile;           // "FXCharacterDeathFile"
extern GVarFloat gvFXCharacterDeathMinDist;         // "FXCharacterDeathMinDist"
extern GVarString gvCharacterDeathSound;            // "CharacterDeathSound"
extern GVarFloat gvCharacterDeathSoundVol;          // "CharacterDeathSoundVol"
extern GVarString gvFXCharacterSputnikFile;         // "FXCharacterSputnikFile"
extern GVarString gvFXFunctionarySpecialActionFile; // "FXFunctionarySpecialActionFile"
extern GVarFloat gvFunctionarySpecialActionTime;    // "FunctionarySpecialActionTime"

// The effects a walking character shows by event name (SetCharFX, declared
// with the walking character): "CharacterDeath", the four sputnik names and
// "FunctionarySpecialAction" start pooled effects; every other name,
// compared exactly, starts nothing here.
