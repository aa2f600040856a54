// Shadow-volume tables of a device mesh chain: a plane per triangle and the
// edges shared between triangles, keyed by source vertices so that texture
// and normal seams do not open the volume.
#include "game/engine3d/scene/MallaD3D.h"

#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Memory.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Marks the side of an edge that has no triangle, so a real triangle number has to stay below it.
constexpr WORD kNoTri = 0xFFFF;

const char* MaterialName(const MallaD3D* m) { return m->Material ? m->Material->Nombre.Str() : ""; }

// The smaller index goes into the high half, so direction does not matter: 3 to 7 and 7 to 3 both
// give 3 * 65536 + 7 = 196615.
uint32_t EdgeKey(WORD a, WORD b) { return a < b ? (uint32_t(a) << 16) | b : (uint32_t(b) << 16) | a; }

} // namespace

// Walks the chain twice: first to number the triangles, then to fill planes and edges. Both tables
// hang on the first mesh, which must not have them yet; the others only get their offset iTriSeg.
void calcular_segmentos(MallaD3D* first, bool wholeChain) {
  ENG_CHECK(first->vert_orig);
  ENG_CHECK(!first->pSegmentos);
  ENG_CHECK(!first->pTriSeg);
  ENG_CHECK(first->pVertOrig);

  int total = 0;
  for (MallaD3D* m = first; m; m = wholeChain ? m->sig : nullptr) {
    // Meshes of 10 and 6 triangles get the offsets 0 and 10, with a total of 16.
    m->iTriSeg = total;
    total += m->nTri;
  }
  first->nTriSeg = total;
  first->pTriSeg = static_cast<TriSeg*>(MemAlloc(sizeof(TriSeg) * static_cast<size_t>(total > 0 ? total : 1)));
  std::vector<Segmento> found;
  // In a closed surface each triangle has three edges, each shared by two, which makes 1.5 per
  // triangle: 12 triangles reserve 19 places for 18 edges.
  found.reserve(static_cast<size_t>(total) * 3 / 2 + 1);
  // Where each edge was put; the search of the found edges by their pair.
  std::unordered_map<uint32_t, int> edgeAt;
  edgeAt.reserve(static_cast<size_t>(total) * 3 / 2 + 1);

  int group = 0;
  for (MallaD3D* m = first; m; m = wholeChain ? m->sig : nullptr) {
    if (!(group == m->iTriSeg)) eng_assert_fail("grupo == malla->iTriSeg", __FILE__, __LINE__);
    const int nvert = m->Vert.nVert();
    for (int i = 0; i < m->nTri; ++i) {
      if (!(i + group < total)) eng_assert_fail("i+grupo < num_tri", __FILE__, __LINE__);
      const Vector3 n = m->GetTriNormal(i);
      const WORD* v = m->pTri[i].v;
      // The plane constant makes n · p + d zero on the triangle: normal (0, 1, 0) through height 5
      // gives d = -5.
      first->pTriSeg[group + i] = {-Vector3::Dot(n, *m->Vert.GetPosition(v[0])), n};
      // A degenerate triangle keeps its plane entry, so the numbering stays in step, but adds no
      // edges.
      if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
      for (int k = 0; k < 3; ++k) {
        const WORD v1 = v[k], v2 = v[(k + 1) % 3];
        if (!(v1 < nvert && v2 < nvert)) eng_assert_fail("v1 < nvert && v2 < nvert", __FILE__, __LINE__);
        const WORD a1 = m->vert_orig[v1], a2 = m->vert_orig[v2];
        // A source triangle with a repeated corner has no edge there.
        if (a1 == a2) continue;
        // The stored index is the place the next push_back will fill, so each new key must be
        // followed by exactly one push.
        const auto [it, isNew] = edgeAt.try_emplace(EdgeKey(a1, a2), static_cast<int>(found.size()));
        if (isNew) {
          if (!(static_cast<int>(found.size()) < total * 3)) eng_assert_fail("numseg < num_tri*3", __FILE__, __LINE__);
          found.push_back({{static_cast<WORD>(group + i), kNoTri}, a1, a2});
        } else if (found[it->second].tri[1] == kNoTri) {
          // The second triangle closes the edge, which keeps the vertex order of the first. A
          // third one is only logged.
          found[it->second].tri[1] = static_cast<WORD>(group + i);
        } else {
          CEngineLog::Error("WARN: calcular_segmentos(): lado con > 2 tris [Mat: %s]", MaterialName(m));
        }
      }
    }
    group += m->nTri;
  }

  const int count = static_cast<int>(found.size());
  // The count includes the closing record, which has no triangles: 18 edges give 19.
  first->nSegmentos = count + 1;
  first->pSegmentos = static_cast<Segmento*>(MemAlloc(sizeof(Segmento) * static_cast<size_t>(count + 1)));
  if (count > 0) std::memcpy(first->pSegmentos, found.data(), sizeof(Segmento) * static_cast<size_t>(count));
  first->pSegmentos[count] = {{kNoTri, kNoTri}, 0, 0};
  CEngineLog::Debug2("INFO: Segmentos: %d [Mat: %s]", count, MaterialName(first));
}
