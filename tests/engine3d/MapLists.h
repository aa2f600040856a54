#pragma once

// Map lists made straight from a scene, as the lightmap compiler would hand
// them over without lighting: one list without lightmap per mesh node and
// material, in the node's sector, its corners white.

#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"

#include <map>

inline void MapListsOfScene(CBspMap& map, CEscena* scene) {
  scene->TransformAllNodes();
  for (Nodo3D* n = scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_MALLATRI); n;
       n = scene->NextNodeOfClass(n, CLASE_OBJ3D_MALLATRI)) {
    MallaTri mesh(*static_cast<const MallaTri*>(n->obj3D));
    mesh.Transform(n->world);
    std::map<CMaterial*, CTriLMap*> byMaterial;
    for (int t = 0; t < mesh.nTri; ++t) {
      CMaterial* m = mesh.GetTri(t).material;
      CTriLMap*& list = byMaterial[m];
      if (!list) {
        list = new CTriLMap;
        list->Mat = m;
        list->zona = lmap_buscar_zona_nodo(n);
        list->flags = TRILMAP_NO_USAR_LMAP;
        list->nodo = n;
        list->nodeName = n->Name();
        map.lists.push_back(list);
      }
      MapTriangle tri{};
      for (int k = 0; k < 3; ++k) {
        tri.c[k] = mesh.GetCorner(t, k);
        tri.colour[k] = 0xFFFFFFFF;
      }
      list->tris.push_back(tri);
    }
  }
}
