#pragma once
#include "game/global/Maths3D.h"

// An object's cached floor sector (models and particle systems embed one):
// which sector holds a position, and whether that sector is seen this
// frame. Sector numbers: -2 not yet found, -1 outside every sector.
struct SectorRef {
  int flags = 0; // bit 0: the cache is valid; bit 1: the last answer came from it
  int sector = -2;
  Vector3 position{0, 0, 0};

  // Finds the sector of `position` again; answers whether it is seen.
  bool UpdateSector(const Vector3& position, const char* name);
  // The cheap per-frame test: answers from the cache while the object stays.
  bool IsVisible(const Vector3& position, const char* name);
  void PrintDebug(const Vector3& position, bool flagA, bool flagB);
};

// Whether a sphere at `centre` of `radius`, of an object at `position`, is
// seen through the portals from the camera's sector.
bool Portals_IsVisible(SectorRef* ref, const Vector3& position, const Vector3& centre, float radius, const char* name);
// Whether the portal walk of this frame reached the sector.
bool SectorVisibleThisFrame(int sector);
