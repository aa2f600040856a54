/*
 * Defines one walking camera setting, switched off by its default of 0.
 */
#include "game/entities/WalkCharSettings.h"

GVarFloat gvWalkCameraCenter("WalkCameraCenter", 2, 0.0f,
                             "0 is none else is the time to back to the standard view.\n");
