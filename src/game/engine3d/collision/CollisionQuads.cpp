// The grid of collision quads: its size, the lists of triangles each quad
// holds per mesh, their height ranges and free height bands.
#include "game/engine3d/collision/CollisionQuads.h"

#include "game/engine3d/collision/CheckBBox.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Splits the floor's box into a grid of quads and records which triangles of which mesh touch each
// quad, with one linked list per mesh. QuadInit has to size the grid first; QuadAddMesh then
// distributes a filled mesh, RemoveMesh unlinks it again and Release frees everything. Lists count
// themselves in their mesh's Refs and quads are counted in gCollisionQuadCount, and Release checks
// that both return to zero. While a mesh is being added, dwParam is the used length of a list and
// tri.n its capacity.
GVarFloat gvMapCollisionBalance("MapCollisionBalance", 0, 12.0f, "Faces per quad balance");

namespace {

// Most quads along one axis, whatever the balance setting asks.
constexpr int kMaxQuadsPerAxis = 2048;

CuadColision* NewQuad() {
  ++gCollisionQuadCount;
  return new CuadColision;
}

// Frees a list (not a grid quad) and lets go of its mesh.
void DeleteList(CuadColision* list) {
  // The caller must have unlinked the list, or be dropping the whole chain.
  if (list->Mesh) --list->Mesh->Refs;
  // CollisionArray has no destructor, so the indices are freed explicitly.
  CollisionArrayResize(list->tri, 0);
  delete list;
  --gCollisionQuadCount;
}

// The free band of a list: the largest height interval of [MinY, MaxY] that
// no collidable triangle spans, the lowest one on ties.
void CalcGap(CuadColision& list) {
  // Spans are sorted by their low end and swept upwards, with `covered` as the highest point
  // reached so far. With MinY 0, MaxY 10 and spans 1-3, 2-5 and 8-9, the candidates are 0-1, 5-8
  // and 9-10, so the band becomes 5-8. The static buffer saves allocations but makes this not
  // re-entrant.
  static std::vector<std::pair<float, float>> spans;
  spans.clear();
  for (uint32_t i = 0; i < list.dwParam; ++i) {
    const int t = list.tri.p[i];
    if (list.Mesh->Tri.p[t].flags & TRI_ALT_NO_COLISIONES) continue;
    const float lo = list.MinTriY(t);
    if (lo < list.MaxY) spans.emplace_back(lo, list.MaxTriY(t));
  }
  list.GapBottom = list.MinY;
  list.GapTop = list.MaxY;
  // With nothing collidable in the list, the whole height range is free.
  if (spans.empty()) return;
  std::sort(spans.begin(), spans.end());
  list.GapTop = spans[0].first;
  float covered = spans[0].second;
  auto consider = [&list](float bottom, float top) {
    // Strictly greater, so that an equal band higher up does not replace a lower one.
    if (top - bottom > list.GapTop - list.GapBottom) {
      list.GapBottom = bottom;
      list.GapTop = top;
    }
  };
  for (size_t i = 1; i < spans.size(); ++i) {
    // Spans that overlap or just touch leave no room between them and merge.
    if (spans[i].first <= covered) {
      covered = std::max(covered, spans[i].second);
      continue;
    }
    consider(covered, spans[i].first);
    covered = spans[i].second;
  }
  consider(covered, list.MaxY);
}

// Appends a triangle index, doubling the capacity when it is full.
void AppendIndex(CuadColision* list, int t) {
  if (t > CNDX_MAX) CheckFailed("i <= CNDX_MAX", __FILE__, __TIMESTAMP__, __LINE__);
  if (list->dwParam >= static_cast<uint32_t>(list->tri.n)) {
    const int used = static_cast<int>(list->dwParam);
    // Works from an empty array as well: capacity goes 0, 2, 6, 14. The spare room stays until the
    // caller trims the list.
    CollisionArrayResize(list->tri, 2 * (used + 1));
  }
  list->tri.p[list->dwParam++] = static_cast<uint16_t>(t);
}

} // namespace

// Takes a triangle index of the mesh, not a position in this list, and needs Mesh to be set.
float CuadColision::MinTriY(int triangle) const {
  const TriColision& t = Mesh->Tri.p[triangle];
  const Vector3* v = Mesh->Vert.p;
  return std::min(v[t.v[0]].y, std::min(v[t.v[1]].y, v[t.v[2]].y));
}

float CuadColision::MaxTriY(int triangle) const {
  const TriColision& t = Mesh->Tri.p[triangle];
  const Vector3* v = Mesh->Vert.p;
  return std::max(v[t.v[0]].y, std::max(v[t.v[1]].y, v[t.v[2]].y));
}

// Run this after the last triangle is appended; later additions would leave the heights and the
// free band stale.
void CuadColision::CalcHeights() {
  float lo = 3.4028235e38f, hi = -3.4028235e38f;
  for (uint32_t i = 0; i < dwParam; ++i) {
    lo = std::min(lo, MinTriY(tri.p[i]));
    hi = std::max(hi, MaxTriY(tri.p[i]));
  }
  // An empty list keeps lo at the largest float and hi at its negative, so it fails here.
  if (!(lo <= hi)) CheckFailed("QuadExt.Min <= QuadExt.Max", __FILE__, __TIMESTAMP__, __LINE__);
  // The margin gives even a flat list some height: at y = 5 with an epsilon of 0.1 the range is
  // 4.99 to 5.01. CalcGap reads both limits, so it comes last.
  MinY = lo - 0.1f * CollisionEpsilon;
  MaxY = hi + 0.1f * CollisionEpsilon;
  CalcGap(*this);
}

// Turns an interval into cell indices clamped to the grid. With min 0, inv 0.5 and count 4, the
// interval 3 to 9 scales to 1.5 and 4.5 and gives cells 1 to 3.
CollisionCellRange CollisionCellRange::Of(float low, float high, float min, float inv, int count) {
  const float first = (low - min) * inv, last = (high - min) * inv;
  CollisionCellRange r{0, -1};
  // Outside the grid the result stays 0 to -1, which a loop runs zero times. The negated
  // comparisons also send NaN here. A scaled end of -0.5 still passes and truncates to cell 0.
  if (!(first < static_cast<float>(count)) || !(last > -1.0f)) return r;
  r.first = first > 0 ? static_cast<int>(first) : 0;
  r.last = last < static_cast<float>(count) ? static_cast<int>(last) : count - 1;
  return r;
}

Alturas::~Alturas() { Release(); }

// Cells are stored row by row along x: in a grid 4 wide, (1, 2) is index 9. Only the combined
// index is checked, so callers must keep x below NumX.
CuadColision* Alturas::GetCuad(int x, int z) { return GetCuadByIndex(x + z * NumX); }

CuadColision* Alturas::GetCuadByIndex(int i) {
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(cuads.n)) eng_assert_fail("(dword)i < (dword)n", __FILE__, __LINE__);
  return &cuads.p[i];
}

// Needs an empty grid and empty map meshes, and must run before QuadAddMesh.
void Alturas::QuadInit(const BoundingBox& box, int numTri) {
  if (CollideMesh1.Tri.p || CollideMesh1.Vert.p)
    CheckFailed("!CollideMesh1.Tri.p && !CollideMesh1.Vert.p", __FILE__, __TIMESTAMP__, __LINE__);
  if (CollideMesh2.Tri.p || CollideMesh2.Vert.p)
    CheckFailed("!CollideMesh2.Tri.p && !CollideMesh2.Vert.p", __FILE__, __TIMESTAMP__, __LINE__);
  if (MeshID) CheckFailed("!MeshID", __FILE__, __TIMESTAMP__, __LINE__);
  Min = box.min;
  Max = box.max;
  Dim.Sub(Max, Min);
  // Picks the side of a square that would hold the wanted number of faces if they were spread
  // evenly: 1200 triangles over 100 by 100 units at balance 12 give sqrt(12 * 10000 / 1200) = 10.
  float size = std::sqrt(gvMapCollisionBalance.value * (Dim.x * Dim.z / static_cast<float>(numTri)));
  // A zero triangle count or a zero balance gives no usable size; the longer side of the box then
  // serves as the cell size.
  if (!(size > 0 && std::isfinite(size))) size = std::max(Dim.x, Dim.z);
  NumX = CellsAlong(Dim.x, 1.0f / size, kMaxQuadsPerAxis);
  NumZ = CellsAlong(Dim.z, 1.0f / size, kMaxQuadsPerAxis);
  // Recomputed from the whole number of cells, so that the cells span the box exactly; InvX and
  // InvZ follow from the same counts.
  TamX = Dim.x / static_cast<float>(NumX);
  TamZ = Dim.z / static_cast<float>(NumZ);
  InvX = static_cast<float>(NumX) / Dim.x;
  InvZ = static_cast<float>(NumZ) / Dim.z;
  if (cuads.p) eng_assert_fail("!p && num>0", __FILE__, __LINE__);
  CollisionArrayResize(cuads, NumX * NumZ);
  gCollisionQuadCount += cuads.n;
  LogNotice("QuadInit: %d x %d  (NumTri: %d)  (size: %.2f)\n", NumX, NumZ, numTri, size);
}

// Finds the mesh's list in a quad's chain or makes one. The first mesh to arrive uses the quad
// itself and later ones are chained behind it.
CuadColision* Alturas::FindList(CuadColision* quad, int meshId, CCollideMesh* mesh) {
  if (!quad || !mesh) CheckFailed("cuad && Mesh", __FILE__, __TIMESTAMP__, __LINE__);
  if (quad->Mesh == mesh && quad->Mesh->MeshID == meshId) return quad;
  if (!quad->Mesh) {
    // Only a map mesh may occupy the quad itself, because RemoveMesh can unlink chained lists but
    // not an element of the grid array.
    if (meshId != 0) CheckFailed("id == 0", __FILE__, __TIMESTAMP__, __LINE__);
    quad->Mesh = mesh;
    ++mesh->Refs;
    quad->dwParam = 0;
    return quad;
  }
  CuadColision* last = quad;
  for (CuadColision* l = quad->Next; l; l = l->Next) {
    if (l->Mesh == mesh && l->Mesh->MeshID == meshId) return l;
    last = l;
  }
  CuadColision* list = NewQuad();
  list->Mesh = mesh;
  ++mesh->Refs;
  last->Next = list;
  return list;
}

void Alturas::QuadAddMesh(CCollideMesh* mesh, int iniTri) {
  if (iniTri) CheckFailed("!InitTri", __FILE__, __TIMESTAMP__, __LINE__);
  // The mesh is filled: its corners stay as they are while it is in the quads.
  mesh->StorePlanes();
  // Such a mesh bypasses the grid: all its triangles go into one list under outQuad, with no box
  // test.
  if (mesh->OutSector) {
    if (!outQuad) outQuad = NewQuad();
    CuadColision* list = FindList(outQuad, mesh->MeshID, mesh);
    list->dwParam = 0;
    for (int t = 0; t < mesh->Tri.n; ++t) AppendIndex(list, t);
    CollisionArrayResize(list->tri, static_cast<int>(list->dwParam));
    list->CalcHeights();
    CEngineLog::Debug2("QuadAddMesh: OutSector: %d included", static_cast<int>(list->dwParam));
    return;
  }
  // Lists that already hold this mesh have their used length set to the array size, so new indices
  // go after the existing ones.
  for (int i = 0; i < cuads.n; ++i)
    for (CuadColision* l = &cuads.p[i]; l; l = l->Next)
      if (l->Mesh == mesh) l->dwParam = static_cast<uint32_t>(l->tri.n);
  const float widen = 0.1f * CollisionEpsilon;
  // A triangle on the line between two quads enters both: far from the
  // origin a widening of the epsilon alone is lost in the coordinates' float
  // rounding, and a wall on the line would then be in neither quad's list.
  const float edgeX = widen + 1e-3f * TamX, edgeZ = widen + 1e-3f * TamZ;
  // The quads' boxes reach every height of the mesh too: a model standing
  // above the map's highest triangle still enters the quads under it.
  const float boxLow = std::min(Min.y, mesh->Extens.min.y) - widen;
  const float boxHigh = std::max(Max.y, mesh->Extens.max.y) + widen;
  int included = 0, discarded = 0;
  for (int t = 0; t < mesh->Tri.n; ++t) {
    const TriColision& tri = mesh->Tri.p[t];
    const Vector3& p0 = mesh->Vert.p[tri.v[0]];
    const Vector3& p1 = mesh->Vert.p[tri.v[1]];
    const Vector3& p2 = mesh->Vert.p[tri.v[2]];
    // A triangle without a place in space (marked degenerate) reaches no quad.
    if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(p2)) continue;
    // TriangleBoxOverlap wants a cache entry. A local one built from the stored plane leaves the
    // shared cache and its counters untouched.
    TriCache probe{};
    std::copy(tri.v, tri.v + 3, probe.v);
    probe.plane = mesh->Planes.p[t];
    // The triangle's bounding rectangle only gives candidate cells; the overlap test below drops
    // those that a slanted triangle misses.
    const CollisionCellRange rx =
        CollisionCellRange::Of(std::min({p0.x, p1.x, p2.x}) - edgeX, std::max({p0.x, p1.x, p2.x}) + edgeX, Min.x, InvX, NumX);
    const CollisionCellRange rz =
        CollisionCellRange::Of(std::min({p0.z, p1.z, p2.z}) - edgeZ, std::max({p0.z, p1.z, p2.z}) + edgeZ, Min.z, InvZ, NumZ);
    for (int z = rz.first; z <= rz.last; ++z)
      for (int x = rx.first; x <= rx.last; ++x) {
        const Vector3 boxMin{x * TamX + Min.x - edgeX, boxLow, z * TamZ + Min.z - edgeZ};
        const Vector3 boxMax{(x + 1) * TamX + Min.x + edgeX, boxHigh, (z + 1) * TamZ + Min.z + edgeZ};
        if (!TriangleBoxOverlap(boxMin, boxMax, probe, mesh->Vert.p)) {
          ++discarded;
          continue;
        }
        // The list is looked up only after the overlap test passes, so a new list receives at
        // least one triangle, as CalcHeights requires.
        AppendIndex(FindList(GetCuad(x, z), mesh->MeshID, mesh), t);
        ++included;
      }
  }
  int maxTriQuad = 0;
  for (int i = 0; i < cuads.n; ++i)
    for (CuadColision* l = &cuads.p[i]; l; l = l->Next) {
      if (l->Mesh != mesh) continue;
      if (l->dwParam >= 65536) CheckFailed("cuad->dwParam < 65536", __FILE__, __TIMESTAMP__, __LINE__);
      // Trims the spare capacity, so that tri.n is the true count that SaveCollision writes.
      CollisionArrayResize(l->tri, static_cast<int>(l->dwParam));
      l->CalcHeights();
      maxTriQuad = std::max(maxTriQuad, static_cast<int>(l->dwParam));
    }
  CEngineLog::Debug2("QuadAddMesh: %d included, %d discarded (%d MaxTriQuad)", included, discarded, maxTriQuad);
  if (!included) LogWarning("QuadAddMesh: No triangles included in the collision system.\n");
}

void Alturas::RemoveMesh(CCollideMesh* mesh) {
  for (int i = 0; i < cuads.n; ++i) {
    CuadColision* head = &cuads.p[i];
    if (head->Mesh == mesh) CheckFailed("cuad->Mesh != Mesh", __FILE__, __TIMESTAMP__, __LINE__);
    for (CuadColision* prev = head; prev->Next;) {
      CuadColision* l = prev->Next;
      if (l->Mesh != mesh) {
        // Advances only past lists that stay; after a removal the new successor is examined from
        // the same place.
        prev = l;
        continue;
      }
      prev->Next = l->Next;
      DeleteList(l);
    }
  }
}

void Alturas::Release() {
  for (int i = 0; i < cuads.n; ++i) {
    CuadColision& head = cuads.p[i];
    // Only the chained lists are deleted one by one; the head is part of the grid array and is
    // just emptied below.
    for (CuadColision* l = head.Next; l;) {
      CuadColision* next = l->Next;
      DeleteList(l);
      l = next;
    }
    if (head.Mesh) --head.Mesh->Refs;
    CollisionArrayResize(head.tri, 0);
  }
  // DeleteList has already uncounted the chained lists, so this takes off the heads alone, before
  // the resize sets n to zero.
  gCollisionQuadCount -= cuads.n;
  CollisionArrayResize(cuads, 0);
  if (outQuad) {
    // This head was allocated on its own, so the whole chain goes through DeleteList.
    for (CuadColision* l = outQuad; l;) {
      CuadColision* next = l->Next;
      DeleteList(l);
      l = next;
    }
    outQuad = nullptr;
  }
  NumX = NumZ = 0;
  // A reference left here would mean that some list still points at a mesh about to be freed.
  if (CollideMesh1.Refs != 0) CheckFailed("CollideMesh1.Refs == 0", __FILE__, __TIMESTAMP__, __LINE__);
  if (CollideMesh2.Refs != 0) CheckFailed("CollideMesh2.Refs == 0", __FILE__, __TIMESTAMP__, __LINE__);
  for (int i = 0; i < MAX_COLLIDE_SECTORS; ++i) {
    if (_CollideMesh1[i].Refs != 0) CheckFailed("_CollideMesh1[i].Refs == 0", __FILE__, __TIMESTAMP__, __LINE__);
    if (_CollideMesh2[i].Refs != 0) CheckFailed("_CollideMesh2[i].Refs == 0", __FILE__, __TIMESTAMP__, __LINE__);
  }
  // The counter is process-wide, so this holds only while no other grid has quads.
  if (gCollisionQuadCount != 0) CheckFailed("gCollisionQuadCount == 0", __FILE__, __TIMESTAMP__, __LINE__);
  CollideMesh1.Free();
  CollideMesh2.Free();
  for (int i = 0; i < MAX_COLLIDE_SECTORS; ++i) {
    _CollideMesh1[i].Free();
    _CollideMesh2[i].Free();
  }
}
