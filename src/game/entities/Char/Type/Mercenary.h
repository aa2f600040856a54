#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarFloat gvMercenaryDrinkPosX;          // "MercenaryDrinkPosX"
extern GVarFloat gvMercenaryDrinkPosY;          // "MercenaryDrinkPosY"
extern GVarFloat gvMercenaryDrinkPosZ;          // "MercenaryDrinkPosZ"
extern GVarString gvFXMercenaryDrinkSmokeFile;  // "FXMercenaryDrinkSmokeFile"
extern GVarString gvFXMercenaryDrinkFile;       // "FXMercenaryDrinkFile"

// The mercenary: the drinking event of his action spills liquid from his jug.
void FXMercenaryDrink(cAbstractFile* params);
