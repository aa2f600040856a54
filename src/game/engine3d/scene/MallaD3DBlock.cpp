// The block "MD3D" of a device mesh chain: each mesh's block holds the next
// mesh's block before its own end.
#include "game/engine3d/scene/MallaD3D.h"

#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kDeviceMeshBlockId[] = "MD3D";
constexpr int kDeviceMeshBlockVersion = 1;
// Shared by the empty-field test and the table header read in ReadTable.
constexpr char kTableCheck[] = "!p && (f->lee_int()==sizeof(T))";

void WriteTable(CArchIO* f, int count, int elementSize, const void* data) {
  // A null array is written as count 0 whatever count was passed. A mesh of 100 vertices without
  // vert_orig thus stores 0 and the element size 2, with no elements.
  f->escr_int(data ? count : 0);
  f->escr_int(elementSize);
  if (data && count > 0) f->escr(data, count * elementSize);
}

// A table read into an empty field: its count and elements.
template <class T>
bool ReadTable(CArchIO* f, T** field, int* count) {
  BLOCK_CHECK(f, !*field, kTableCheck);
  if (!blk_table(f, sizeof(T), count, kTableCheck)) return false;
  // An empty table leaves the field null, which is how later code recognises an absent table.
  if (*count == 0) return true;
  *field = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(*count)));
  // If this read fails, the array already hangs from the mesh field and is freed by the mesh's
  // destructor.
  return blk_bytes(f, *field, *count * static_cast<int>(sizeof(T)));
}

void WriteBox(CArchIO* f, const BoundingBox& box) {
  const float v[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
  f->escr(v, sizeof v);
}

bool ReadBox(CArchIO* f, BoundingBox* box) {
  float v[6];
  // The values go through a local array, so a failed read leaves the box unchanged.
  if (!blk_floats(f, v, 6)) return false;
  *box = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
  return true;
}

} // namespace

// Writes one mesh's fields and leaves its block open, so that the next mesh's block can nest
// inside; SaveObject3D closes them. The order of the fields is the file format and must match
// ReadFields step by step.
void MallaD3D::WriteFields(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  Check(!pTriFlags);
  f->escr_ini_bloque(kDeviceMeshBlockId);
  f->escr_int(kDeviceMeshBlockVersion);
  f->escr_cadena(nodo->Nombre.Get());
  WriteTable(f, nTri, sizeof(TriD3D), pTri);
  Vert.Save(f);
  WriteTable(f, Vert.nVert(), sizeof(WORD), vert_orig);
  f->escr_int(iTriSeg);
  WriteTable(f, nTriSeg, sizeof(TriSeg), pTriSeg);
  WriteTable(f, nSegmentos, sizeof(Segmento), pSegmentos);
  WriteTable(f, nVertOrig, sizeof(Vector3), pVertOrig);
  WriteTable(f, nTri, sizeof(unsigned), pTriFlags);
  f->escr_int(bSkinRef ? 1 : 0);
  // A borrowed skin is stored as the mark alone; on loading, the table is taken from the node's
  // first mesh.
  if (!bSkinRef) WriteTable(f, nSkin, sizeof(SkinEntry), pSkin);
  int material = ctx->TabMaterial ? ctx->TabMaterial->IndexOf(Material) : -1;
  // A mesh without a listed material is expected only on a node that is not rendered. Saving also
  // clears Material in memory here, matching what a reload would give.
  if (material < 0) {
    CEngineLog::Debug1("WARN: Null material in object: %s", nodo->Name());
    Check(nodo->HasFlag(NODO_NO_RENDER));
    Material = nullptr;
  }
  f->escr_int(material);
  f->escr_int(bPesos1 ? 1 : 0);
  f->escr_int(bPesos2 ? 1 : 0);
  WriteBox(f, CajaTotal);
  WriteBox(f, Caja);
  const float centre[3] = {Centro.x, Centro.y, Centro.z};
  f->escr(centre, sizeof centre);
  // Tells the reader whether another mesh's block follows before this one ends.
  f->escr_int(sig ? 1 : 0);
}

bool MallaD3D::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  int open = 0;
  // Counts the blocks left open: three meshes give three begins in a row, then three ends.
  for (MallaD3D* m = this; m; m = m->sig, ++open) m->WriteFields(f, ctx);
  while (open-- > 0) f->escr_fin_bloque(kDeviceMeshBlockId);
  return !f->error;
}

bool MallaD3D::ReadFields(CArchIO* f, ObjFileCtx* ctx, int* end, bool* hasNext) {
  // The reference is taken before anything is read, so the destructor's release stays balanced
  // even when loading fails early.
  if (!nodo) {
    ++ctx->Nodo->Refs;
    nodo = ctx->Nodo;
  }
  int version = 0;
  char name[256];
  if (!blk_begin(f, kDeviceMeshBlockId, end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kDeviceMeshBlockVersion, "f->lee_int() == 1");
  if (!blk_string(f, name, sizeof name)) return false;
  BLOCK_CHECK(f, std::strcmp(name, nodo->Nombre.Str()) == 0, "!strcmp( tmp, nodo->Nombre )");
  if (!ReadTable(f, &pTri, &nTri) || !Vert.Load(f)) return false;
  int nOrig = 0, nFlags = 0, skinRef = 0, material = -1, pesos1 = 0, pesos2 = 0;
  if (!ReadTable(f, &vert_orig, &nOrig)) return false;
  // The table may be absent, but when present it needs one entry per vertex.
  BLOCK_CHECK(f, !vert_orig || nOrig == Vert.nVert(), "!vert_orig || nvert==Vert.nVert()");
  if (!blk_int(f, &iTriSeg) || !ReadTable(f, &pTriSeg, &nTriSeg) || !ReadTable(f, &pSegmentos, &nSegmentos) ||
      !ReadTable(f, &pVertOrig, &nVertOrig) || !ReadTable(f, &pTriFlags, &nFlags))
    return false;
  BLOCK_CHECK(f, !pTriFlags || nFlags == nTri, "!pTriFlags || nTriFlags==nTri");
  if (!blk_int(f, &skinRef)) return false;
  bSkinRef = skinRef != 0;
  if (bSkinRef) {
    // The borrowed skin is looked up through the node, so the chain's first mesh must already be
    // the node's object and have read its own skin.
    BLOCK_ENG_CHECK(f, nodo->clase_obj3D() == CLASE_OBJ3D_MALLAD3D, "devNULL");
    const MallaD3D* owner = static_cast<MallaD3D*>(nodo->obj3D);
    // An owner that itself borrows yields null, so a first mesh marked as borrowing fails the
    // check below instead of pointing at itself.
    pSkin = owner->bSkinRef ? nullptr : owner->pSkin;
    nSkin = owner->nSkin;
    BLOCK_CHECK(f, bSkinRef && pSkin, "bSkinRef && pSkin");
  } else if (!ReadTable(f, &pSkin, &nSkin)) {
    return false;
  }
  if (!blk_int(f, &material)) return false;
  // Index -1 means no material and leaves Material null; other negative values fail the unsigned
  // range test.
  if (material != -1) {
    const TablaMaterial* table = ctx->TabMaterial;
    BLOCK_ENG_CHECK(f, table && table->p && static_cast<unsigned>(material) < static_cast<unsigned>(table->n),
                    "p && (dword)i<(dword)n");
    Material = table->p[material];
  }
  if (!blk_int(f, &pesos1) || !blk_int(f, &pesos2)) return false;
  bPesos1 = pesos1 != 0;
  bPesos2 = pesos2 != 0;
  float centre[3];
  int next = 0;
  if (!ReadBox(f, &CajaTotal) || !ReadBox(f, &Caja) || !blk_floats(f, centre, 3) || !blk_int(f, &next)) return false;
  Centro.Set(centre[0], centre[1], centre[2]);
  *hasNext = next != 0;
  return true;
}

// Every index the file gives must stay inside the table it indexes, so that
// drawing, skinning and shadows never read past an array.
bool MallaD3D::CheckIndices(CArchIO* f, const MallaD3D* first) {
  for (int i = 0; i < nTri; ++i)
    for (WORD v : pTri[i].v) BLOCK_CHECK(f, v < Vert.nVert(), "pTri->v < Vert.nVert()");
  // Source vertex indices are checked against the first mesh's pVertOrig, as chained meshes have
  // none, and against this mesh's own or borrowed skin.
  for (int i = 0; vert_orig && i < Vert.nVert(); ++i) {
    BLOCK_CHECK(f, !first->pVertOrig || vert_orig[i] < first->nVertOrig, "vert_orig < nVertOrig");
    BLOCK_CHECK(f, !pSkin || vert_orig[i] < nSkin, "vert_orig < nSkin");
  }
  // Each mesh's planes are a run of nTri entries from iTriSeg in the first mesh's table. A second
  // mesh of 500 triangles starting at 2048 needs at least 2548 planes there.
  BLOCK_CHECK(f, iTriSeg >= 0 && (!first->pTriSeg || iTriSeg + nTri <= first->nTriSeg),
              "iTriSeg + nTri <= nTriSeg");
  if (this != first) return true;
  for (int i = 0; i < nSegmentos; ++i) {
    const Segmento& s = pSegmentos[i];
    // Skips the entry rather than ending the loop, so anything after a terminator is still
    // checked.
    if (s.tri[0] == 0xFFFF) continue; // the terminator
    // The second triangle may be 0xFFFF, which marks an open edge.
    BLOCK_CHECK(f, s.tri[0] < nTriSeg && (s.tri[1] == 0xFFFF || s.tri[1] < nTriSeg), "pSegmentos->tri < nTriSeg");
    BLOCK_CHECK(f, s.a1 < nVertOrig && s.a2 < nVertOrig, "pSegmentos->a < nVertOrig");
  }
  return true;
}

bool MallaD3D::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  std::vector<int> ends;
  for (MallaD3D* m = this;; m = m->sig) {
    int end = 0;
    bool hasNext = false;
    // A false return leaves a partly loaded chain, which the destructor can still free because
    // each mesh is linked before it is read.
    if (!m->ReadFields(f, ctx, &end, &hasNext)) return false;
    ends.push_back(end);
    if (!hasNext) break;
    m->sig = new MallaD3D;
  }
  // The blocks are nested, so the last one opened is closed first.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it)
    if (!blk_end(f, kDeviceMeshBlockId, *it)) return false;
  // Index checks wait until the whole chain is read, and each mesh is compared with the tables of
  // the first.
  for (MallaD3D* m = this; m; m = m->sig)
    if (!m->CheckIndices(f, this)) return false;
  return true;
}
