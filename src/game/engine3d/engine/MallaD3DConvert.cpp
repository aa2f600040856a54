// Conversion of an editable triangle mesh into a chain of device meshes: one
// mesh per material group of at most kMaxTrisPerMesh triangles, two-sided
// triangles doubled, corners welded exactly.
#include "game/engine3d/engine/MallaD3D.h"

#include "game/engine3d/engine/MallaTri.h"
#include "game/engine3d/engine/Material.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/engine/RenderSettings.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A corner as the weld compares it: 32 bytes of position, normal and
// texture coordinates, then the source vertex and its first bone.
struct Corner {
  // These three arrays fill the first 32 bytes without gaps (12 + 12 + 8), which is the span Weld
  // compares. The comparison is on bytes, so 0.0 and -0.0 count as different.
  float pos[3];
  float normal[3];
  float tex[2];
  // Not compared by the weld: corners from different source vertices merge when bytes and bone
  // agree, and the kept one supplies this index.
  WORD vorig;
  BYTE bone;
  BYTE zero;
};
// 32 compared bytes plus 2 + 1 + 1; padding or a reordered field would make the byte comparison
// read the wrong data.
static_assert(sizeof(Corner) == 36);
constexpr size_t kWeldBytes = 32;

// A triangle as the device meshes will draw it. The flags come from the source triangle, and a
// back copy carries the same ones as its front.
struct WorkTri {
  Corner c[3];
  unsigned flags;
};

struct Group {
  CMaterial* material;
  int firstOfMaterial; // creation index of the material's first group
  int creation;
  std::vector<int> tris; // work triangles, in work order
};

// Source vertex indices and triangle numbers are 16-bit in the shadow data.
constexpr int kMaxShadowVerts = 0x10000;
// The test against this limit is >=, so a chain of 65534 triangles is the largest that keeps its
// shadow data.
constexpr int kMaxShadowTris = 0xFFFF;

// Flattens one source corner into the weld's layout. Without skin data the bone is 0, so the bone
// then never keeps two corners apart.
Corner MakeCorner(const MallaTri* source, int tri, int k) {
  const EsquinaTri e = source->GetCorner(tri, k);
  const int v = source->GetTri(tri).v[k];
  Corner c{{e.pos.x, e.pos.y, e.pos.z}, {e.normal.x, e.normal.y, e.normal.z}, {e.tex.u, e.tex.v},
           static_cast<WORD>(v), static_cast<BYTE>(source->pSkin ? source->pSkin[v].bone[0] : 0), 0};
  return c;
}

// Asked once to count the chain's triangles and again while building them, so the answer must
// depend on the material and flags alone. A triangle without a material stays single.
bool DoubledFor(const CMaterial* m, unsigned meshFlags) {
  return m && m->params.twoSided && !(m->params.atrib & MAT_EXTRA_SHADOW) && !(meshFlags & MD3D_NO_TWOSIDED);
}

const char* TextureName(const CMaterial* m) { return m ? m->obt_Nombre_mapa(MAPA_TEXTURA) : nullptr; }

// Groups before others: no texture name first, then names byte-wise, then
// materials in order of first use, then creation.
bool GroupBefore(const Group* a, const Group* b) {
  // For example, with equal texture names and groups created as A (0), B (1), A again (2), the
  // second A group has firstOfMaterial 0 and sorts before B: a material's groups stay together.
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

// Welds one group's corners: `corners` keeps one of each distinct corner
// (the first in work order) and `index` maps every corner to it.
void Weld(std::vector<Corner>& corners, std::vector<WORD>& index) {
  // Sorting an index list puts equal corners side by side, so one pass can number them. With
  // corners P, Q, P and P below Q, the order is 0, 2, 1, the kept list is P, Q and index becomes
  // 0, 1, 0.
  const int n = static_cast<int>(corners.size());
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  auto before = [&corners](int a, int b) {
    const Corner& ca = corners[a];
    const Corner& cb = corners[b];
    if (ca.bone != cb.bone) return ca.bone < cb.bone;
    const int bytes = std::memcmp(&ca, &cb, kWeldBytes);
    // The tie on position in work order makes the earliest of equal corners the one that is kept,
    // and makes the sort's result fully determined.
    return bytes != 0 ? bytes < 0 : a < b;
  };
  std::sort(order.begin(), order.end(), before);
  std::vector<Corner> kept;
  kept.reserve(corners.size());
  index.assign(static_cast<size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    const Corner& c = corners[order[k]];
    // Comparing with the last kept corner is enough because equal ones are adjacent. The bone
    // needs its own test since it lies outside the compared bytes.
    if (kept.empty() || kept.back().bone != c.bone || std::memcmp(&kept.back(), &c, kWeldBytes) != 0) kept.push_back(c);
    // The index is 16-bit, so a group can hold at most 65536 distinct corners.
    index[order[k]] = static_cast<WORD>(kept.size() - 1);
  }
  corners.swap(kept);
}

// Writes the welded corners in the mesh's current vertex format, so SetFormat must have run
// before. With keepOrig, vert_orig gets one source vertex index per device vertex.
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

// Builds the whole chain with this mesh as its head: expand to work triangles, group by material,
// sort, weld and fill each group, then copy shadow and skin data. With a node, the source is
// deleted from it at the end and this mesh takes its place, so the caller must not use the source
// afterwards.
void MallaD3D::FromMallaTri(MallaTri* source, unsigned meshFlags, Nodo3D* node) {
  if (!(Vert.nVert() == 0 && !pTri)) eng_assert_fail("Vert.nVert() == 0 && !pTri", __FILE__, __LINE__);
  if (!source) eng_assert_fail("MallaTri", __FILE__, __LINE__);
  if (source->obtClase() != CLASE_OBJ3D_MALLATRI) eng_assert_fail("devNULL", __FILE__, __LINE__);
  if (node && node->HasFlag(NODO_HIDDEN | NODO_NO_CASTSHADOWS | NODO_NO_RENDER)) meshFlags &= ~MD3D_SHADOW;
  bPesos1 = (meshFlags & MD3D_PESOS1) != 0;
  bPesos2 = (meshFlags & MD3D_PESOS2) != 0;
  // An empty source still replaces the node's object below, but leaves this mesh without vertices
  // and skips its boxes.
  const bool built = source->nTri > 0 && source->nVert > 0 && source->pTri && source->pVert;

  if (built) {
    // Indices of the shadow data and of vert_orig are 16-bit.
    int chainTris = 0;
    // Counts the triangles after doubling: 100 triangles of which 10 are two-sided give 110.
    for (int i = 0; i < source->nTri; ++i) chainTris += DoubledFor(source->pTri[i].material, meshFlags) ? 2 : 1;
    // Too many vertices rules out both kinds of data; too many triangles matters only when shadows
    // are asked for. The mesh itself is still built, without them.
    if ((meshFlags & (MD3D_VERT_ORIG | MD3D_SHADOW)) &&
        (source->nVert > kMaxShadowVerts || ((meshFlags & MD3D_SHADOW) && chainTris >= kMaxShadowTris))) {
      CEngineLog::Warning("WARN: Mesh too large for source vertex indices and shadow volumes: %s (%d vertices, %d triangles)",
                          node ? node->Name() : "", source->nVert, chainTris);
      meshFlags &= ~(MD3D_VERT_ORIG | MD3D_SHADOW);
    }

    // Work triangles, each doubled one followed by its back copy.
    std::vector<WorkTri> work;
    // Parallel to `work`: both vectors get an entry together, back copies included.
    std::vector<CMaterial*> workMaterial;
    work.reserve(static_cast<size_t>(chainTris));
    workMaterial.reserve(static_cast<size_t>(chainTris));
    int doubled = 0;
    for (int i = 0; i < source->nTri; ++i) {
      const TriMalla& t = source->pTri[i];
      WorkTri w{{MakeCorner(source, i, 0), MakeCorner(source, i, 1), MakeCorner(source, i, 2)}, t.flags};
      work.push_back(w);
      workMaterial.push_back(t.material);
      if (!DoubledFor(t.material, meshFlags)) continue;
      // Swapping the last two corners reverses the winding, so the copy faces the other way.
      WorkTri back{{w.c[0], w.c[2], w.c[1]}, t.flags};
      // The normals are turned as well, so that the back is lit from its own side; the differing
      // bytes also keep it from welding to its front.
      for (Corner& c : back.c)
        for (float& f : c.normal) f = -f;
      work.push_back(back);
      workMaterial.push_back(t.material);
      ++doubled;
    }
    Check(static_cast<int>(work.size()) == source->nTri + doubled);

    // Groups: the previous triangle's group, else the material's open group
    // (only the newest group of a material can have room), else a new one.
    std::vector<Group> groups;
    // openGroup holds the newest group of each material, firstGroup its first. If the cap were 3,
    // the materials A A B A A would give group 0 with triangles 0, 1, 3, group 1 with 2, and group
    // 2 with 4.
    std::unordered_map<CMaterial*, int> openGroup, firstGroup;
    int previous = -1;
    for (int i = 0; i < static_cast<int>(work.size()); ++i) {
      CMaterial* m = workMaterial[i];
      int g = -1;
      if (previous >= 0 && groups[previous].material == m && groups[previous].tris.size() < kMaxTrisPerMesh) {
        g = previous;
      } else if (auto it = openGroup.find(m); it != openGroup.end() && groups[it->second].tris.size() < kMaxTrisPerMesh) {
        g = it->second;
      } else {
        g = static_cast<int>(groups.size());
        // emplace leaves an existing entry alone, so later groups of a material get the index of
        // its first one.
        const auto first = firstGroup.emplace(m, g).first->second;
        groups.push_back({m, first, g, {}});
        groups.back().tris.reserve(kMaxTrisPerMesh);
        openGroup[m] = g;
      }
      groups[g].tris.push_back(i);
      previous = g;
    }
    // Pointers are taken only once `groups` is complete, since growing the vector would move its
    // elements.
    std::vector<Group*> sorted;
    for (Group& g : groups) sorted.push_back(&g);
    std::stable_sort(sorted.begin(), sorted.end(), GroupBefore);

    const bool keepOrig = (meshFlags & MD3D_VERT_ORIG) != 0;
    std::vector<Corner> corners;
    std::vector<WORD> index;
    MallaD3D* mesh = nullptr;
    // The first group goes into this mesh and each later one into a new mesh linked through sig,
    // so the chain follows the sorted order.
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
      // Corner j of the group's k-th triangle lands at 3 * k + j, the position the index lookup
      // below relies on.
      for (int t : g->tris) corners.insert(corners.end(), work[t].c, work[t].c + 3);
      Weld(corners, index);
      int format = VERT_TEX1;
      // Reflection is tested before weights and decides the format alone. Without the hardware
      // environment map the vertices get a second set of texture coordinates, which FillVertices
      // sets to zero.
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
        // Triangle 2 of the group, for example, takes entries 6, 7 and 8 of the weld's index.
        mesh->SetTri(k, index[3 * k], index[3 * k + 1], index[3 * k + 2]);
        if (mesh->pTriFlags) mesh->pTriFlags[k] = work[g->tris[k]].flags;
      }
    }

    // The shadow data keeps its own copy of the unwelded source positions, because the source may
    // be deleted below. The segments are computed only now, when the whole chain is filled.
    if (meshFlags & MD3D_SHADOW) {
      nVertOrig = source->nVert;
      pVertOrig = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * static_cast<size_t>(nVertOrig)));
      std::memcpy(pVertOrig, source->pVert, sizeof(Vector3) * static_cast<size_t>(nVertOrig));
      calcular_segmentos(this, true);
    }
    // One copy of the skin, with an entry per source vertex, serves the whole chain. The head owns
    // it; bSkinRef marks the pointers in the other meshes as borrowed.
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

  // Must stay after the copying above, which still reads the source.
  if (node) {
    node->DeleteObj3D(); // the source
    node->SetObj3D(this);
    SetNode(node);
  }
  if (built) CalcBoxes();
}
