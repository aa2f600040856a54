#pragma once

// The patches of the radiosity stage: one surface sample per covered texel
// of every list (level 1), merged into 2 x 2, 4 x 4 and 8 x 8 cells for
// distant receivers.

#include "game/engine3d/lightmap/LightmapTypes.h"

#include <vector>

// Where a list's texels gather light: per texel of its rectangle, the mean
// of the covered points of the texel's 7 x 7 grid (the texel centre for a
// list that is not flat, or a texel no triangle covers).
using ReceiverPoints = std::vector<Vector3>;

// Every list's non-planar flag, its triangles' centroids, radii, areas and
// patches, and the receiver points of each list (in list order).
void rad_inic_areas(LightmapJob& job, std::vector<ReceiverPoints>& points);
// The merged levels of a triangle from its level-1 patches.
void rad_build_levels(LmTri& t);
// Patches per level over all lists.
void rad_count_patches(const LightmapJob& job, int counts[kPatchLevels]);
