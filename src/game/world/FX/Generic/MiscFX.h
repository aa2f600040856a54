#pragma once
#include "game/global/GVar.h"

class Obj;

extern GVarString gvFXShipEditBuildFile; // "FXShipEditBuildFile"

// Starts the scripted effect of that name on an object (the object's SetFX):
// names beginning "ShipEditBuild" highlight the object as it is built.
void SetMiscFX(Obj* object, const char* name);
