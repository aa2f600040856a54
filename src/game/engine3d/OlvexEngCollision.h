#pragma once

// The map's collision as game code asks it: segment and swept-sphere tests
// against the floor of the engine world. Y is up; units are world units.

#include "game/global/Maths3D.h"

#include <cstdint>

// A mover's cache of a box known to be free of collision; owned by the mover,
// zero-initialised, passed to the sphere tests (null: no cache).
struct SphereCollisionCache {
  uint16_t flags;
  uint16_t countdown;
  uint32_t stamp;
  Vector3 boxMin;
  Vector3 boxMax;
};

// The triangle a segment test hit.
struct WorldLineTestTri {
  Vector3 corner[3];
  Vector3 normal;
  float distance;
  Vector3 point;
  int32_t twoSided;
};

// Whether the segment hits the map; `outPoint` gets the first hit, or `to`
// when nothing is hit; `outTri` is written only on a hit.
bool WorldLineTest(const Vector3* from, const Vector3* to, Vector3* outPoint, WorldLineTestTri* outTri);
// Sweeps a sphere from `from` to `to`; `out` gets the centre at contact, or
// `to` when nothing is touched.
bool WorldSphereCollisionTest(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                              SphereCollisionCache* cache);
