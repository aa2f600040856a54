#pragma once
#include "game/global/Maths3D.h"

// The camera position of player 0's camera entity; false when the player
// has no camera in the world.
bool PlayerCameraPosition(Vector3& position);

// Whether something in `sector` at `position` may be seen from player 0's
// camera: true when it shares a sector with the camera (the one the camera
// stands in this frame, or the floor sector of its position), or when the
// trace from it towards the camera through the portals ends in one of
// them. Without sectors or a camera nothing can be told: true.
bool SeenFromPlayerCamera(int sector, const Vector3& position);
