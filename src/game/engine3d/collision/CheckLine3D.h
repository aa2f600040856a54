#pragma once

// Segments against the floor's collision triangles, cell by cell of the
// collision grid along the segment seen from above.

#include "game/engine3d/collision/CollisionQuads.h"

// Moves the cell indices to the next cell the segment crosses; `outT` (may be
// null) receives the segment parameter at which the current cell is left (1
// when the segment ends in it). False when the segment ends in the cell. On
// equal parameters the step goes along X.
bool LineGridStep(const Alturas* grid, int* cellX, int* cellZ, const Vector3* from, const Vector3* to, float* outT);
