#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"

