// Positional ambient sounds come with their own module; until then the
// level has none, so there is nothing to delete or stop.
#include "game/sound/PositionalSounds.h"

void ClearPositionalSounds() {}
void StopPositionalSounds() {}
void UpdateSounds(float) {}
