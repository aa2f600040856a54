#pragma once

// The render pass in progress: 0 without stencil shadows; 1 the main pass of
// a frame with them over a map; 2 the redraw of the shadowed pixels with the
// shadow lights off; 3 the redraw of the nodes that receive no shadows; 100
// the distortion pass.
extern int StencilPass;

// The filters the renderer sets for the node drawing: a class mask (a node
// whose low 24 class-id bits meet it is skipped), a flag mask and a mode (1
// draws only nodes with a flag of the mask, 0 only nodes with none). The
// stencil shadows set them; nothing is skipped at start.
struct RenderFilterData {
  unsigned classMask = 0;
  unsigned flagMask = 0;
  unsigned char mode = 0;
};
extern RenderFilterData RenderFilter;
