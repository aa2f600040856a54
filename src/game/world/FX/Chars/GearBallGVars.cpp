/*
 * Defines the settings of the gear's electric ball with their defaults: the radius its bolts can
 * reach, the two thunder sounds a bolt chooses between, and their volume.
 */
#include "game/world/FX/Chars/GearBallGVars.h"

GVarFloat gvGearXplodeRadius("GearXplodeRadius", 0, 250.0f, "Radius of Gear's electric ball explosion.");
GVarString gvGearMissileThunder1Sound("GearMissileThunder1Sound", 0, "GearMissileThunder1",
                                      "Gear missile thunder 1 sound name");
GVarString gvGearMissileThunder2Sound("GearMissileThunder2Sound", 0, "GearMissileThunder2",
                                      "Gear missile thunder 2 sound name");
GVarFloat gvGearMissileThunderSoundVol("GearMissileThunderSoundVol", 0, 1.0f, "Gear missile thunder sound volume");
