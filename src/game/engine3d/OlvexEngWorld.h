#pragma once

// What game code reads of the engine world without knowing its types: the
// map's bounding boxes, an iteration over the world dummies by name or
// wildcard pattern with their user properties, and the floor sector of a
// point. One iteration runs at a time for the whole program.

#include "game/global/Maths3D.h"

struct WorldNodeInfo {
  char Name[64];
  Vector3 Position;
  Matrix4 Matrix;  // rotation, translation in the fourth row
  bool IsDummy;
};

// Clears the iteration (level start and end, and when the engine world goes).
void ResetWorldQueries();
// Minimum corner, then maximum corner, of the floor scene.
void GetWorldSceneBox(float* box);
// Minimum corner, then maximum corner, of the map's collision floor (the
// floor scene's box while the map has no collision floor, a wide fixed box
// without a map).
void GetWorldFloorBox(float* box);
// Starts an iteration; a null or empty filter matches every name. With
// wildcards the pattern and the names compare in lower case; without, a name
// must equal the filter ignoring case.
void GetWorldNodeInfoInit(const char* filter, bool wildcard);
// The next matching dummy; false at the end (and on every call after it).
bool GetWorldNodeInfoNext(WorldNodeInfo* info);
// The user properties of the dummy the iteration stands on.
bool WorldDummyHasUserProp();
bool GetWorldDummyPropBool(const char* section, const char* key, bool def);
float GetWorldDummyPropFloat(const char* section, const char* key, float def);
const char* GetWorldDummyPropString(const char* section, const char* key, char* buffer, int size, const char* def);
// The floor sector holding the point: -2 without sectors or floor under it,
// -1 when the floor there belongs to no sector.
int GetWorldSector(const Vector3& point);
// The heights of the sector's floor and top (its roof, or the top of its
// walls when it is open to the sky); false for no sector or one without a
// mesh box.
bool GetWorldSectorHeights(int sector, float* bottom, float* top);
bool IsWorldSectorVisible(int sector);
// The sector the camera stands in this frame, -1 without sectors.
int GetCameraSector();
