// Particle systems and flares are not drawn yet: their queue entries are
// taken and dropped.
#include "game/engine3d/engine/Flare.h"
#include "game/engine3d/engine/SistPart.h"

void SistPart::RenderQueued(SistPart*, NodoR*) {}
void Flare::RenderQueued(Flare*) {}
