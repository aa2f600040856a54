#pragma once

// A world dummy: a named point of the map with a rotation and optional user
// properties, placed by the map's designers and turned by game code into
// map elements, spawn points and triggers. The engine world keeps them in
// one chain in insertion order.

#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"

class CArchINI;

class WorldDummy {
 public:
  WorldDummy() = default;
  WorldDummy(const WorldDummy&) = delete;
  WorldDummy& operator=(const WorldDummy&) = delete;

  static WorldDummy* FromValues(const char* name, const Vector3& position, const Vector3& angles);
  // The first dummy of that name from this one (or from the next), or null.
  WorldDummy* Find(const char* name, bool includeThis, bool exactCase);
  int CountChain() const;
  // Frees the dummies after this one, then this one's properties and name.
  void DeleteChain();

  WorldDummy* Next = nullptr;
  HeapString Name;
  Vector3 Position{0, 0, 0};
  Vector3 Rotation{0, 0, 0};  // radians
  CArchINI* UserProp = nullptr;
};
