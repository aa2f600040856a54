// The first step of a compilation: the map scene's triangle meshes become a
// chain of triangle records in world space, node by node, two-sided
// surfaces twice; each gathered node gives up its mesh and is hidden.
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"

#include <utility>

namespace {

bool Gathered(const Nodo3D* n, bool onlySelected) {
  const unsigned f = n->flags;
  if (f & NODO_RT_LIGHTING) return false;
  if ((f & NODO_NO_RENDER) && !(f & NODO_AREA_LIGHT)) return false;
  return !onlySelected || (f & NODO_SELECTED);
}

void GatherNode(LightmapJob& job, Nodo3D* node) {
  MallaTri copy(*static_cast<MallaTri*>(node->obj3D));
  copy.Transform(node->world);
  const int sector = lmap_buscar_zona_nodo(node);
  for (int pass = 0; pass < 2; ++pass) {
    for (int t = 0; t < copy.nTri; ++t) {
      const TriMalla& source = copy.GetTri(t);
      CMaterial* material = source.material;
      if (pass == 1 && !(material && material->params.twoSided)) continue;
      LmTri tri{};
      for (int k = 0; k < 3; ++k) {
        const EsquinaTri c = copy.GetCorner(t, k);
        tri.v[k] = c.pos;
        tri.n[k] = c.normal;
        tri.uv[k] = c.tex;
        tri.vi[k] = source.v[k];
      }
      if (pass == 1) {
        std::swap(tri.v[1], tri.v[2]);
        std::swap(tri.n[1], tri.n[2]);
        std::swap(tri.uv[1], tri.uv[2]);
        std::swap(tri.vi[1], tri.vi[2]);
        for (Vector3& n : tri.n) n.Negate(n);
      }
      if (Vector3::Equal(tri.v[0], tri.v[1]) || Vector3::Equal(tri.v[1], tri.v[2]) ||
          Vector3::Equal(tri.v[0], tri.v[2])) {
        CEngineLog::Error("Invalid triangle #%d in object: %s", t, NodeLogName(node));
        continue;
      }
      if (!calc_plano(tri.plano, tri.v[0], tri.v[1], tri.v[2])) {
        CEngineLog::Error("Invalid face normal #%d in object: %s", t, NodeLogName(node));
        continue;
      }
      tri.eje = dominant_axis(tri.plano);
      tri.Mat = material;
      tri.nodo = node;
      tri.zona = sector;
      tri.flags = (node->flags & NODO_NO_LIGHTMAP) ? TRILMAP_NO_USAR_LMAP : 0;
      // Corners keep the surface's opacity until they are lit.
      const unsigned alpha = material ? material->params.diffuse.a : 255u;
      for (D3DCOLOR& c : tri.colour) c = alpha << 24 | 0xFFFFFFu;
      // The map's lists are lit by their lightmaps and vertex colours.
      if (material) material->params.lighting = 0;
      job.chain.push_back(std::move(tri));
    }
  }
}

} // namespace

void lightmap_gather(LightmapJob& job) {
  job.chain.clear();
  for (Nodo3D* node = job.scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_MALLATRI); node;
       node = job.scene->NextNodeOfClass(node, CLASE_OBJ3D_MALLATRI)) {
    if (!Gathered(node, job.onlySelected)) continue;
    GatherNode(job, node);
    node->DeleteObj3D();
    node->flags |= NODO_HIDDEN;
  }
}
