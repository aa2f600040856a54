/*
 * Draws two small tables of registered models in a pass of their own, once a frame, with an
 * optional wireframe overlay. Registering also installs a hook that drops a model from both tables
 * when its nodes go, so the tables hold plain pointers and own nothing. The pass reads the
 * overlay's key chord first, then draws either plainly or with the overlay, sharing the renderer's
 * forced material, fill mode and stencil light, which it puts back afterwards.
 */
#include "game/engine3d/fx/MeshEffect.h"

#include "game/engine3d/core/EngineKeys.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"
#include "platform/Clock.h"
#include "platform/device/Device.h"

#include <algorithm>

namespace {

struct ModelTable {
  CModelo* models[MAX_MODELOS] = {};
  int count = 0;
  int limit = 0;

  // Duplicates are not looked for: a model added twice takes two places and is drawn twice.
  bool Add(CModelo* model, const char* kind) {
    if (count >= limit) {
      CEngineLog::Error("ERROR: EFEC_MALLA: no room for another %s (%d): %s", kind, limit, model->Nombre.Str());
      return false;
    }
    models[count++] = model;
    return true;
  }
  // Closes the gaps with the order kept and removes every entry of the model, so a duplicate
  // cannot outlive its nodes.
  void Drop(const CModelo* model) {
    CModelo** end = std::remove(models, models + count, model);
    count = static_cast<int>(end - models);
  }
  // Each model is out of the render list: it is let in for its own draw.
  void Render() const {
    for (int i = 0; i < count; ++i) {
      CModelo* m = models[i];
      const unsigned char enabled = m->enabled;
      m->enabled = 1;
      m->Render();
      m->enabled = enabled;
    }
  }
};

struct MeshEffect {
  ModelTable screens{{}, 0, MAX_PANTALLAS};
  ModelTable models{{}, 0, MAX_MODELOS};
  bool overlay = false;
  bool prepared = false;
  CMaterial material;
};

MeshEffect& Effect() {
  static MeshEffect effect;
  return effect;
}

// A registered model whose nodes go can no longer be drawn.
void ModelNodesGone(const CModelo* model) {
  Effect().screens.Drop(model);
  Effect().models.Drop(model);
}

void PrepareOverlay(CMaterial& m) {
  MaterialParams& p = m.params;
  p.ambient = {0, 0, 0, 0};
  p.diffuse = {0, 0, 0, 0};
  p.selfIllum = {16, 16, 48, 0};
  p.orig = D3DBLEND_ONE;
  p.dest = D3DBLEND_ONE;
  p.dif_alpha = 1;
  p.fog = 0;
  p.zwrite = 0;
  p.zfunc = D3DCMP_LESSEQUAL;
  m.Nombre.Set("MeshEffectOverlay");
  m.UpdateD3DMaterial(1.0f);
}

} // namespace

bool efec_malla_add_screen(CModelo* model) {
  AddModelNodesGoneHook(ModelNodesGone);
  return Effect().screens.Add(model, "pantalla");
}

bool efec_malla_add_model(CModelo* model) {
  AddModelNodesGoneHook(ModelNodesGone);
  return Effect().models.Add(model, "modelo");
}

int efec_malla_count() { return Effect().screens.count + Effect().models.count; }

void efec_malla_clear() {
  Effect().screens.count = 0;
  Effect().models.count = 0;
}

bool efec_malla_overlay() { return Effect().overlay; }

int32_t efec_malla_elapsed() { return static_cast<int32_t>(TickCountMs()); }

void efec_malla_render() {
  MeshEffect& e = Effect();
  if (EngineKeyTable[kEngineKeyM] && EngineKeyTable[kEngineKeyCtrl]) {
    // Clearing the key makes one press switch the overlay once, not again in each frame that finds
    // the entry still set.
    EngineKeyTable[kEngineKeyM] = 0;
    e.overlay = !e.overlay;
  }
  if (e.screens.count + e.models.count == 0 || !_pd3dDevice) return;
  if (!e.overlay) {
    e.models.Render();
    e.screens.Render();
    return;
  }
  if (!e.prepared) {
    PrepareOverlay(e.material);
    e.prepared = true;
  }
  // Flushed before the material and fill mode change, so that geometry still waiting is not drawn
  // as wireframe. The flush after the wireframe copies keeps them from being drawn in the restored
  // state.
  RenderFlush();
  RenderForcedMaterial = &e.material;
  DWORD fill = D3DFILL_SOLID;
  _pd3dDevice->GetRenderState(D3DRS_FILLMODE, &fill);
  _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  // No shadow silhouettes from the wireframe copies.
  Luz* light = StencilGetLight();
  StencilSetLight(nullptr);
  e.models.Render();
  RenderFlush();
  StencilSetLight(light);
  RenderForcedMaterial = nullptr;
  MatLog(nullptr, -1);
  _pd3dDevice->SetRenderState(D3DRS_FILLMODE, fill);
  // The ordinary draws follow the wireframe, here with the screens before the models, the reverse
  // of the plain path.
  e.screens.Render();
  RenderFlush();
  e.models.Render();
}
