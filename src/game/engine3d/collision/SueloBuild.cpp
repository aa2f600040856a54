// Building the floor from the map scene: its meshes in world space sorted
// into the floor node grid, then the collision quads from the collidable
// triangles, one collision mesh per sector.
#include "game/engine3d/collision/CollisionFile.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstdio>

namespace {

// The floor node grid aims at this many triangles per cell.
constexpr float kTrianglesPerFloorCell = 80.0f;
// Most floor cells along one axis.
constexpr int kMaxFloorCellsPerAxis = 1024;

// Written as a negated test so that a NaN bound also counts as empty. A box of a single point,
// with min equal to max, does not.
bool IsEmpty(const BoundingBox& box) {
  return !(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z);
}

void Widen(BoundingBox& box, float e) {
  box.min.Set(box.min.x - e, box.min.y - e, box.min.z - e);
  box.max.Set(box.max.x + e, box.max.y + e, box.max.z + e);
}

// The collision flags of a floor triangle from its node and material.
unsigned TriangleFlags(const Nodo3D* n, const CMaterial* m, bool colisionOpt) {
  unsigned flags = 0;
  // With the option on, every drawn node loses its collisions, so only nodes flagged
  // NODO_NO_RENDER can still collide.
  if (colisionOpt && !n->HasFlag(NODO_NO_RENDER)) flags |= TRI_ALT_NO_COLISIONES;
  if (n->HasFlag(NODO_NO_RENDER)) flags |= TRI_NOT_DRAWN;
  if (n->HasFlag(NODO_NO_COLLIDE)) flags |= TRI_ALT_NO_COLISIONES;
  if (!m) return flags;
  if (m->params.atrib & MAT_NO_COLLIDE) flags |= TRI_ALT_NO_COLISIONES;
  if (m->params.twoSided) flags |= TRI_TWO_SIDED;
  // An opacity map makes the triangle transparent only when the material has no environment map;
  // dif_alpha does so in either case.
  if (m->params.dif_alpha || (m->mapa[MAPA_OPACIDAD] && !m->mapa[MAPA_ENTORNO])) flags |= TRI_TRANSPARENT;
  if (m->params.atrib & MAT_WATER) flags |= TRI_WATER;
  return flags;
}

} // namespace

bool Suelo::Build(CEscena* escena) {
  // A null scene takes the source path too, where the check at the top of BuildFromSource reports
  // it.
  const bool built = !escena || !escena->ReadFromSM3 ? BuildFromSource(escena) : LoadFromCollisionFile(escena);
  if (built) BoxSectors();
  return built;
}

void Suelo::BoxSectors() {
  // The sectors' boxes come from what the collision file holds, so that a
  // floor read back from it gives every sector the box the build gave.
  const int sectors = GetSectorCount();
  // Mesh slots are shifted by one: sector i has its triangles in slot i + 1, and slot 0 takes
  // those of index -1. The second condition keeps i + 1 inside the array.
  for (int i = 0; i < sectors && i + 1 < MAX_COLLIDE_SECTORS; ++i) {
    const CCollideMesh& mesh = alturas._CollideMesh1[i + 1];
    if (mesh.Tri.n) SetSectorBox(i, mesh.Extens);
  }
}

bool Suelo::LoadFromCollisionFile(CEscena* escena) {
  // The cached scene no longer holds its meshes: the quads must come from the
  // collision file.
  const double start = app_timer(TIMER_GETABSOLUTETIME);
  const int bytesBefore = g_MemStats.bytes;
  // The collision file was written with the cache: when the scene file is
  // newer but the cache is still in use, the file still matches the cache.
  int loaded = LoadCollision(this, escena->Name());
  if (loaded == 1) loaded = LoadCollision(this, escena->Name(), false);
  if (loaded != 0) {
    LogError("ERROR: Map collision of the cached scene %s cannot be read; the scene must be read from its source\n",
             escena->Name());
    return false;
  }
  LogNotice("Map collision memory: %d Kb  [Quads: %d]  [%.2f sec.]\n", (g_MemStats.bytes - bytesBefore) / 1024,
            gCollisionQuadCount, app_timer(TIMER_GETABSOLUTETIME) - start);
  LogNotice("Level loaded from SM3+AMC\n");
  return true;
}

// Works in two passes over the scene's nodes. The first moves the meshes to world space and
// measures them, which fixes the grid; the second copies each triangle into the cell under its
// centroid and frees the source mesh. The collision quads are then loaded, or made from the cells.
bool Suelo::BuildFromSource(CEscena* escena) {
  const double start = app_timer(TIMER_GETABSOLUTETIME);
  const int bytesBefore = g_MemStats.bytes;
  if (!escena || !escena->primero) CheckFailed("Escena && Escena->Nodo3D", __FILE__, __TIMESTAMP__, __LINE__);
  escena->TransformAllNodes();

  Extens = EmptyCollisionBox();
  int count = 0;
  for (Nodo3D* n = escena->primero; n; n = n->sig) {
    // The second pass repeats this test. Nodes with NODO_RT_LIGHTING take no part in the floor and
    // keep their own mesh and visibility.
    if (n->clase_obj3D() != CLASE_OBJ3D_MALLATRI || n->HasFlag(NODO_RT_LIGHTING)) continue;
    MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
    // Changes the mesh itself, so the corners read in the second pass are already in world space.
    // It relies on the node matrices updated by TransformAllNodes.
    mesh->Transform(n->world);
    for (int i = 0; i < mesh->nVert; ++i)
      if (IsFinite(mesh->pVert[i])) GrowBox(Extens, mesh->pVert[i]);
    count += mesh->nTri;
  }
  if (IsEmpty(Extens)) {
    LogError("ERROR: Floor %s holds no triangle mesh\n", escena->Name());
    return false;
  }
  // Without the margin, a centroid on the upper border would scale to NumNodosX or NumNodosZ, one
  // past the last cell, and a map flat along X or Z would divide by zero.
  Widen(Extens, 10.0f * CollisionEpsilon);
  Dim.Sub(Extens.max, Extens.min);
  // The comparison is negated so that a NaN size is refused as well.
  if (!(std::fabs(Dim.x) < 2e6f && std::fabs(Dim.y) < 2e6f && std::fabs(Dim.z) < 2e6f)) {
    LogError("ERROR: Floor %s is too large: %.0f x %.0f x %.0f\n", escena->Name(), Dim.x, Dim.y, Dim.z);
    return false;
  }

  // The root is the side of a square cell that holds 80 triangles on average. For 800 x 400 units
  // and 4000 triangles, each triangle has 80 square units, a cell 6400, so the side is 80: 10 by 5
  // cells before CellsAlong applies its limit.
  const float scale = 1.0f / std::sqrt(Dim.z * Dim.x / static_cast<float>(count) * kTrianglesPerFloorCell);
  NumNodosX = CellsAlong(Dim.x, scale, kMaxFloorCellsPerAxis);
  NumNodosZ = CellsAlong(Dim.z, scale, kMaxFloorCellsPerAxis);
  if (nodos.n) CheckFailed("!nodos.n", __FILE__, __TIMESTAMP__, __LINE__);
  CollisionArrayResize(nodos, NumNodosX * NumNodosZ);
  for (int i = 0; i < nodos.n; ++i) {
    Nodo3D* node = new Nodo3D;
    ++node->Refs;
    char name[32];
    std::snprintf(name, sizeof name, "suelo_%d", i);
    node->Nombre.Set(name);
    // Every cell gets a mesh, even if no triangle lands in it, because later code uses the cell's
    // mesh without a null test.
    node->SetObj3D(new MallaTri);
    nodos.p[i] = node;
  }

  CollideExt = EmptyCollisionBox();
  CollideTri = 0;
  const bool colisionOpt = escena->FileINI && escena->FileINI->ReadBool("suelo", "colision_opt", false);
  int dropped = 0;
  for (Nodo3D* n = escena->primero; n; n = n->sig) {
    const int sector = FindSectorOfNode(n);
    const bool out = IsOutSector(sector);
    if (n->clase_obj3D() == CLASE_OBJ3D_MALLATRI && !n->HasFlag(NODO_RT_LIGHTING)) {
      const MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
      for (int t = 0; t < mesh->nTri; ++t) {
        EsquinaTri c[3];
        for (int k = 0; k < 3; ++k) c[k] = mesh->GetCorner(t, k);
        if (!IsFinite(c[0].pos) || !IsFinite(c[1].pos) || !IsFinite(c[2].pos)) {
          ++dropped;
          continue;
        }
        Vector3 centroid;
        centroid.Add(c[0].pos, c[1].pos).AddTo(c[2].pos).Scale(centroid, 0.33333334f);
        const int x = CollisionCellIndex((centroid.x - Extens.min.x) / Dim.x * static_cast<float>(NumNodosX));
        const int z = CollisionCellIndex((centroid.z - Extens.min.z) / Dim.z * static_cast<float>(NumNodosZ));
        // As unsigned, a negative index becomes a huge one, so a single comparison covers both
        // ends. Triangles skipped here are not counted in dropped.
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(NumNodosX) ||
            static_cast<unsigned>(z) >= static_cast<unsigned>(NumNodosZ))
          continue;
        const unsigned flags = TriangleFlags(n, mesh->pTri[t].material, colisionOpt);
        // The sector plus one travels in the upper 16 bits of the triangle's flags, so it must fit
        // there. Sector 4 is stored as 0x50000 plus the flag bits, and BuildSectorMesh reads 5
        // back.
        if (sector + 1 > 0xFFFF) CheckFailed("sector <= 0xffff", __FILE__, __TIMESTAMP__, __LINE__);
        // Triangles of out sectors neither widen the collision box nor count here, yet
        // BuildSectorMesh still gathers them, into a mesh marked OutSector.
        if (!(flags & TRI_ALT_NO_COLISIONES) && !out) {
          for (const EsquinaTri& corner : c) GrowBox(CollideExt, corner.pos);
          ++CollideTri;
        }
        MallaTri* cell = static_cast<MallaTri*>(nodos.p[x + z * NumNodosX]->obj3D);
        cell->AddTriangle(c, mesh->pTri[t].material, static_cast<unsigned>(sector + 1) << 16 | flags, true);
      }
      // Must follow the triangle loop, which reads this mesh. The cells now hold the copies, so
      // the node is hidden.
      n->DeleteObj3D();
      n->flags |= NODO_HIDDEN;
    } else if (n->HasFlag(NODO_GROUP)) {
      if (n->obj3D) {
        LogError("ERROR: Floor %s: group node %s holds an object and stays as it is\n", escena->Name(), n->Name());
        continue;
      }
      n->flags |= NODO_HIDDEN;
    }
  }
  if (dropped)
    LogWarning("WARN: Floor %s: %d triangles with corners out of space left out\n", escena->Name(), dropped);
  if (!CollideTri) {
    LogError("ERROR: Floor %s has no collidable triangle\n", escena->Name());
    return false;
  }
  Widen(CollideExt, 10.0f * CollisionEpsilon);

  // Any result but 0 means no usable collision file, so the quads are made from the cells and
  // saved for the next load.
  if (LoadCollision(this, escena->Name()) != 0) {
    CreateQuadCollision();
    SaveCollision(this, escena->Name());
  }
  LogNotice("Map collision memory: %d Kb  [Quads: %d]  [%.2f sec.]\n", (g_MemStats.bytes - bytesBefore) / 1024,
            gCollisionQuadCount, app_timer(TIMER_GETABSOLUTETIME) - start);
  return true;
}

void Suelo::CreateQuadCollision() {
  LogNotice("CreateQuadCollision: Building AMC\n");
  alturas.QuadInit(CollideExt, CollideTri);
  const int sectors = GetSectorCount();
  // Runs once more than there are sectors because of slot 0: three sectors fill slots 0 to 3.
  for (int j = 0; j <= sectors; ++j) {
    if (j >= MAX_COLLIDE_SECTORS) CheckFailed("i < MAX_COLLIDE_SECTORS", __FILE__, __TIMESTAMP__, __LINE__);
    BuildSectorMesh(&alturas._CollideMesh1[j], j);
  }
  int empty = 0;
  for (int i = 0; i < alturas.cuads.n; ++i) {
    CuadColision& q = alturas.cuads.p[i];
    if (q.Mesh) continue;
    // Quads that no sector mesh reached share one mesh, counted once per quad. Queries such as
    // TestQuad read a quad's Mesh without a null test, so none may stay null.
    q.Mesh = &alturas.CollideMesh1;
    ++q.Mesh->Refs;
    q.dwParam = 0;
    q.GapTop = q.GapBottom = q.MaxY = q.MinY = Extens.max.y;
    ++empty;
  }
  CEngineLog::Debug2("Empty collision quads: %d", empty);
}

// Gathers the sector's collidable triangles from all cells, welds their corners and hands the
// result to AddMesh. Here sector is the shifted number, hence the minus one for IsOutSector.
void Suelo::BuildSectorMesh(CCollideMesh* mesh, int sector) {
  mesh->Sector = static_cast<uint16_t>(sector);
  mesh->OutSector = IsOutSector(sector - 1) ? 1 : 0;
  MallaTri collide;
  for (int i = 0; i < nodos.n; ++i) {
    const MallaTri* cell = obj3D_cast<MallaTri>(nodos.p[i]->obj3D);
    for (int t = 0; t < cell->nTri; ++t) {
      const TriMalla& tri = cell->pTri[t];
      if (static_cast<int>(tri.flags >> 16) != sector || (tri.flags & TRI_ALT_NO_COLISIONES)) continue;
      EsquinaTri c[3];
      for (int k = 0; k < 3; ++k) c[k] = cell->GetCorner(t, k);
      collide.AddTriangle(c, tri.material, tri.flags, false);
    }
  }
  // A sector without collidable triangles keeps only its number and OutSector mark; BoxSectors
  // checks Tri.n before using a box.
  if (!collide.nTri) return;
  // Without material, texture and normals the weld joins corners by
  // position alone, so that triangles share their vertices.
  for (int t = 0; t < collide.nTri; ++t) {
    TriMalla& tri = collide.pTri[t];
    tri.material = nullptr;
    tri.tv[0] = tri.tv[1] = tri.tv[2] = 0;
    tri.normal[0] = tri.normal[1] = tri.normal[2] = Vector3{0, 0, 0};
  }
  MallaD3D welded;
  welded.FromMallaTri(&collide, MD3D_NO_TWOSIDED | MD3D_TRI_FLAGS, nullptr);
  // Emptied first because the next call appends: the unwelded triangles would otherwise remain
  // beside the welded ones.
  collide.Free();
  collide.AppendMallaD3D(&welded, true);
  AddMesh(mesh, &collide, nullptr, nullptr);
}
