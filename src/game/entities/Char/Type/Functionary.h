#pragma once
#include "game/global/GVar.h"

// The functionary has no native part: its special action is a pooled effect
// of the character's own, and these values are read by the HUD's
// special-action widget and by its logic.
extern GVarFloat gvFunctionarySpecialActionLow;     // "FunctionarySpecialActionLow"
extern GVarString gvFunctionaryEffectFastSound;     // "FunctionaryEffectFastSound"
extern GVarFloat gvFunctionaryEffectFastSoundVol;   // "FunctionaryEffectFastSoundVol"
