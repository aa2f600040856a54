// The scripted effects come with the generic effects; until then no name
// starts one (as for any name the effects do not know).
#include "game/world/MiscFX.h"

void SetMiscFX(Obj*, const char*) {}
