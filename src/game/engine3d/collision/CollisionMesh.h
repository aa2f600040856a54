#pragma once

// Collision triangles of the map: the meshes that hold them, the process-wide
// cache of their planes, and the counters every collision query shares. One
// floor is alive at a time; nothing here is re-entrant.

#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <cmath>
#include <cstdint>
#include <new>

// Triangle flags (and, bit 0, the flag of a whole mesh).
constexpr uint16_t TRI_ALT_NO_COLISIONES = 0x0001; // never collides
constexpr uint16_t TRI_NOT_DRAWN = 0x0002;
constexpr uint16_t TRI_OF_MODEL = 0x0004;          // triangle of a model's mesh
constexpr uint16_t TRI_TWO_SIDED = 0x0010;
constexpr uint16_t TRI_TRANSPARENT = 0x0020;
constexpr uint16_t TRI_WATER = 0x0040;
constexpr uint16_t TRI_MARK_TESTED = 0x1000;       // debug: tested by a query
constexpr uint16_t TRI_MARK_HIT = 0x2000;          // debug: reported by a query
constexpr uint16_t TRI_MARKS = 0xF000;
// Mesh flag: the mesh belongs to a model (it has an id).
constexpr uint16_t COLLIDE_MESH_OF_MODEL = 0x0004;

// The largest float: the far end of every height and distance search.
constexpr float kCollisionFar = 3.4028235e38f;

// Whether every coordinate is a number of finite size.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A box that any point grows, and the growing.
inline BoundingBox EmptyCollisionBox() {
  return {{kCollisionFar, kCollisionFar, kCollisionFar}, {-kCollisionFar, -kCollisionFar, -kCollisionFar}};
}
inline void GrowBox(BoundingBox& box, const Vector3& p) {
  box.min.Min(box.min, p);
  box.max.Max(box.max, p);
}

// Vertex and triangle indices are 16-bit.
constexpr int CNDX_MAX = 0xFFFF;
constexpr uint16_t kTriNotCached = 0xFFFF;
constexpr int CACHE_SIZE = 8192;
constexpr int MAX_COLLIDE_SECTORS = 128;

// One collision triangle: its cache slot, its corners and its flags.
struct TriColision {
  uint16_t index = kTriNotCached;
  uint16_t zero = 0;
  uint16_t v[3] = {0, 0, 0};
  uint16_t flags = 0;
};
static_assert(sizeof(TriColision) == 12);

// A cached triangle: its corners, its plane (unit normal a, b, c; points p of
// the plane give a·p.x + b·p.y + c·p.z + d = 0), its flags with the debug
// marks, and the stamp of the query that tested it last.
struct TriCache {
  TriColision* TriRef;
  uint16_t v[3];
  uint16_t flags;
  Plane plane;
  uint32_t stamp;
};

// An array that knows its count, on the tracked heap.
template <class T>
struct CollisionArray {
  int n = 0;
  T* p = nullptr;
};

// Sets the count, keeping the elements that stay and value-initialising new
// ones; 0 frees the array. Elements must be trivially relocatable.
template <class T>
void CollisionArrayResize(CollisionArray<T>& a, int count) {
  if (count <= 0) {
    for (int i = 0; i < a.n; ++i) a.p[i].~T();
    MemFree(a.p);
    a.p = nullptr;
    a.n = 0;
    return;
  }
  for (int i = count; i < a.n; ++i) a.p[i].~T();
  a.p = static_cast<T*>(MemRealloc(a.p, sizeof(T) * static_cast<size_t>(count)));
  for (int i = a.n; i < count; ++i) new (&a.p[i]) T();
  a.n = count;
}

// A set of collision triangles over its own vertices: one per map sector,
// one per model with static collision.
class CCollideMesh {
public:
  CCollideMesh() = default;
  ~CCollideMesh();
  CCollideMesh(const CCollideMesh&) = delete;
  CCollideMesh& operator=(const CCollideMesh&) = delete;

  // The cache entry of a triangle, filling a slot when it is not cached.
  inline TriCache* GetCachedTri(int iTri);
  // The three corners; with `copyOut` also a copy of the cache entry.
  void GetTriVerts(int iTri, TriCache* copyOut, Vector3* p0, Vector3* p1, Vector3* p2);
  // The plane of a triangle; a zero normal stays zero.
  Plane CalcTriPlane(int iTri) const;
  // Keeps every triangle's plane, for a mesh whose corners are final: the
  // cache then copies a plane instead of computing it again each time a
  // triangle comes back into it.
  void StorePlanes();
  // The stored planes, stored first when the mesh has none.
  const Plane* StoredPlanes() {
    if (Planes.n != Tri.n) StorePlanes();
    return Planes.p;
  }
  // Resizes the arrays (new triangles are not cached); a cached triangle
  // gives its slot back first.
  void AllocVert(int count);
  void AllocTri(int count);
  // Frees both arrays.
  void Free();
  // GetCachedTri for a triangle that is not cached, or whose plane is to be
  // computed again.
  TriCache* CacheTri(int iTri);

  int Refs = 0;
  uint16_t Flags = 0;
  uint16_t Sector = 0;    // sector + 1; 0 for none
  uint16_t MeshID = 0;    // 0 for map meshes
  uint8_t Param = 0;
  uint8_t OutSector = 0;
  BoundingBox Extens{{0, 0, 0}, {0, 0, 0}};
  CollisionArray<Vector3> Vert;
  CollisionArray<TriColision> Tri;
  // One per triangle once StorePlanes ran; empty after any resize.
  CollisionArray<Plane> Planes;
};

// The counters of the collision queries.
struct CollisionQueryCounters {
  uint32_t stamp = 0;         // stamp of the running query
  uint32_t cacheHits = 0;
  uint32_t cacheMisses = 0;
  uint32_t tests = 0;         // triangle tests of the running query
  uint32_t maxTests = 0;      // most tests of one query
  uint64_t totalTests = 0;
};

// The clearance of all map collision code (world units). The engine copies
// the GVar "CollisionEpsilon" into it at level start and every frame.
extern float CollisionEpsilon;
// Generation of the floor's collision meshes; rises at every change so that
// callers' caches drop stale answers.
extern uint32_t QuadTriCache_ValidID;
extern int gCollisionQuadCount;
extern TriCache CollisionCache[CACHE_SIZE];
extern uint16_t CollisionCacheLast;
extern CollisionQueryCounters gCollisionQuery;

extern GVarInt gvMapTriCacheRecalc;
// Stops the program: a cached triangle's entry holds another triangle.
void CollisionCacheBroken();

TriCache* CCollideMesh::GetCachedTri(int iTri) {
  TriColision* tri = &Tri.p[iTri];
  if (tri->index == kTriNotCached || gvMapTriCacheRecalc.value) return CacheTri(iTri);
  ++gCollisionQuery.cacheHits;
  TriCache* e = &CollisionCache[tri->index];
  if (e->TriRef != tri) CollisionCacheBroken();
  return e;
}

// Starts a query: a new stamp, so that every triangle is tested once.
void CollisionBeginQuery();
// Raises QuadTriCache_ValidID.
void CollisionInvalidate();
// Empties the cache (every cached triangle forgets its slot) and zeroes the
// counters.
void CollisionResetCache();
// Marks a triangle as the one a query reports.
void MarkTriHit(TriColision* tri);
// Marks the triangle of a cache entry as tested by the running query and
// counts the test; false when the query tested it already.
inline bool TestOnce(TriCache* entry) {
  if (entry->stamp == gCollisionQuery.stamp) return false;
  entry->stamp = gCollisionQuery.stamp;
  entry->flags |= TRI_MARK_TESTED;
  ++gCollisionQuery.tests;
  return true;
}
