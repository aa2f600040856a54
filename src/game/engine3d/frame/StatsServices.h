#pragma once

// Counters of the lights and the collision cache that the statistics pages
// show. The page that shows a counter set clears the parts that count since
// the last display.

struct CollisionCacheStatsData {
  int ncomp = 0;  // the cache's running query stamp
  int hit = 0, miss = 0, peak = 0, total = 0;
};
extern CollisionCacheStatsData CollisionCacheStats;

int lights_count();
int lights_active_count();
int lights_d3d_count();
