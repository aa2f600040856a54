#pragma once
#include "game/global/GVar.h"

// The entity that is the next waypoint of player 0 (the next buoy of a
// race) and of player 1; scripts set them, each level starts with none.
extern GVarString gvCurrentWaypointName;   // "CurrentWaypointName"
extern GVarString gvCurrentWaypointName2;  // "CurrentWaypointName2"
