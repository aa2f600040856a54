#pragma once

#include "game/engine3d/fx/MeshEffect.h"

// The engine command file read at every world creation ("engine.txt"): it
// places extra models in the world, adds and plays their animations, moves
// pivots, merges a model's nodes and hands models to the mesh effect.
// Mistakes are reported with their file and line and reading goes on; a
// missing file changes nothing.
void lee_cmd(const char* file);

