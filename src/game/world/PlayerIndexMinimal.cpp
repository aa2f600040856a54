// Ships and walking characters, the only entities a local player controls,
// come with their own subsystems; until then no entity has a player.
#include "game/world/World.h"

int PlayerUserIndex(Entity*) { return -1; }
