#pragma once

#include <cstdint>

class CModelo;

// The mesh effect: up to ten models registered as screens and ten as models
// (taken out of the normal render list) drawn once a frame after the models
// and the map; Ctrl+M switches an overlay that draws the models again in
// wireframe with an additive self-lit material.

constexpr int MAX_PANTALLAS = 10;
constexpr int MAX_MODELOS = 10;

// Registers a model; a full table refuses it with a logged error (false).
bool efec_malla_add_screen(CModelo* model);
bool efec_malla_add_model(CModelo* model);
// The frame's pass.
void efec_malla_render();
// The system clock in milliseconds.
int32_t efec_malla_elapsed();
// Registered models of both tables, and emptying them.
int efec_malla_count();
void efec_malla_clear();
// Whether the overlay is on.
bool efec_malla_overlay();
