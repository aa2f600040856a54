/*
 * Defines the integer StencilPass, which starts out at zero.
 */
#include "game/engine3d/engine/RenderPass.h"

int StencilPass = 0;
