#pragma once

// The switch of the stencil shadows: on only while the device's depth buffer
// has at least 4 stencil bits.

// Stencil shadows are on (0 or 1).
extern int bSombrasStencil;

// Whether the depth format has enough stencil bits; logs why not.
bool StencilCheckBits();
// Switches stencil shadows on or off; answers the resulting state.
bool StencilEnable(bool on);
