#pragma once

// What game code reads of the engine world without knowing its types: the
// map's bounding box and an iteration over the world dummies by name or
// wildcard pattern. One iteration runs at a time for the whole program.

#include "game/global/Maths3D.h"

struct WorldNodeInfo {
  char Name[64];
  Vector3 Position;
  Matrix4 Matrix;  // rotation, translation in the fourth row
  bool IsDummy;
};

// Clears the iteration (level start and end, and when the engine world goes).
void ResetWorldQueries();
// Minimum corner, then maximum corner, of the map's collision floor.
void GetWorldFloorBox(float* box);
// Starts an iteration; a null or empty filter matches every name. With
// wildcards the pattern and the names compare in lower case; without, a name
// must equal the filter ignoring case.
void GetWorldNodeInfoInit(const char* filter, bool wildcard);
// The next match; false at the end (and on every call after it).
bool GetWorldNodeInfoNext(WorldNodeInfo* info);
