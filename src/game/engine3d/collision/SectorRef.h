#pragma once

// An object's cached sector: models and particle systems keep one and ask it
// each frame whether their sector was reached by the portal walk.

#include "game/global/Maths3D.h"

struct SectorRef {
  static constexpr int kValid = 1;     // the cached sector holds for `position`
  static constexpr int kFromCache = 2; // the last answer came from the cache

  int flags = 0;
  int sector = -2; // -2 not yet found, -1 outside every sector
  Vector3 position{0, 0, 0};

  // Finds the sector of a moved object and answers whether it is visible.
  bool UpdateSector(const Vector3& at, const char* name);
  // The cheap per-frame test of an object that did not search again.
  bool IsVisible(const Vector3& at, const char* name);
  // Shows the cached sector at the object's position (a debug view);
  // `flagA`/`flagB` pick the colour of a seen / a pre-tested object.
  void PrintDebug(const Vector3& at, bool flagA, bool flagB);
};

// Whether an object's bounding sphere can be seen: its sector was reached
// this frame and the sphere's screen box overlaps the sector's rectangle.
bool Portals_IsVisible(SectorRef* ref, const Vector3& position, const Vector3& center, float radius,
                       const char* name);
// Whether the portal walk of this frame reached the sector.
bool SectorVisibleThisFrame(int sector);
