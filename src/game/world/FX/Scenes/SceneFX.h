#pragma once
// The cut-scene effects start through the life-bearing entity's SetFX: the
// hook SetSceneFX of game/entities/EntityEffects.h.
#include "game/entities/EntityEffects.h"
