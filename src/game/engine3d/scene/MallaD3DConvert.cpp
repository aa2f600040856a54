// Conversion of an editable triangle mesh into a chain of device meshes: one
// mesh per material group of at most kMaxTrisPerMesh triangles, two-sided
// triangles doubled, corners welded exactly.
#include "game/engine3d/scene/MallaD3D.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A corner as the weld compares it: 32 bytes of position, normal and
// texture coordinates, then the source vertex and its first bone.
struct Corner {
  float pos[3];
  float normal[3];
  float tex[2];
  WORD vorig;
  BYTE bone;
  BYTE zero;
};
static_assert(sizeof(Corner) == 36);
constexpr size_t kWeldBytes = 32;

// A work triangle: a source triangle, or (low bit set) its back copy.
using WorkTri = int;
inline int SourceOf(WorkTri w) { return w >> 1; }
inline bool IsBack(WorkTri w) { return (w & 1) != 0; }

struct Group {
  CMaterial* material;
  int firstOfMaterial; // creation index of the material's first group
  int creation;
  std::vector<int> tris; // work triangles, in work order
};

// Source vertex indices and triangle numbers are 16-bit in the shadow data.
constexpr int kMaxShadowVerts = 0x10000;
constexpr int kMaxShadowTris = 0xFFFF;

Corner MakeCorner(const MallaTri* source, int tri, int k) {
  const EsquinaTri e = source->GetCorner(tri, k);
  const int v = source->pTri[tri].v[k];
  Corner c{{e.pos.x, e.pos.y, e.pos.z}, {e.normal.x, e.normal.y, e.normal.z}, {e.tex.u, e.tex.v},
           static_cast<WORD>(v), static_cast<BYTE>(source->pSkin ? source->pSkin[v].bone[0] : 0), 0};
  return c;
}

// The three corners of a work triangle: a back copy takes the corners in the
// order 0, 2, 1 with their normals negated.
void AppendCorners(const MallaTri* source, WorkTri w, std::vector<Corner>& out) {
  const int tri = SourceOf(w);
  if (!IsBack(w)) {
    for (int k = 0; k < 3; ++k) out.push_back(MakeCorner(source, tri, k));
    return;
  }
  for (int k : {0, 2, 1}) {
    Corner c = MakeCorner(source, tri, k);
    for (float& f : c.normal) f = -f;
    out.push_back(c);
  }
}

bool DoubledFor(const CMaterial* m, unsigned meshFlags) {
  return m && m->params.twoSided && !(m->params.atrib & MAT_EXTRA_SHADOW) && !(meshFlags & MD3D_NO_TWOSIDED);
}

const char* TextureName(const CMaterial* m) { return m ? m->obt_Nombre_mapa(MAPA_TEXTURA) : nullptr; }

// Groups before others: no texture name first, then names byte-wise, then
// materials in order of first use, then creation.
bool GroupBefore(const Group* a, const Group* b) {
  const char* na = TextureName(a->material);
  const char* nb = TextureName(b->material);
  if (!na != !nb) return !na;
  if (na && nb) {
    const int order = std::strcmp(na, nb);
    if (order != 0) return order < 0;
  }
  if (a->firstOfMaterial != b->firstOfMaterial) return a->firstOfMaterial < b->firstOfMaterial;
  return a->creation < b->creation;
}

// The weld's sort key: the first bone, then the 32 bytes as four big-endian
// words (so that comparing words compares the bytes in order). `place` is the
// first corner with the key.
struct WeldKey {
  uint64_t w[4];
  uint32_t place;
  uint8_t bone;
};

bool SameCorner(const WeldKey& a, const WeldKey& b) {
  return a.bone == b.bone && a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
}

uint64_t KeyHash(const WeldKey& k) {
  uint64_t h = k.bone * 0x9E3779B97F4A7C15ull;
  for (uint64_t w : k.w) h = (h ^ w) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 29);
}

// The scratch of one weld, kept between groups.
struct WeldScratch {
  std::vector<WeldKey> unique;
  std::vector<int> uniqueOf;  // per corner
  std::vector<int> slots;     // open addressing over `unique`, -1 empty
  std::vector<int> order;     // unique keys in sorted order
  std::vector<WORD> rank;     // per unique key, its place in that order
};

// Welds one group's corners exactly: `corners` keeps one of each distinct
// corner (the first in work order), sorted by bone and bytes, and `index`
// maps every corner to it. Equal corners are found by hashing, so only the
// distinct ones are sorted.
void Weld(std::vector<Corner>& corners, std::vector<WORD>& index, WeldScratch& s) {
  const int n = static_cast<int>(corners.size());
  size_t capacity = 16;
  while (capacity < static_cast<size_t>(n) * 2) capacity *= 2;
  s.slots.assign(capacity, -1);
  s.unique.clear();
  s.uniqueOf.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    WeldKey k;
    std::memcpy(k.w, &corners[i], kWeldBytes);
    for (uint64_t& w : k.w) w = __builtin_bswap64(w);
    k.place = static_cast<uint32_t>(i);
    k.bone = corners[i].bone;
    size_t slot = KeyHash(k) & (capacity - 1);
    while (s.slots[slot] >= 0 && !SameCorner(s.unique[s.slots[slot]], k)) slot = (slot + 1) & (capacity - 1);
    if (s.slots[slot] < 0) {
      s.slots[slot] = static_cast<int>(s.unique.size());
      s.unique.push_back(k);
    }
    s.uniqueOf[i] = s.slots[slot];
  }
  const int count = static_cast<int>(s.unique.size());
  s.order.resize(static_cast<size_t>(count));
  for (int u = 0; u < count; ++u) s.order[u] = u;
  std::sort(s.order.begin(), s.order.end(), [&s](int a, int b) {
    const WeldKey& ka = s.unique[a];
    const WeldKey& kb = s.unique[b];
    if (ka.bone != kb.bone) return ka.bone < kb.bone;
    for (int i = 0; i < 4; ++i)
      if (ka.w[i] != kb.w[i]) return ka.w[i] < kb.w[i];
    return false;
  });
  s.rank.resize(static_cast<size_t>(count));
  std::vector<Corner> kept(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) {
    s.rank[s.order[r]] = static_cast<WORD>(r);
    kept[r] = corners[s.unique[s.order[r]].place];
  }
  index.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) index[i] = s.rank[s.uniqueOf[i]];
  corners.swap(kept);
}

void FillVertices(MallaD3D* mesh, const std::vector<Corner>& corners, bool keepOrig) {
  const int n = static_cast<int>(corners.size());
  mesh->Vert.Alloc(n, false);
  if (keepOrig) mesh->vert_orig = static_cast<WORD*>(MemAlloc(sizeof(WORD) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) {
    const Corner& c = corners[i];
    const Vector3 pos{c.pos[0], c.pos[1], c.pos[2]};
    const Vector3 normal{c.normal[0], c.normal[1], c.normal[2]};
    const TexCoord tex{c.tex[0], c.tex[1]};
    switch (mesh->Vert.obt_frmt()) {
    case VERT_TEX1: mesh->Vert.SetVertTEX1(i, {pos, normal, tex}); break;
    case VERT_TEX2: mesh->Vert.SetVertTEX2(i, {pos, normal, tex, {0, 0}}); break;
    default: mesh->Vert.SetVertTEX1_B1(i, {pos, (Random15() & 1) ? 1.0f : 0.0f, normal, tex}); break;
    }
    if (keepOrig) mesh->vert_orig[i] = c.vorig;
  }
}

} // namespace

void MallaD3D::FromMallaTri(MallaTri* source, unsigned meshFlags, Nodo3D* node) {
  if (!(Vert.nVert() == 0 && !pTri)) eng_assert_fail("Vert.nVert() == 0 && !pTri", __FILE__, __LINE__);
  if (!source) eng_assert_fail("MallaTri", __FILE__, __LINE__);
  if (source->obtClase() != CLASE_OBJ3D_MALLATRI) eng_assert_fail("devNULL", __FILE__, __LINE__);
  if (node && node->HasFlag(NODO_HIDDEN | NODO_NO_CASTSHADOWS | NODO_NO_RENDER)) meshFlags &= ~MD3D_SHADOW;
  bPesos1 = (meshFlags & MD3D_PESOS1) != 0;
  bPesos2 = (meshFlags & MD3D_PESOS2) != 0;
  const bool built = source->nTri > 0 && source->nVert > 0 && source->pTri && source->pVert;

  if (built) {
    // Indices of the shadow data and of vert_orig are 16-bit.
    int chainTris = 0;
    for (int i = 0; i < source->nTri; ++i) chainTris += DoubledFor(source->pTri[i].material, meshFlags) ? 2 : 1;
    if ((meshFlags & (MD3D_VERT_ORIG | MD3D_SHADOW)) &&
        (source->nVert > kMaxShadowVerts || ((meshFlags & MD3D_SHADOW) && chainTris >= kMaxShadowTris))) {
      CEngineLog::Warning("WARN: Mesh too large for source vertex indices and shadow volumes: %s (%d vertices, %d triangles)",
                          node ? node->Name() : "", source->nVert, chainTris);
      meshFlags &= ~(MD3D_VERT_ORIG | MD3D_SHADOW);
    }

    // Work triangles, each doubled one followed by its back copy.
    std::vector<WorkTri> work;
    work.reserve(static_cast<size_t>(chainTris));
    int doubled = 0;
    for (int i = 0; i < source->nTri; ++i) {
      work.push_back(i << 1);
      if (!DoubledFor(source->pTri[i].material, meshFlags)) continue;
      work.push_back((i << 1) | 1);
      ++doubled;
    }
    Check(static_cast<int>(work.size()) == source->nTri + doubled);

    // Groups: the previous triangle's group, else the material's open group
    // (only the newest group of a material can have room), else a new one.
    std::vector<Group> groups;
    std::unordered_map<CMaterial*, int> openGroup, firstGroup;
    int previous = -1;
    for (int i = 0; i < static_cast<int>(work.size()); ++i) {
      CMaterial* m = source->pTri[SourceOf(work[i])].material;
      int g = -1;
      if (previous >= 0 && groups[previous].material == m && groups[previous].tris.size() < kMaxTrisPerMesh) {
        g = previous;
      } else if (auto it = openGroup.find(m); it != openGroup.end() && groups[it->second].tris.size() < kMaxTrisPerMesh) {
        g = it->second;
      } else {
        g = static_cast<int>(groups.size());
        const auto first = firstGroup.emplace(m, g).first->second;
        groups.push_back({m, first, g, {}});
        groups.back().tris.reserve(kMaxTrisPerMesh);
        openGroup[m] = g;
      }
      groups[g].tris.push_back(i);
      previous = g;
    }
    std::vector<Group*> sorted;
    for (Group& g : groups) sorted.push_back(&g);
    std::stable_sort(sorted.begin(), sorted.end(), GroupBefore);

    const bool keepOrig = (meshFlags & MD3D_VERT_ORIG) != 0;
    std::vector<Corner> corners;
    std::vector<WORD> index;
    WeldScratch scratch;
    MallaD3D* mesh = nullptr;
    for (Group* g : sorted) {
      if (!mesh) {
        mesh = this;
      } else {
        MallaD3D* next = new MallaD3D;
        next->bPesos1 = mesh->bPesos1;
        next->bPesos2 = mesh->bPesos2;
        mesh->sig = next;
        mesh = next;
      }
      mesh->Material = g->material;
      const int count = static_cast<int>(g->tris.size());
      mesh->AllocTri(count);
      corners.clear();
      for (int t : g->tris) AppendCorners(source, work[t], corners);
      Weld(corners, index, scratch);
      int format = VERT_TEX1;
      if (g->material && g->material->params.reflection) {
        format = gRenderSettings.useHWEnvMap ? VERT_TEX1 : VERT_TEX2;
        bPesos1 = bPesos2 = 0;
      } else if (bPesos1 || bPesos2) {
        format = VERT_TEX1_B1;
      }
      mesh->Vert.SetFormat(format);
      ENG_CHECK(!mesh->vert_orig);
      FillVertices(mesh, corners, keepOrig);
      ENG_CHECK(!mesh->pTriFlags);
      if (meshFlags & MD3D_TRI_FLAGS)
        mesh->pTriFlags = static_cast<unsigned*>(MemAlloc(sizeof(unsigned) * static_cast<size_t>(count)));
      for (int k = 0; k < count; ++k) {
        mesh->SetTri(k, index[3 * k], index[3 * k + 1], index[3 * k + 2]);
        if (mesh->pTriFlags) mesh->pTriFlags[k] = source->pTri[SourceOf(work[g->tris[k]])].flags;
      }
    }

    if (meshFlags & MD3D_SHADOW) {
      nVertOrig = source->nVert;
      pVertOrig = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * static_cast<size_t>(nVertOrig)));
      std::memcpy(pVertOrig, source->pVert, sizeof(Vector3) * static_cast<size_t>(nVertOrig));
      calcular_segmentos(this, true);
    }
    if (source->pSkin) {
      if (pSkin) eng_assert_fail("pSkin == NULL", __FILE__, __LINE__);
      nSkin = source->nVert;
      pSkin = static_cast<SkinEntry*>(MemAlloc(sizeof(SkinEntry) * static_cast<size_t>(nSkin)));
      std::memcpy(pSkin, source->pSkin, sizeof(SkinEntry) * static_cast<size_t>(nSkin));
      bSkinRef = 0;
      for (MallaD3D* m = sig; m; m = m->sig) {
        if (m->pSkin) eng_assert_fail("malla->pSkin == NULL", __FILE__, __LINE__);
        m->pSkin = pSkin;
        m->nSkin = nSkin;
        m->bSkinRef = 1;
      }
    }
  }

  if (node) {
    node->DeleteObj3D(); // the source
    node->SetObj3D(this);
    SetNode(node);
  }
  if (built) CalcBoxes();
}
