/*
 * Defines the pass number and node filter the renderer shares, both zero at start.
 */
#include "game/engine3d/render/RenderPass.h"

int StencilPass = 0;
RenderFilterData RenderFilter;
