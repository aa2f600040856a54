#include "game/entities/Vehicle/VehicleTraffic.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Entity.h"

bool VehicleTraffic::MoveSphere(const Vector3& from, const Vector3& to, float radius, Vector3& out,
                                SphereCollisionCache* cache) {
  return WorldSphereCollisionSlide(&from, &to, radius, &out, cache);
}

bool VehicleTraffic::GetSetInt(const char* name, int* value, bool set) {
  if (!IsAttribute(name, "Active")) return false;
  // No lanes exist to move along: the ship stays free.
  if (set) return true;
  *value = active_ ? 1 : 0;
  return true;
}
