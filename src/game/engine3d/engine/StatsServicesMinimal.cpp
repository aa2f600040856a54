// Without the collision cache its counters stay at zero.
#include "game/engine3d/engine/StatsServices.h"

CollisionCacheStatsData CollisionCacheStats;
