#pragma once
#include "game/global/GVar.h"

class VehicleCannon;

extern GVarString gvTeslaShootFile;      // "TeslaShootFile"
extern GVarFloat gvTeslaDistLimit;       // "TeslaDistLimit"

// How wide the breathing cone stands between its least and its widest
// (0..1), as the sight shows it: 0 while the cone does not move or has no
// span; at least a quarter while the trigger is held at the wide upgrade.
float TeslaConeShare(const VehicleCannon& cannon, bool triggerHeld, int upgrade);
