/*
 * Declares the configurable model file used for ship-edit build effects.
 */
#pragma once
#include "game/global/GVar.h"

class Obj;

extern GVarString gvFXShipEditBuildFile; // "FXShipEditBuildFile"
