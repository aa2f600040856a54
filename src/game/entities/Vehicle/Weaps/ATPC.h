#pragma once
#include "game/global/GVar.h"

struct CrosshairMarks;

extern GVarString gvATPCShootFile;  // "ATPCShootFile"
extern GVarFloat gvATPCRange;       // "ATPCRange"
extern GVarFloat gvATPCConvDist;    // "ATPCConvDist"

// The sight while the shot recharges (fire clock below -0.25: shrinking and
// turning back), is about to be ready (growing, bluer, opaquer) and ready.
// A recharge delay of 0.25 s leaves nothing to show the recharge by: the
// marks keep their look and the answer is false.
bool ATPCSight(float fireStamp, float delay, CrosshairMarks& marks);
