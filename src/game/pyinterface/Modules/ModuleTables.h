#pragma once
#include "game/pyinterface/ScriptModules.h"

// Further functions of the Olvex module, kept in files of their own and added
// to the module as it is created.
extern PyMethodDef OlvexMediaFunctions[];
extern PyMethodDef OlvexWorldFunctions[];
extern PyMethodDef OlvexNativeCallFunctions[];
extern PyMethodDef OlvexSaveFunctions[];
extern PyMethodDef OlvexToolsFunctions[];
extern PyMethodDef OlvexScreenFunctions[];
extern PyMethodDef OlvexDebrisFunctions[];
extern PyMethodDef OlvexLogicFunctions[];
// The OLogic and OFX modules' tables.
extern PyMethodDef OLogicFunctions[];
extern PyMethodDef OFXFunctions[];
