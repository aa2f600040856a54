/*
 * Declares the random-attack switch so that other sources share its one definition.
 */
#pragma once
#include "game/global/GVar.h"

extern GVarInt gvGenCharAttackActive; // "GenCharAttackActive"
