// The box of the map's floor, over which the world lays its collision grid.
#include "game/engine3d/OlvexEngWorld.h"

#include "game/engine3d/engine/Mundo.h"
#include "game/engine3d/engine/Suelo.h"

namespace {

// Before a map is loaded: a box around the origin larger than any map.
const BoundingBox kNoFloorBox{{-200000.0f, -10000.0f, -200000.0f}, {200000.0f, 10000.0f, 200000.0f}};

} // namespace

void GetWorldFloorBox(float* box) {
  const Suelo* floor = gMundo ? gMundo->obtSuelo() : nullptr;
  const BoundingBox& b = floor && floor->alturas.cuads.n ? floor->Extens : kNoFloorBox;
  const float corners[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
  for (int i = 0; i < 6; ++i) box[i] = corners[i];
}
