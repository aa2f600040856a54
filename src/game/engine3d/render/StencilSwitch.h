#pragma once

// The switch of the stencil shadows and the window of the frame in which
// drawn meshes add their shadow silhouettes. Shadows are on only while the
// device's depth buffer has at least 4 stencil bits and the shadow volumes'
// device buffers exist.

class GVarFloat;
class GVarInt;

extern GVarInt gvR_StencilShadows, gvR_ShowStencil, gvR_StencilSelf, gvR_StencilTog, gvR_StencilBBox,
    gvR_StencilFisq;
extern GVarFloat gvR_StencilMult, gvR_StencilLDir;

// Stencil shadows are on (0 or 1).
extern int bSombrasStencil;
// Drawn meshes are adding their silhouettes (between the frame's start and
// the stencil pass).
extern int bSombrasStencilCapturar;
// How far models cast stencil shadows, as a factor of their own distance:
// `R_StencilMult` taken when the frame's collection began (1.0 before).
extern float StencilDistFactor;
// The map's part of the shadowed redraw, set by the map every frame while
// shadows are on and cleared by the stencil pass after use.
extern void (*StencilMapCallback)();

// Whether the depth format has enough stencil bits; logs why not.
bool StencilCheckBits();
// Switches stencil shadows on or off; answers the resulting state. Either
// way the collection, the map's callback, the node filters, the pass and
// the frame's volumes start afresh.
bool StencilEnable(bool on);
// Shadows off while the device objects are gone (a reset or the engine's
// end), without a log line: the next device objects switch them again.
void StencilSwitchOffWithTheDevice();
// Opens (true) or closes the collection of silhouettes; nothing while
// shadows are off or no screen output is made.
void StencilBeginCapture(bool flag);
