// Without the collision cache its counters stay at zero.
#include "game/engine3d/frame/StatsServices.h"

CollisionCacheStatsData CollisionCacheStats;
