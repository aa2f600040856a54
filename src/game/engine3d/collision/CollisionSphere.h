#pragma once

// Spheres against collision triangles: at rest and swept along a segment.

#include "game/engine3d/collision/CollisionMesh.h"

// Squared distance from P to the segment AB; `outClosest` (may be null)
// receives the segment's closest point.
float SegmentPointDist2(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* outClosest);
// Whether a sphere touches a cached triangle of `mesh`; `outPoint` receives
// the contact point.
bool SphereTriTest(const Vector3& centre, float radius, const TriCache* entry, const CCollideMesh* mesh,
                   Vector3* outPoint);
// Whether a sphere moving from s0 to s1 touches the segment AB or its end A;
// on contact `inOutT` receives the time in [0, 1].
bool SweepSphereEdge(const Vector3& a, const Vector3& b, const Vector3& s0, const Vector3& s1, float radius,
                     float* inOutT);
// Whether a sphere moving from s0 to s1 reaches a plane; `outT` receives the
// time it first touches it (negative when it starts overlapping).
bool SweepSpherePlane(const Vector3& s0, const Vector3& s1, float radius, const Plane& plane, float* outT);
// Whether a sphere moving from s0 to s1 touches a cached triangle; `outPos`
// receives the centre at contact.
bool SweepSphereTri(const Vector3& s0, const Vector3& s1, float radius, const TriCache* entry, const CCollideMesh* mesh,
                    Vector3* outPos);
