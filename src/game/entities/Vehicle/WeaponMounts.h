#pragma once
#include "game/global/Maths3D.h"

class Car;

// Where a ship's weapons fire from, as the weapons and their effects ask.
namespace weapon_shots {

// The collision mask of the weapons' rays.
constexpr int kShotMask = 8;

// The world position of mount n (0..3) of an ammo type, or the ship's centre
// without that mount or a model.
void MountPosition(Car* ship, int ammo, int n, Vector3& out);
// The eye of the player whose view is shown: the last position of its camera.
const Vector3& PlayerEye();

} // namespace weapon_shots
