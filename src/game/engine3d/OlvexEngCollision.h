#pragma once

// The map's collision as game code asks it: segment, sphere and box tests
// against the floor of the engine world. Before a map is loaded nothing is
// hit. Y is up; positions and radii are world units. Output pointers may be
// null.

#include "game/global/Maths3D.h"

#include <cstdint>

// A mover's cache of a box known to be free of collision; owned by the mover,
// zero-initialised, passed to the sphere tests (null: no cache).
struct SphereCollisionCache {
  uint16_t flags;     // bit 0 box free, bit 1 box used since it was built
  uint16_t countdown; // queries left before the cache is looked at again
  uint32_t stamp;     // QuadTriCache_ValidID when the box was built
  Vector3 boxMin;
  Vector3 boxMax;
};

// The triangle a segment test hit.
struct WorldLineTestTri {
  Vector3 corner[3];
  Vector3 normal;   // unit; normal·p + distance = 0 on the plane
  float distance;
  Vector3 point;
  int32_t twoSided; // 1 when the triangle's material is two-sided
};

// Whether the segment hits the map; `outPoint` gets the nearest hit, or `to`
// when nothing is hit; `outTri` is written only on a hit.
bool WorldLineTest(const Vector3* from, const Vector3* to, Vector3* outPoint, WorldLineTestTri* outTri);
// Sweeps a sphere from `from` to `to` one radius at a time; `out` gets the
// centre at the first contact, or `to` when nothing is touched.
bool WorldSphereCollisionTest(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                              SphereCollisionCache* cache);
// Moves a sphere half a radius at a time, pushing it out of the collision
// after each step so that it slides along walls and floors; true when it was
// pushed (or could not be resolved); `out` gets the final position.
bool WorldSphereCollisionSlide(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                               SphereCollisionCache* cache);
// The same, pushed out in X and Z only.
bool WorldSphereCollisionSlide2D(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                                 SphereCollisionCache* cache);
// Whether a sphere at rest touches the collision.
bool WorldSphereCollisionCheck(const Vector3* position, float radius);
// Whether the box [position + boxMin, position + boxMax] overlaps the collision.
bool WorldBoxTest(const Vector3* position, const Vector3* boxMin, const Vector3* boxMax);
// Where the segment first meets the sphere (the start when it starts
// inside); `out` gets that point, or `to` when it misses. Not the map's.
bool LineSphereTest(const Vector3* from, const Vector3* to, float centreX, float centreY, float centreZ, float radius,
                    Vector3* out);
// The sector reached from `from` in `sector` along the segment through the
// portals it crosses.
int WorldSectorTrace(int sector, const Vector3* from, const Vector3* to, bool frontOnly);
// false switches to the fine epsilon (an eighth), true back to the normal one.
void SetCollisionEpsilonNormal(bool normal);
// True when the move lies inside the mover's box known to be free, so the
// query needs no triangle; builds and drops the box as the mover goes.
bool SphereCollisionCacheTest(const Vector3* from, const Vector3* to, float radius, SphereCollisionCache* cache);
// True when the segment, with a sphere of `radius` anywhere along it, lies
// inside the cache's box known to be free, so that no line or sphere test on
// it can meet the map; builds a box `margin` wider around the segment when the
// old one no longer serves.
bool SegmentFreeCacheTest(const Vector3* from, const Vector3* to, float radius, float margin,
                          SphereCollisionCache* cache);
