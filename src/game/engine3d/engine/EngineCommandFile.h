#pragma once

// The engine command file read at every world creation ("engine.txt"): it
// places extra models in the world, adds and plays their animations, moves
// pivots, merges a model's nodes and hands models to the mesh effect.
// Mistakes are reported with their file and line and reading goes on; a
// missing file changes nothing.
void lee_cmd(const char* file);

// Models the mesh effect draws, as screens or as models.
void efec_malla_add_screen(class CModelo* model);
void efec_malla_add_model(class CModelo* model);
int efec_malla_count();
void efec_malla_clear();
