// The map's collision queries while no map geometry is loaded: nothing is
// hit, so every segment and sphere passes freely.
#include "game/engine3d/OlvexEngCollision.h"

bool WorldLineTest(const Vector3*, const Vector3* to, Vector3* outPoint, WorldLineTestTri*) {
  if (outPoint) *outPoint = *to;
  return false;
}

bool WorldSphereCollisionTest(const Vector3*, const Vector3* to, float, Vector3* out, SphereCollisionCache*) {
  if (out) *out = *to;
  return false;
}
