#pragma once
#include "game/global/Maths3D.h"

struct SphereCollisionCache;

// Moves a ship along a traffic lane. Without lanes in this build a ship is
// never in one: it slides against the map and meets other ships.
class VehicleTraffic {
public:
  bool IsActive() const { return active_; }
  // Moves the sphere from `from` towards `to` into `out`; true when the
  // movement was altered.
  bool MoveSphere(const Vector3& from, const Vector3& to, float radius, Vector3& out, SphereCollisionCache* cache);
  bool AllowsEntityCollision() const { return true; }
  // "Traf_" attributes, given without the prefix.
  bool GetSetInt(const char* name, int* value, bool set);

private:
  bool active_ = false;
};
