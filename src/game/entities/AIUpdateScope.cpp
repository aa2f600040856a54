/*
 * Counts the live scopes, so nested updates read as updating until the outermost ends.
 */
#include "game/entities/AIUpdateScope.h"

namespace {
int g_aiUpdates = 0;
} // namespace

AIUpdateScope::AIUpdateScope() { ++g_aiUpdates; }
AIUpdateScope::~AIUpdateScope() { --g_aiUpdates; }
bool IsAIUpdating() { return g_aiUpdates > 0; }
