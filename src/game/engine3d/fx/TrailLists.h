#pragma once
#include "game/engine3d/fx/Trails.h"

// The active trails of each texture slot, in the order they are drawn; each
// listed trail's IndiceRender is its place.
struct TrailLists {
  CTrailSys* trails[MAX_TRAILS_TEXTURES][MAX_TRAILS_RENDER] = {};
  int count[MAX_TRAILS_TEXTURES] = {};
  int total = 0;
};
TrailLists& trail_lists();
