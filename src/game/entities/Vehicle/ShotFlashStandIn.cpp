// The ship's effects are not built yet: a muzzle flash shows nothing.
#include "game/entities/Vehicle/ShotFlash.h"

void ShotFlash(Car*, int, int) {}
