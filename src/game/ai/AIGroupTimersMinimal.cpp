// The AI groups are made by the AI script module, which is not there yet:
// no group exists whose timer could advance.
#include "game/ai/AI.h"

void AdvanceAIGroupTimers(float) {}
