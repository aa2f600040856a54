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

// What the traffic placement reads of player 0's camera: where it is, its
// forward (0, 0, 1) turned by its angles, the view cone (1.5 times half its
// field of view) and, for a camera following an entity, that entity's
// speed (negative otherwise).
struct PlayerCameraView {
  Vector3 position{0, 0, 0};
  Vector3 forward{0, 0, 1};
  float cone = 0;
  float followedSpeed = -1;
};
bool GetPlayerCameraView(PlayerCameraView& view);
