/*
 * Keeps one borrowed texture pointer; storing it takes and drops no reference.
 */
#include "game/engine3d/texture/NewsPanelTarget.h"

namespace {
Direct3DTexture8* g_newsPanel = nullptr;
}

Direct3DTexture8* GetNewsPanelTarget() { return g_newsPanel; }
void SetNewsPanelTarget(Direct3DTexture8* texture) { g_newsPanel = texture; }
