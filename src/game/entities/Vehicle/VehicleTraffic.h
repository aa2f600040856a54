#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

struct SphereCollisionCache;
class Car;

extern GVarFloat gvTrafficSpeed;          // "TrafficSpeed"
extern GVarFloat gvHTrafficCapsule;       // "HTrafficCapsule"
extern GVarFloat gvMTrafficCapsule;       // "MTrafficCapsule"
extern GVarFloat gvHNTrafficCapsule;      // "HNTrafficCapsule"
extern GVarFloat gvMNTrafficCapsule;      // "MNTrafficCapsule"
extern GVarFloat gvNTrafficCapsule;       // "NTrafficCapsule"
extern GVarFloat gvSTrafficCapsule;       // "STrafficCapsule"
extern GVarInt gvUseTrafficCollisionSkip; // "UseTrafficCollisionSkip"

// Moves a ship along a traffic lane. Inactive, a move is a plain slide of the
// ship's sphere against the map; active, the ship keeps to the lane's speed
// and passes freely (no map, no other lane traffic) inside a capsule around
// the lane segment Begin-End.
class VehicleTraffic {
public:
  enum Weight { kLight, kMedium, kHeavy };

  // Binds the ship once.
  void Init(Car* ship);
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  // Skips every test while the AI moves a ship clear of where it is stuck.
  void SetIgnoreCollision(bool on) { ignoreCollision_ = on; }
  bool IgnoresCollision() const { return ignoreCollision_; }
  // Moves the sphere from `from` towards `to` into `out` at `speed`; true
  // when the movement was cut (by the lane speed or the map).
  bool MoveSphere(const Vector3& from, const Vector3& to, float radius, Vector3& out, float speed,
                  SphereCollisionCache* cache);
  // Whether the ship's step sweeps against other ships.
  bool AllowsEntityCollision() const;
  // The last move stayed inside the lane's capsule, free of the map.
  bool LastMoveInCapsule() const { return !slid_; }

  // "Traf_" attributes, given without the prefix.
  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);

  Vector3 Begin{0, 0, 0};
  Vector3 End{0, 0, 0};
  float Speed = gvTrafficSpeed.value;
  int Type = kLight;

private:
  float CapsuleRadius(float radius) const;

  Car* parent_ = nullptr;
  bool active_ = false;
  // The last move slid against the map.
  bool slid_ = true;
  bool ignoreCollision_ = false;
};
