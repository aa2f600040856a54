#pragma once

// A developer aid: points dropped anywhere into one global list are drawn
// every frame as crosses (size >= 0), two-coloured lines to the next point
// (-1 <= size < 0) or boxes to the next point (size < -1), with their count
// on screen. The list starts again from empty at 4,000 points.

#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

int debug_add_point(const Vector3& position, D3DCOLOR color, float size);
// Once a frame, from the first point added on.
int DrawDebugPoints();
int ClearDebugPoints();
// Empties the list and stops drawing it until the next point (the engine's end).
void ResetDebugPoints();
int DebugPointCount();
int DebugPointCapacity();
