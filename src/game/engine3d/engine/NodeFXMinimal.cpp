// No node effect kinds exist yet: nodes that ask for one move with their
// animation alone.
#include "game/engine3d/engine/NodeFX.h"

NodeFX* NodeFX::Create(Nodo3D*, const char*) { return nullptr; }
NodeFX* NodeFX::Clone(const NodeFX*) { return nullptr; }
