// The embedded effects come with their own subsystem; until then no model
// has one (ships have their own, with their motors).
#include "game/entities/EmbeddedFX.h"

void CreateObjEmbeddedFX(Obj*, const char*, EmbeddedFX** out) { *out = nullptr; }
void CreateCharEmbeddedFX(WithLife*, const char*, EmbeddedFX**) {}
