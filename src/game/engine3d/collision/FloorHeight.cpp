// Floor height under a point: the lists of the one collision quad below it,
// first by their height ranges alone, then triangle by triangle.
#include "game/engine3d/collision/FloorHeight.h"

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

GVarInt gvFastGetYSector("FastGetYSector", 0, 1, "Fast GetYSector (0/1)");

namespace {

bool ListCounts(const CuadColision* list) {
  return !(list->Mesh->Flags & (TRI_ALT_NO_COLISIONES | COLLIDE_MESH_OF_MODEL));
}

// Decides from the lists' height ranges when one list lies below the bound
// apart from the others.
bool FastAnswer(const CuadColision* chain, float lo, float hi, GetYInfo* info) {
  const CuadColision* best = nullptr;
  const CuadColision* above = nullptr;
  bool unique = true;
  float w = lo;
  for (const CuadColision* l = chain; l; l = l->Next) {
    if (!ListCounts(l)) continue;
    if (!(w <= hi)) CheckFailed("miny <= maxy", __FILE__, __TIMESTAMP__, __LINE__);
    if (l->MinY <= hi && l->MaxY >= w) {
      if (!best || best->MaxY < l->MinY) {
        best = l;
        unique = true;
      } else {
        if (l->MaxY > best->MaxY) best = l;
        unique = false;
      }
      w = best->MinY;
    } else if (l->MinY > hi) {
      above = l;
    }
  }
  if (!best || !unique) return false;
  info->Y = (best->MaxY < hi && above) ? best->MaxY : hi;
  info->Tri = nullptr;
  info->Sector = best->Mesh->Sector - 1;
  return true;
}

// Whether (x, z) lies inside the triangle seen from above, either winding.
// A point on an edge counts, so that a point on the edge two floor
// triangles share finds a floor.
bool InsideXZ(float x, float z, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  auto side = [x, z](const Vector3& a, const Vector3& b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
  const float s01 = side(p0, p1), s12 = side(p1, p2), s20 = side(p2, p0);
  return (s01 >= 0 && s12 >= 0 && s20 >= 0) || (s01 <= 0 && s12 <= 0 && s20 <= 0);
}

// The entry itself when it is a cache slot; a copy when the query ran out of
// slots and got the shared overflow entry, which the next triangle reuses.
TriCache* StableEntry(TriCache* e) {
  static TriCache copy;
  if (e >= CollisionCache && e < CollisionCache + CACHE_SIZE) return e;
  copy = *e;
  return &copy;
}

} // namespace

bool floor_height_at(Suelo* floor, float x, float z, GetYInfo* info) {
  if (!info) eng_assert_fail("Info", __FILE__, __LINE__);
  if (info->Flags != (GETY_INFO_MAXY | GETY_INFO_SECTOR))
    CheckFailed("Info->Flags == (GETY_INFO_MAXY|GETY_INFO_SECTOR)", __FILE__, __TIMESTAMP__, __LINE__);
  Suelo::BeginQuery();
  float lo = (info->Flags & GETY_INFO_MINY) ? info->MinY : -kCollisionFar;
  const float hi = info->MaxY;
  // A bound that is not a number has nothing below it.
  if (!(hi >= -kCollisionFar)) return false;
  Alturas& grid = floor->alturas;
  const int ix = grid.CellX(x), iz = grid.CellZ(z);
  const CuadColision* chain;
  const bool inGrid = grid.Inside(ix, iz);
  if (inGrid) {
    chain = grid.GetCuad(ix, iz);
  } else {
    chain = grid.outQuad;
    if (!chain) return false;
    if (!chain->Mesh) CheckFailed("!T || T->Mesh", __FILE__, __TIMESTAMP__, __LINE__);
  }
  if (inGrid && gvFastGetYSector.value && FastAnswer(chain, lo, hi, info)) return true;

  bool found = false;
  for (const CuadColision* l = chain; l; l = l->Next) {
    if (!ListCounts(l)) continue;
    if (!(lo <= hi)) CheckFailed("miny <= maxy", __FILE__, __TIMESTAMP__, __LINE__);
    if (!(l->MinY <= hi && l->MaxY >= lo)) continue;
    CCollideMesh* mesh = l->Mesh;
    for (int i = 0; i < l->tri.n; ++i) {
      const int t = l->tri.p[i];
      if (mesh->Tri.p[t].flags & (TRI_ALT_NO_COLISIONES | TRI_OF_MODEL)) continue;
      TriCache* e = mesh->GetCachedTri(t);
      if (!TestOnce(e)) continue;
      const Plane& p = e->plane;
      if (p.b == 0) continue;
      const float y = -(p.a * x + p.c * z + p.d) / p.b;
      if (!(lo < y && y < hi)) continue;
      const Vector3* v = mesh->Vert.p;
      if (!InsideXZ(x, z, v[e->v[0]], v[e->v[1]], v[e->v[2]])) continue;
      info->Tri = StableEntry(e);
      info->Y = y;
      info->Sector = mesh->Sector - 1;
      found = true;
      lo = y;
    }
  }
  return found;
}
