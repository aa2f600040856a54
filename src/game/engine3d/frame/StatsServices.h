#pragma once

// Counters of the lights that the statistics pages show (the collision
// cache's counters are its own, `gCollisionQuery`).

int lights_count();
int lights_active_count();
int lights_d3d_count();
