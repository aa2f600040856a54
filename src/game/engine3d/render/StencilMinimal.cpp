// Stencil shadow volumes are not drawn yet: the light choice still names
// the shadow light, and meshes add no silhouettes.
#include "game/engine3d/render/Stencil.h"

namespace {
Luz* g_light = nullptr;
} // namespace

void StencilSetLight(Luz* light) { g_light = light; }
Luz* StencilGetLight() { return g_light; }
void StencilAddMesh(MallaD3D*, NodoR*) {}

float StencilDistFactor = 1.0f;
