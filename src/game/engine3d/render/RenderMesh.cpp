#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderAnimated.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"

#include <algorithm>

HRESULT RenderMesh(MallaD3D* mesh, NodoR* nodoR) {
  if (!mesh) eng_assert_fail("malla", __FILE__, __LINE__);
  // A model outside the view whose shadow may still be seen: its meshes
  // only give their silhouettes (animated ones once they are posed).
  if (nodoR && nodoR->modelo && nodoR->modelo->visibility == MODEL_SHADOW_ONLY) {
    CheckText(StencilPass == 1 || StencilPass == 11, "StencilPass == 1 || StencilPass == 11");
    RenderApplyWorld();
    if (HRESULT animated; !render_animated_mesh(mesh, nodoR, &animated)) StencilAddMesh(mesh, nodoR);
    return 0;
  }
  if (!_pd3dDevice) return E_FAIL;
  if (mesh->nTri == 0) return 0;
  CMaterial* material = mesh->Material;
  bool coordsInMemory = false;
  if (material && material->params.reflection && !gRenderSettings.useHWEnvMap) {
    if (CMapaMat* map = material->obt_mapa(MAPA_ENTORNO)) {
      Matrix4 world;
      RenderGetWorld(&world);
      mesh->Vert.GenTexCoords(world, RenderGetView(), map, 1);
      coordsInMemory = true;
    }
  }
  // A mesh without a material shows in the renderer's default white one.
  MatLog(material ? material : RenderDefaultMaterial(kMaterialWhite), 0);
  RenderApplyWorld();
  if (material && (material->params.atrib & MAT_EXTRA_SHADOW)) { // casts shadows only
    StencilAddMesh(mesh, nodoR);
    return 0;
  }
  if (HRESULT animated; render_animated_mesh(mesh, nodoR, &animated)) return animated;
  const unsigned limit = static_cast<unsigned>(gvR_VBIBTriLimit.value);
  const int triangles = static_cast<int>(std::min(static_cast<unsigned>(mesh->nTri), limit));
  // Coordinates made here, or buffers turned off, are drawn from memory.
  HRESULT result;
  if (mesh->pVertVB && mesh->pVertIB && gRenderSettings.useVB && !coordsInMemory)
    result = RenderIndexedVB(mesh->pVertVB, mesh->pVertIB, mesh->Vert, triangles);
  else
    result = RenderIndexedUP(mesh->Vert, mesh->pTri->v, triangles, false);
  StencilAddMesh(mesh, nodoR);
  gRenderCounters.triangles += mesh->nTri;
  gRenderCounters.vertices += mesh->numVert();
  return result;
}
