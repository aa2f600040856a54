#pragma once

// The 2D background: one full-screen quad made from a named image, drawn
// after the scene target has closed in every frame that asked for it.

#include "platform/device/D3DTypes.h"

// Asks for the background `name` (an image file; empty for none) in the
// colour for the frame being drawn.
void fondo2d_Request(const char* name, D3DCOLOR color);
// Draws the requested background; once per frame.
void fondo2d_Render();
// Forgets the current name, so that the next request is logged again.
void fondo2d_Reset();
// Frees the background quad.
void fondo2d_Release();
