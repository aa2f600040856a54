/*
 * Builds and merges triangle meshes held in separate arrays of positions, texture vertices,
 * triangles and per-vertex skin. Additions go through the Alloc functions and Grow, which may move
 * an array, so pointers and references into it last only until the next addition. Append and
 * AppendMallaD3D put the source's data behind what is already there and shift the triangle indices
 * by the old counts. A null pTVert marks an untextured mesh. None of the additions touch Caja, so
 * CalcBBox has to run afterwards to bring it up to date.
 */
#include "game/engine3d/scene/MallaTri.h"

#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cfloat>
#include <cstring>

namespace {

// Grows an array to hold `count`: the first array exactly, a growing one to
// twice the count, the used part copied. Shrinking keeps the array.
template <class T>
void Grow(T*& array, int& total, int used, int count) {
  if (!array) {
    array = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(count)));
    total = count;
  } else if (total < count) {
    // Doubling keeps one-by-one additions cheap: capacity goes from 1 to 4 on the request for 2,
    // and from 4 to 10 on the request for 5.
    T* bigger = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(2 * count)));
    std::memcpy(static_cast<void*>(bigger), array, sizeof(T) * static_cast<size_t>(used));
    MemFree(array);
    array = bigger;
    total = 2 * count;
  }
}

// A negative index turns into a huge unsigned value, so one comparison rejects both ends: -1
// becomes 4294967295, and i == count fails too.
void CheckIndex(int i, int count, const char* expression) {
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(count)) eng_assert_fail(expression, __FILE__, __LINE__);
}

} // namespace

// With mask 0 no flag can match, and select false keeps the triangles that don't match, so every
// triangle comes over.
MallaTri::MallaTri(const MallaTri& source) : Obj3D(kClase) { Append(&source, 0, false); }

void MallaTri::Render(Direct3DDevice8*, NodoR*) { eng_assert_fail("0", __FILE__, __LINE__); }

void MallaTri::Free() {
  MemFree(pVert);
  MemFree(pTVert);
  MemFree(pTri);
  MemFree(pSkin);
  pVert = nullptr;
  pTVert = nullptr;
  pTri = nullptr;
  pSkin = nullptr;
  nVert = nTVert = nTri = totVert = totTVert = totTri = 0;
  Caja = {{0, 0, 0}, {0, 0, 0}};
}

// With `reasignar` false no array may exist yet; with true an existing one may grow. New vertices
// are left unset, and pSkin isn't resized with them.
void MallaTri::AllocVert(int count, bool reasignar) {
  if (!(count > 0)) eng_assert_fail("nVert > 0", __FILE__, __LINE__);
  ENG_CHECK(reasignar || !pVert);
  Grow(pVert, totVert, nVert, count);
  nVert = count;
}

void MallaTri::AllocTVert(int count, bool reasignar) {
  if (!(count >= 0)) eng_assert_fail("nTVert >= 0", __FILE__, __LINE__);
  ENG_CHECK(reasignar || !pTVert);
  if (count == 0) {
    MemFree(pTVert);
    pTVert = nullptr;
    nTVert = totTVert = 0;
    return;
  }
  Grow(pTVert, totTVert, nTVert, count);
  nTVert = count;
}

void MallaTri::AllocTri(int count, bool reasignar) {
  if (!(count > 0)) eng_assert_fail("nTri > 0", __FILE__, __LINE__);
  ENG_CHECK(reasignar || !pTri);
  TriMalla* before = pTri;
  Grow(pTri, totTri, nTri, count);
  // A new array's triangles start without material and flags.
  if (pTri != before) {
    // Spare slots are cleared up to totTri, since later calls that fit the capacity skip this
    // loop. Going from 4 full slots to 5 triangles gives 10 slots, and 4 to 9 are cleared.
    const int from = before ? nTri : 0;
    for (int i = from; i < totTri; ++i) {
      pTri[i].material = nullptr;
      pTri[i].flags = 0;
    }
  }
  nTri = count;
}

// Makes one entry for each current vertex, so the vertices must be allocated first. The caller
// fills the entries.
void MallaTri::AllocSkin() {
  if (pSkin) eng_assert_fail("pSkin == NULL", __FILE__, __LINE__);
  ENG_CHECK(nVert > 0);
  pSkin = static_cast<SkinEntry*>(MemAlloc(sizeof(SkinEntry) * static_cast<size_t>(nVert)));
}

int MallaTri::AddVertex() {
  AllocVert(pVert ? nVert + 1 : 1, true);
  return nVert - 1;
}

int MallaTri::AddTVert() {
  AllocTVert(pTVert ? nTVert + 1 : 1, true);
  return nTVert - 1;
}

int MallaTri::AddTri() {
  AllocTri(pTri ? nTri + 1 : 1, true);
  return nTri - 1;
}

void MallaTri::SetVertex(int i, const Vector3& p) {
  CheckIndex(i, nVert, "(dword)iVert < (dword)nVert");
  ENG_CHECK(pVert);
  pVert[i] = p;
}

void MallaTri::SetTVert(int i, const TexCoord& t) {
  CheckIndex(i, nTVert, "(dword)iTVert < (dword)nTVert");
  ENG_CHECK(pTVert);
  pTVert[i] = t;
}

// The vertex indices aren't compared with nVert here; GetCorner does that on reading, so triangles
// may be set before their vertices.
void MallaTri::SetTriVerts(int i, int a, int b, int c) {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  pTri[i].v[0] = a;
  pTri[i].v[1] = b;
  pTri[i].v[2] = c;
}

void MallaTri::SetTriTVerts(int i, int a, int b, int c) {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  pTri[i].tv[0] = a;
  pTri[i].tv[1] = b;
  pTri[i].tv[2] = c;
}

void MallaTri::SetTriMaterial(int i, CMaterial* material) {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  pTri[i].material = material;
}

void MallaTri::SetTriNormals(int i, const Vector3& a, const Vector3& b, const Vector3& c) {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  pTri[i].normal[0] = a;
  pTri[i].normal[1] = b;
  pTri[i].normal[2] = c;
}

void MallaTri::SetTriFlags(int i, unsigned flags) {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  pTri[i].flags = flags;
}

const TriMalla& MallaTri::GetTri(int i) const {
  CheckIndex(i, nTri, "(dword)iTri < (dword)nTri");
  ENG_CHECK(pTri);
  return pTri[i];
}

Vector3 MallaTri::GetVertex(int i) const {
  CheckIndex(i, nVert, "(dword)iVert < (dword)nVert");
  ENG_CHECK(pVert);
  return pVert[i];
}

const SkinEntry& MallaTri::GetSkin(int i) const {
  CheckIndex(i, nVert, "(dword)iVert < (dword)nVert");
  ENG_CHECK(pSkin);
  return pSkin[i];
}

// The normal comes from the triangle itself and not through an index, so corners that share a
// vertex can still have different normals. An untextured mesh gives (0, 0) as coordinates.
EsquinaTri MallaTri::GetCorner(int tri, int corner) const {
  CheckIndex(tri, nTri, "(dword)iTri < (dword)nTri");
  CheckIndex(corner, 3, "(dword)vert < 3");
  ENG_CHECK(pTri && pVert);
  const TriMalla& t = pTri[tri];
  CheckIndex(t.v[corner], nVert, "(dword)iVert < (dword)nVert");
  EsquinaTri c{pVert[t.v[corner]], t.normal[corner], {0, 0}};
  if (pTVert) {
    CheckIndex(t.tv[corner], nTVert, "(dword)iTVert < (dword)nTVert");
    c.tex = pTVert[t.tv[corner]];
  }
  return c;
}

EsquinaTri MallaTri::GetCornerChecked(int tri, int corner) const {
  Check(static_cast<unsigned>(tri) < static_cast<unsigned>(nTri));
  Check(static_cast<unsigned>(corner) < 3);
  Check(pTri && pVert);
  return GetCorner(tri, corner);
}

void MallaTri::AddTriangle(const EsquinaTri corners[3], CMaterial* material, unsigned flags, bool withTexture) {
  if (withTexture) {
    ENG_CHECK(pTVert || !pTri);
  } else {
    ENG_CHECK(!pTVert);
  }
  const int nv = pVert ? nVert : 0;
  const int ntv = pTVert ? nTVert : 0;
  AllocVert(nv + 3, true);
  if (withTexture) AllocTVert(ntv + 3, true);
  const int t = AddTri();
  for (int k = 0; k < 3; ++k) {
    pVert[nv + k] = corners[k].pos;
    if (withTexture) pTVert[ntv + k] = corners[k].tex;
    pTri[t].v[k] = nv + k;
    // Without texture these become 0, 1 and 2 and refer to no entry; EnsureTVerts resets them to 0
    // when it adds one.
    pTri[t].tv[k] = ntv + k;
    pTri[t].normal[k] = corners[k].normal;
  }
  pTri[t].material = material;
  pTri[t].flags = flags;
}

void MallaTri::EnsureTVerts() {
  if (!pTri || pTVert) return;
  AllocTVert(1, false);
  pTVert[0] = {0, 0};
  for (int i = 0; i < nTri; ++i) pTri[i].tv[0] = pTri[i].tv[1] = pTri[i].tv[2] = 0;
}

void MallaTri::Append(const MallaTri* orig, unsigned mask, bool select) {
  if (!orig->pVert && !orig->pTri) return;
  ENG_CHECK(orig->pVert && orig->pTri);
  if (!((pTri && pVert) || (!pTri && !pVert))) eng_assert_fail("pTri && pVert", __FILE__, __LINE__);
  // Has to come before ntv is read, so that the default vertex at 0 is counted and the source's
  // texture indices are shifted past it.
  if (pTri && !pTVert && orig->pTVert) EnsureTVerts();
  const int nv = pVert ? nVert : 0;
  const int ntv = pTVert ? nTVert : 0;
  const int nt = pTri ? nTri : 0;

  AllocVert(nv + orig->nVert, true);
  std::memcpy(pVert + nv, orig->pVert, sizeof(Vector3) * static_cast<size_t>(orig->nVert));
  if (orig->pTVert) {
    AllocTVert(ntv + orig->nTVert, true);
    std::memcpy(pTVert + ntv, orig->pTVert, sizeof(TexCoord) * static_cast<size_t>(orig->nTVert));
  } else if (pTVert) {
    AllocTVert(ntv + 1, true);
    pTVert[ntv] = {0, 0};
  }

  int it = nt;
  for (int i = 0; i < orig->nTri; ++i) {
    const TriMalla& src = orig->pTri[i];
    // With mask 0x4, flags 0x5 share a bit and flags 0x1 don't: select true keeps the first and
    // skips the second, select false does the reverse.
    if (((src.flags & mask) == 0) == select) continue;
    if (!(it <= nt + i)) eng_assert_fail("it <= nt + i", __FILE__, __LINE__);
    // This may move pTri, so dst is taken only afterwards. `it` falls behind nt + i by one for
    // each triangle skipped.
    AllocTri(it + 1, true);
    TriMalla& dst = pTri[it++];
    dst = src;
    for (int k = 0; k < 3; ++k) {
      dst.v[k] = src.v[k] + nv;
      dst.tv[k] = orig->pTVert ? src.tv[k] + ntv : ntv;
    }
  }

  if (!pSkin && !orig->pSkin) return;
  if (!((pSkin && orig->pSkin) || nv == 0))
    eng_assert_fail("(pSkin && orig->pSkin) || (nv == 0)", __FILE__, __LINE__);
  if (!(nVert == nv + orig->nVert)) eng_assert_fail("nVert == nv+orig->nVert", __FILE__, __LINE__);
  // The skin has no capacity counter, so it is rebuilt at exactly nVert entries. Bone indices are
  // copied unchanged, so both meshes must number their bones alike.
  SkinEntry* skin = static_cast<SkinEntry*>(MemAlloc(sizeof(SkinEntry) * static_cast<size_t>(nVert)));
  if (nv > 0) std::memcpy(skin, pSkin, sizeof(SkinEntry) * static_cast<size_t>(nv));
  std::memcpy(skin + nv, orig->pSkin, sizeof(SkinEntry) * static_cast<size_t>(orig->nVert));
  MemFree(pSkin);
  pSkin = skin;
}

void MallaTri::AppendMallaD3D(MallaD3D* mesh, bool wholeChain) {
  for (MallaD3D* m = mesh; m; m = wholeChain ? m->sig : nullptr) {
    const int nv = pVert ? nVert : 0;
    const int ntv = pTVert ? nTVert : 0;
    const int nt = pTri ? nTri : 0;
    ListaVert& list = m->Vert;
    // Each device vertex yields one position and one texture vertex, so one corner index serves
    // both, each with its own offset: with 10 positions and 4 texture vertices present, corner 2
    // becomes v 12 and tv 6.
    for (int i = 0; i < list.nVert(); ++i) {
      const int iv = AddVertex();
      if (!(iv == nv + i)) eng_assert_fail("iv == nv + i", __FILE__, __LINE__);
      pVert[iv] = *list.GetPosition(i);
      const int itv = AddTVert();
      if (!(itv == ntv + i)) eng_assert_fail("itv == ntv + i", __FILE__, __LINE__);
      pTVert[itv] = *list.GetTexCoord(i);
    }
    for (int i = 0; i < m->nTri; ++i) {
      const int it = AddTri();
      if (!(it == nt + i)) eng_assert_fail("it == nt + i", __FILE__, __LINE__);
      TriMalla& t = pTri[it];
      for (int k = 0; k < 3; ++k) {
        const int corner = m->pTri[i].v[k];
        t.v[k] = nv + corner;
        t.tv[k] = ntv + corner;
        t.normal[k] = *list.GetNormal(corner);
      }
      t.material = m->Material;
      t.flags = m->pTriFlags ? m->pTriFlags[i] : 0;
    }
  }
}

void MallaTri::Transform(const Matrix4& m) {
  if (!pVert && !pTri) return;
  ENG_CHECK(pVert && pTri);
  for (int i = 0; i < nVert; ++i) transform_coord(pVert[i], pVert[i], m);
  for (int i = 0; i < nTri; ++i)
    for (Vector3& n : pTri[i].normal) {
      transform_normal(n, n, m);
      n.Normalize(n);
    }
}

void MallaTri::CalcBBox(BoundingBox* box, bool replace) {
  ENG_CHECK(pVert);
  // Starting inside out lets the first vertex set both ends. With no vertices the box stays
  // inverted, and merging it below changes nothing.
  Caja.min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
  Caja.max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (int i = 0; i < nVert; ++i) {
    Caja.min.Min(Caja.min, pVert[i]);
    Caja.max.Max(Caja.max, pVert[i]);
  }
  if (!box) return;
  if (replace) {
    *box = Caja;
  } else {
    box->min.Min(box->min, Caja.min);
    box->max.Max(box->max, Caja.max);
  }
}

// Without `recalc` the result is as old as the last CalcBBox, and `box` must not be null; with it,
// a null `box` just refreshes Caja.
void MallaTri::GetBBox(BoundingBox* box, bool recalc) {
  if (recalc)
    CalcBBox(box, true);
  else
    *box = Caja;
}
