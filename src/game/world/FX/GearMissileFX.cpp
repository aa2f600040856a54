/*
 * Defines the setting that names the gear missile effect's model file.
 */
#include "game/world/FX/GearMissileFX.h"

GVarString gvFXGearMissileFile("FXGearMissileFile", 0, "Models/GFX/Gear/Missile.M3D",
                               "Default Model for Gear Missile Effect");
