// The collision meshes' arrays and the process-wide cache of triangle planes
// with the query stamp that lets every query test a triangle once.
#include "game/engine3d/collision/CollisionMesh.h"

#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <cmath>
#include <cstring>

GVarInt gvMapTriCacheRecalc("MapTriCacheRecalc", 0, 0, "Always recalc planes");

float CollisionEpsilon = 0.0001f;
uint32_t QuadTriCache_ValidID = 0;
int gCollisionQuadCount = 0;
TriCache CollisionCache[CACHE_SIZE];
uint16_t CollisionCacheLast = 0;
CollisionQueryCounters gCollisionQuery;

namespace {

// Meshes that hold triangles, for the log line of a cache reset.
int g_meshesWithTriangles = 0;

// The entry a query gets when every slot holds a triangle it tested already:
// such a triangle is tested without being remembered, so another quad of the
// same query may test it again (with the same answer).
TriCache g_overflowEntry;

void FillEntry(TriCache& e, TriColision* tri, const Plane& plane) {
  e.TriRef = tri;
  std::memcpy(e.v, tri->v, sizeof e.v);
  e.flags = tri->flags;
  e.plane = plane;
  e.stamp = 0;
}

// Gives a cached triangle's slot back.
void ReleaseSlot(TriColision* tri) {
  if (tri->index == kTriNotCached) return;
  TriCache& e = CollisionCache[tri->index];
  if (e.TriRef != tri) CheckFailed("CollisionCache[index].TriRef == this", __FILE__, __TIMESTAMP__, __LINE__);
  e.TriRef = nullptr;
  e.stamp = 0;
  tri->index = kTriNotCached;
}

// Every cached triangle forgets its slot.
void EmptyCache() {
  for (TriCache& e : CollisionCache) {
    if (e.TriRef) e.TriRef->index = kTriNotCached;
    e.TriRef = nullptr;
    e.stamp = 0;
  }
}

} // namespace

CCollideMesh::~CCollideMesh() {
  if (Refs != 0) CheckFailed("Mesh->Refs == 0", __FILE__, __TIMESTAMP__, __LINE__);
  Free();
}

void CCollideMesh::AllocVert(int count) {
  CollisionArrayResize(Planes, 0);
  CollisionArrayResize(Vert, count);
}

void CCollideMesh::AllocTri(int count) {
  CollisionArrayResize(Planes, 0);
  for (int i = 0; i < Tri.n; ++i) ReleaseSlot(&Tri.p[i]);
  if (Tri.n == 0 && count > 0) ++g_meshesWithTriangles;
  if (Tri.n > 0 && count <= 0) --g_meshesWithTriangles;
  CollisionArrayResize(Tri, count);
}

void CCollideMesh::Free() {
  AllocTri(0);
  AllocVert(0);
}

Plane CCollideMesh::CalcTriPlane(int iTri) const {
  if (static_cast<unsigned>(iTri) >= static_cast<unsigned>(Tri.n))
    CheckFailed("(dword)iTri < (dword)Tri.n", __FILE__, __TIMESTAMP__, __LINE__);
  const TriColision& t = Tri.p[iTri];
  const Vector3& p0 = Vert.p[t.v[0]];
  Vector3 e1, e2, n;
  e1.Sub(Vert.p[t.v[1]], p0);
  e2.Sub(Vert.p[t.v[2]], p0);
  n.Cross(e1, e2);
  const float length = std::sqrt(n.LengthSq());
  if (length > 0) n.Scale(n, 1.0f / length);
  return {n.x, n.y, n.z, -Vector3::Dot(n, p0)};
}

void CCollideMesh::StorePlanes() {
  CollisionArrayResize(Planes, Tri.n);
  for (int i = 0; i < Planes.n; ++i) Planes.p[i] = CalcTriPlane(i);
}

void CollisionCacheBroken() {
  CheckFailed("CollisionCache[index].TriRef == &Tri.p[iTri]", __FILE__, __TIMESTAMP__, __LINE__);
}

TriCache* CCollideMesh::CacheTri(int iTri) {
  TriColision* tri = &Tri.p[iTri];
  if (tri->index != kTriNotCached) {
    ++gCollisionQuery.cacheHits;
    TriCache* e = &CollisionCache[tri->index];
    if (e->TriRef != tri) CollisionCacheBroken();
    // Costs the plane's computation, as a check of what caching saves.
    volatile Plane recomputed = CalcTriPlane(iTri);
    (void)recomputed;
    return e;
  }
  ++gCollisionQuery.cacheMisses;
  unsigned slot = CollisionCacheLast;
  int stepped = 0;
  do {
    slot = (slot + 1) & (CACHE_SIZE - 1);
  } while (CollisionCache[slot].stamp == gCollisionQuery.stamp && ++stepped < CACHE_SIZE);
  const bool stored = Planes.n == Tri.n && !gvMapTriCacheRecalc.value;
  const Plane plane = stored ? Planes.p[iTri] : CalcTriPlane(iTri);
  if (stepped == CACHE_SIZE) {
    FillEntry(g_overflowEntry, tri, plane);
    return &g_overflowEntry;
  }
  CollisionCacheLast = static_cast<uint16_t>(slot);
  TriCache& e = CollisionCache[slot];
  if (e.TriRef) {
    if (e.TriRef->index != slot)
      CheckFailed("TriCache.TriRef->index == CollisionCacheLast", __FILE__, __TIMESTAMP__, __LINE__);
    e.TriRef->flags = static_cast<uint16_t>((e.TriRef->flags & ~TRI_MARKS) | (e.flags & TRI_MARKS));
    e.TriRef->index = kTriNotCached;
  }
  FillEntry(e, tri, plane);
  tri->index = static_cast<uint16_t>(slot);
  return &e;
}

void CCollideMesh::GetTriVerts(int iTri, TriCache* copyOut, Vector3* p0, Vector3* p1, Vector3* p2) {
  const TriColision& t = Tri.p[iTri];
  *p0 = Vert.p[t.v[0]];
  *p1 = Vert.p[t.v[1]];
  *p2 = Vert.p[t.v[2]];
  if (copyOut) *copyOut = *GetCachedTri(iTri);
}

void MarkTriHit(TriColision* tri) {
  if (tri->index != kTriNotCached)
    CollisionCache[tri->index].flags |= TRI_MARK_HIT;
  else
    tri->flags |= TRI_MARK_HIT;
}

void CollisionResetCache() {
  EmptyCache();
  CollisionCacheLast = 0;
  gCollisionQuery = CollisionQueryCounters();
}

void CollisionBeginQuery() {
  CollisionQueryCounters& q = gCollisionQuery;
  q.totalTests += q.tests;
  if (q.tests > q.maxTests) q.maxTests = q.tests;
  q.tests = 0;
  if (++q.stamp != 0) return;
  // After 2^32 queries old stamps would look current: start the cache anew.
  EmptyCache();
  q.stamp = 1;
  CEngineLog::Info("Reset NCOMP of collision triangles [%d Quads, %d Meshes]", gCollisionQuadCount,
                   g_meshesWithTriangles);
}

void CollisionInvalidate() {
  if (++QuadTriCache_ValidID == 0) CheckFailed("QuadTriCache_ValidID", __FILE__, __TIMESTAMP__, __LINE__);
}
