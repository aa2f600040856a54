/*
 * Passes texture-target drawing through to the engine's render-target functions and returns their
 * answers.
 */
#include "game/engine3d/OlvexEngine.h"

#include "game/engine3d/render/RenderTarget.h"

bool BeginRenderTarget(const char* name) { return RenderTargetBegin(name); }
bool EndRenderTarget() { return RenderTargetEnd(nullptr); }
