// The cut-scene effects come with their own work; until then no name starts
// one.
#include "game/world/SceneFX.h"

void SetSceneFX(WithLife*, const char*) {}
