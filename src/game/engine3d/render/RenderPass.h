#pragma once

// The render pass in progress: 0 without stencil shadows; 1 the main pass of
// a frame with them; 2 and 3 the world passes of the stencil-shadow pass
// (casters, then shadow receivers); 100 the distortion pass.
extern int StencilPass;
