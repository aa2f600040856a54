/*
 * Defines the FXDumbMotorFile setting with its default model path.
 */
#include "game/world/FX/FiredEntitySmoke.h"

GVarString gvFXDumbMotorFile("FXDumbMotorFile", 0, "Models/GFX/DumbMotor.M3D", "Default Model for Dumb Motor Effect");
