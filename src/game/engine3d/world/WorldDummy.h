#pragma once

// A world dummy: a named point of the map with a rotation and optional user
// properties, placed by the map's designers and turned by game code into
// map elements, spawn points and triggers. The engine world keeps them in
// one chain in insertion order.

#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"

class CArchINI;
class Nodo3D;

class WorldDummy {
 public:
  WorldDummy() = default;
  WorldDummy(const WorldDummy&) = delete;
  WorldDummy& operator=(const WorldDummy&) = delete;

  static WorldDummy* FromValues(const char* name, const Vector3& position, const Vector3& angles);
  // A dummy with the node's name, world position and world angles; it takes
  // over the node's user properties.
  static WorldDummy* FromNode(Nodo3D* node);
  // The first dummy of that name from this one (or from the next), or null.
  WorldDummy* Find(const char* name, bool includeThis, bool exactCase);
  int CountChain() const;
  // Names of map dummies begin with "DM_" (any case).
  static bool IsMapName(const char* name);
  // Frees the dummies after this one, then this one's properties and name.
  void DeleteChain();

  WorldDummy* Next = nullptr;
  HeapString Name;
  Vector3 Position{0, 0, 0};
  Vector3 Rotation{0, 0, 0};  // radians
  CArchINI* UserProp = nullptr;
};

// The map's dummies cached beside it ("&U&D&N.dum"), written through a
// temporary file. False, with the reason logged, when the file cannot be
// written, or when it is missing, damaged, truncated or of another version
// (then `first` stays null and the caller rebuilds the dummies from the map).
bool Save_DUM(const char* mapPath, const WorldDummy* first);
bool Load_DUM(const char* mapPath, WorldDummy** first);
