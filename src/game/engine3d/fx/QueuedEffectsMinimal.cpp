// Particle systems and flares are not drawn yet: their queue entries are
// taken and dropped.
#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/fx/SistPart.h"

void SistPart::RenderQueued(SistPart*, NodoR*) {}
void Flare::RenderQueued(Flare*) {}
