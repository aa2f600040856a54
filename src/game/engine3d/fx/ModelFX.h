#pragma once

class CModelo;
class GVarInt;
struct RenderCtx;

// Model effects: the drawing of a model instance whose render effect is set
// (1 to 8) replaced by a multi-pass rendering driven by its render-effect
// parameter p: 1 interference noise, 2 fade after a depth pass, 3 fade, 4
// interference in wireframe, 5 glow, 6 electric and 7 fire overlays (pixel
// shaders), 8 noise dissolve.

extern GVarInt gvR_SkipModelFX;

// Draws the model's nodes (transformed with `ctx`) with its render effect.
// Without pixel shaders effects 6 to 8 draw the model plainly; so do an
// effect number outside 1 to 8 and an effect whose material is missing.
void modelfx_render(CModelo* model, RenderCtx* ctx);
// The shared materials and screen quads of the effects, once the device
// exists; released with the device's objects.
void modelfx_create_materials();
void modelfx_release();
