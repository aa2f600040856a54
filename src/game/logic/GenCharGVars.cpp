/*
 * Defines the random-attack switch with a default of 1, so attacks start out allowed.
 */
#include "game/logic/GenCharGVars.h"

GVarInt gvGenCharAttackActive("GenCharAttackActive", 0, 1, "1 allows the characters' random attacks (0/1).");
