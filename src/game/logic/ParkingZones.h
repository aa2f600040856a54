#pragma once
#include "game/global/DList.h"
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/pyinterface/PyFunction.h"

class Entity;

extern GVarFloat gvParkingCharCheckDistance; // "ParkingCharCheckDistance"
extern GVarFloat gvParkingVehiCheckDistance; // "ParkingVehiCheckDistance"
extern GVarFloat gvParkingCheckRadius;       // "ParkingCheckRadius"
extern GVarCallback gvOnParkingOccupied;     // "OnParkingOccupied"
extern GVarCallback gvOnParkedOut;           // "OnParkedOut"

struct ParkingZone {
  Vector3 position;
  HeapString name;
};

// The parking places the scripts mark, free or occupied. A few times a second
// one zone of each list, out of the player's sight, is looked at, and the
// scripts hear when a ship now stands in a free zone or an occupied one has
// emptied.
class cParkingZones {
public:
  void AddZone(bool occupied, const Vector3& position, const char* name);
  // The name of the ship (else item) in the nearest or farthest zone of the
  // list, with the zone's position; null when none.
  const char* FindParked(bool occupied, const Vector3& from, Vector3& zone, bool farthest);
  void Update(float step);
  // True unless the player drives a ship.
  bool CheckZones();

private:
  using List = CDList<ParkingZone>;
  static ParkingZone* Advance(List& list);
  // Runs the zone query: the ship and the item standing in the zone.
  static void Query(const Vector3& position);
  static void RunCallback(cPy_Function& callback, const char* entityName, const ParkingZone& zone);

  float timer_ = 0;
  List free_;
  List occupied_;
};

// Drops a walking character or a ship onto the floor below it; false always.
bool PutOnFloor(Entity* entity);
