/*
 * Defines tuning values for the functionary's special action, a low mark of 0.15 and a sound with
 * its volume, and contains no logic.
 */
#include "game/entities/Char/Type/Functionary.h"

GVarFloat gvFunctionarySpecialActionLow("FunctionarySpecialActionLow", 0, 0.15f,
                                        "Functionary special action low value (between 0 and 1)");
GVarString gvFunctionaryEffectFastSound("FunctionaryEffectFastSound", 0, "FunctionaryEffectFastSound",
                                        "Functionary Fast Effect sound name");
GVarFloat gvFunctionaryEffectFastSoundVol("FunctionaryEffectFastSoundVol", 0, 1.0f,
                                          "Functionary Fast Effect sound volume");
