// Until the kinds have agents of their own, every kind of character gets the
// plain character AI, whatever its class.
#include "game/ai/AIChar.h"
#include "game/entities/WalkChar.h"

cAIChar* CreateKindAI(WalkChar* character, const char*, int*) { return new cAIChar(character); }
