// Without the lights and the collision cache their counters stay at zero.
#include "game/engine3d/engine/StatsServices.h"

CollisionCacheStatsData CollisionCacheStats;

int lights_count() { return 0; }
int lights_active_count() { return 0; }
int lights_d3d_count() { return 0; }
