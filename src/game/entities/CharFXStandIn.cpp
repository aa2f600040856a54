// Until the character effects exist, a walking character's effect names
// start nothing of their own; the life-bearing effects still follow.
#include "game/entities/WalkChar.h"

void SetCharFX(WalkChar*, const char*) {}
