// Until meshes are sorted into queues, a queued chain is drawn at once with
// the world matrix of its node.
#include "game/engine3d/engine/RenderQueues.h"

#include "game/engine3d/engine/MallaD3D.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/RenderBuffers.h"

HRESULT queue_mesh_chain(MallaD3D* mesh, NodoR* nodoR) {
  if (!_pd3dDevice) return E_FAIL;
  for (MallaD3D* m = mesh; m; m = m->sig) RenderMesh(m, nodoR);
  return 0;
}
