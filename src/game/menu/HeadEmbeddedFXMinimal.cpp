// The embedded effects come with their own subsystem; until then no head
// model has one.
#include "game/menu/HeadEmbeddedFX.h"

EmbeddedFX* CreateHeadEmbeddedFX(CEngModel*) { return nullptr; }
