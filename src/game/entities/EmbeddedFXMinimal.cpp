// The embedded effects come with their own subsystem; until then no model
// and no ship has one.
#include "game/entities/EmbeddedFX.h"

void CreateObjEmbeddedFX(Obj*, const char*, EmbeddedFX** out) { *out = nullptr; }
void CreateCharEmbeddedFX(WithLife*, const char*, EmbeddedFX**) {}
void CreateVehicleEmbeddedFX(Car*, bool, EmbeddedFX** out) { *out = nullptr; }
