#pragma once
#include "game/global/Maths3D.h"

// One floor of an indoor map: the height where it begins and its links to
// the floors above and below (stairs, lifts).
struct MapLevel {
  static constexpr int kMaxLinks = 8;

  // The link nearest to the point (the first of equals); 0 when none.
  int NearestUpLink(const Vector3& point) const;
  int NearestDownLink(const Vector3& point) const;

  float height = 0;
  int NUp = 0;
  Vector3 upPos[kMaxLinks] = {};
  float upYaw[kMaxLinks] = {};
  int NDown = 0;
  Vector3 downPos[kMaxLinks] = {};
  float downYaw[kMaxLinks] = {};
  char name[128] = "";
};

// The floors of the map, read from its "DM_2DMapSwitch" dummies (and their
// "DM_2DMapLinkUp"/"DM_2DMapLinkDown" links) when the world is made. Level 0
// lies below everything; a map without floors has that level only.
class MapFloors {
public:
  static constexpr int kMaxLevels = 16;

  void Init();
  // The first level i >= 1 whose height is above y; the level count when none.
  int GetFloor(float y) const;
  // The straight distance plus 200000 per floor between the points.
  float Distance(const Vector3& a, const Vector3& b) const;
  int Count() const { return nMapLevels; }
  const MapLevel& Level(int i) const { return MapLevels[i]; }

private:
  int nMapLevels = 0;
  MapLevel MapLevels[kMaxLevels];
};
