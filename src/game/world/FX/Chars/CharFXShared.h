#pragma once
#include "game/global/Maths3D.h"
#include "game/world/FX/Frame/FXShared.h"

class CEngModel;
class CEngParticles;

// What the character effects share.

// Where the world last saw the current player's camera.
const Vector3& CurrentEye();
// The particle holder of a generic particle pool's object given `life`
// seconds and placed at the current player's eye, so that the pool never
// culls it; its model stays there (follow off) and the particles are
// emitted at world positions. `shared`: the pool's first active object is
// reused (its life renewed) instead of a new one. A holder's first use
// gives its model the draw-order bias `sortBias` when that is not 0. Null
// when the pool's objects hold no particle holder.
CEngParticles* HolderAtCamera(const char* poolName, float life, bool shared, float sortBias = 0);

// A random fraction and a random angle (0 to 2 pi): one draw each.
inline float Frac() { return RandomFraction(); }
inline float RandomTurn() { return RandomFraction() * kFXTwoPi; }

// A random direction (length sqrt(3)) times `distance`, drawn after it.
inline Vector3 RandomOffset(float distance) {
  Vector3 d;
  RandomDirection(d);
  return d.Scale(d, distance);
}
// The vertical speed of a body's chip: downwards when the tenth of its
// height is odd, so that the chips of a burst split up and down.
inline float ChipSpeed(const Vector3& at, float speed) { return (static_cast<int>(at.y * 0.1f) & 1) ? -speed : speed; }

// A body dissolved by `amount` (0 whole, 1 gone) through its render effect,
// drawn with the sort bias given; and its plain look back.
void DissolveModel(CEngModel* model, float bias, float amount);
void RestoreModelLook(CEngModel* model);
