#pragma once

class CModelo;

// Models the mesh effect draws, as screens or as models.
void efec_malla_add_screen(CModelo* model);
void efec_malla_add_model(CModelo* model);
int efec_malla_count();
void efec_malla_clear();
