// Drawing one model instance in a render pass: the pass filter, the cheap
// sector test, the LOD choice, the visibility code, the light choice, the
// node transforms and the drawing of the nodes, and the debug lines.
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/fx/ModelFX.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

GVarInt gvR_ShowModelPos("R_ShowModelPos", 0, 0, "Show model position (0/1/2)");
GVarInt gvR_ShowModelLights("R_ShowModelLights", 0, 0, "Show model lights (0/1/2)");
// Any nonzero value prints the sector of a model that is drawn; only 2 also prints it for models
// turned away by the sector or visibility test.
GVarInt gvR_ShowModelSector("R_ShowModelSector", 0, 0, "Show model sector (0/1/2)");
GVarInt gvR_ModelPortalVis("R_ModelPortalVis", 0, 1, "Use portals for model visibility test (0/1)");
// With 1 the sector test runs in Render, before the LOD choice and the context set-up; with 2 it
// runs in TestVisibility, after both.
GVarInt gvR_ModelFastIsVis("R_ModelFastIsVis", 0, 1, "Use FastIsVisible for model visibility pre-test (0/1/2)");
GVarInt gvR_SkipUpdateVis("R_SkipUpdateVis", 0, 0, "Skip model visibility test (0/1)");
// A value of -1 turns the light choice off: Render then neither flushes, resets the stencil light
// nor fills g_lights.
GVarInt gvR_LightLimit("R_LightLimit", 0, 4, "Max. enabled lights per model (0..6)");
GVarInt gvR_UseMLOD("R_UseMLOD", 0, 1, "Use model LODs");
// Set bits suppress drawing: bit 0 hides the full model, bit n hides LOD n. The value 5 (binary
// 101) hides the full model and LOD 2.
GVarInt gvR_DrawMLODMask("R_DrawMLODMask", 0, 0, "Draw model LOD Mask");
GVarInt gvR_DrawMLODPart("R_DrawMLODPart", 0, 1, "Draw model LOD particles (0/1)");
GVarInt gvR_DrawMLODMin("R_DrawMLODMin", 0, 0, "Set most detailed LOD to draw (1..n)");
GVarFloat gvR_DistMLOD1("R_DistMLOD1", 0, 1.0f, "Model LOD 1 distance coef.");
GVarFloat gvR_DistMStencil("R_DistMStencil", 0, 2500.0f, "Model Stencil distance when not visible");
GVarInt gvR_ShowModelBox("R_ShowModelBox", 0, 0, "Show model bounding box (0/1/2/3)\n");

namespace {

constexpr int kProfileVisibility = 30;

// The frame's one render context: models are drawn one after the other.
RenderCtx g_ctx;

// Left squared to spare the root, so callers compare it with a squared range.
float DistanceSq(const Vector3& a, const Vector3& b) {
  Vector3 d;
  d.Sub(a, b);
  return d.LengthSq();
}

// The sphere encloses the placed box, not the model's exact shape: a placed box of 6 x 8 x 0 has a
// diagonal of 10, hence a radius of 5 about its middle.
void Sphere(const BoundingBox& box, const Matrix4& m, Vector3& centre, float& radius) {
  BoundingBox placed;
  transform_bbox(placed, box, m);
  centre.Set((placed.min.x + placed.max.x) * 0.5f, (placed.min.y + placed.max.y) * 0.5f,
             (placed.min.z + placed.max.z) * 0.5f);
  Vector3 diagonal;
  diagonal.Sub(placed.max, placed.min);
  radius = diagonal.Length() * 0.5f;
}

void DebugBox(const BoundingBox& b, const Matrix4& m, D3DCOLOR colour) {
  Vector3 c[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the corner number pick max over min for x, y and z, so corner 5 is (max
    // x, min y, max z).
    const Vector3 p{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    transform_coord(c[i], p, m);
  }
  // Corners whose numbers differ in one bit share an edge. Starting only from the corner with that
  // bit clear draws each of the 12 edges once: corner 0 goes to 1, 2 and 4, corner 7 starts none.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) DebugLine3D(c[i], c[i | bit], colour);
}

void DebugCross(const Vector3& p, float size, D3DCOLOR colour) {
  const float h = size * 0.5f;
  DebugLine3D({p.x - h, p.y, p.z}, {p.x + h, p.y, p.z}, colour);
  DebugLine3D({p.x, p.y - h, p.z}, {p.x, p.y + h, p.z}, colour);
  DebugLine3D({p.x, p.y, p.z - h}, {p.x, p.y, p.z + h}, colour);
}

// Filled by the light choice in Render and read by DrawDebug later in the same call; only the
// first lightCount entries belong to the current model.
Luz* g_lights[kMaxObjectLights];

} // namespace

void CModelo::SetEnabled(bool on) {
  // A call that changes nothing must leave the visibility code and the render list alone; a real
  // switch, on or off, forgets the last visibility.
  if ((enabled != 0) == on) return;
  enabled = on ? 1 : 0;
  visibility = MODEL_NOT_VISIBLE;
  model_render_list_update(this);
}

void CModelo::SetupRenderCtx(RenderCtx* ctx) {
  ENG_CHECK(ctx);
  *ctx = RenderCtx{};
  ctx->modelo = this;
  ctx->tabNodoR = tabNodoR;
  for (int ch = 0; ch < nCanales; ++ch) {
    const CanalModelo& r = canales[ch];
    // A channel without an animation keeps the defaults of the freshly reset context.
    if (!r.anim) continue;
    CanalRender& c = ctx->canal[ch];
    c.animA = r.anim->anim ? r.anim->anim->animM3D : nullptr;
    // The frame position splits into a whole frame and a fraction: 12.25 gives frameA 12 and fracA
    // 0.25.
    c.frameA = static_cast<int>(r.anim->control.frame);
    c.fracA = r.anim->control.frame - static_cast<float>(c.frameA);
    if (r.prev) {
      c.animB = r.prev->anim ? r.prev->anim->animM3D : nullptr;
      c.frameB = static_cast<int>(r.prev->control.frame);
      c.fracB = r.prev->control.frame - static_cast<float>(c.frameB);
      c.blend = r.blend;
    }
  }
  GetMatrix(ctx->matModelo);
}

unsigned char CModelo::UpdateVisibility(const Matrix4& model) {
  // These passes reuse the code an earlier pass stored, so a model is not tested again for them.
  if (StencilPass == 2 || StencilPass == 3) return visibility;
  if (AlwaysVisible) return MODEL_VISIBLE;
  const bool profiling = gvR_ShowInfo.value == 5;
  if (profiling) {
    tsc_section_begin(kProfileVisibility);
    profile_counter_add(kProfileVisibility, 1);
  }
  const unsigned char r = TestVisibility(model);
  if (profiling) tsc_section_end(kProfileVisibility);
  return r;
}

unsigned char CModelo::TestVisibility(const Matrix4& model) {
  if (gvR_ModelFastIsVis.value == 2 && !sectorRef.IsVisible(position, Nombre.Str())) return MODEL_NOT_VISIBLE;
  unsigned char r = MODEL_VISIBLE;
  const Vector3 box[2] = {Escena->bbox.min, Escena->bbox.max};
  if (!RenderIsBoxVisible(model, box, Nombre.Str())) {
    // Outside the view a model may still throw a shadow into it, so in pass 1 a caster nearer than
    // this range stays as shadow only. That code has bit 0 clear, which makes Render skip the
    // model in passes 2 and 3.
    const float near = gvR_DistMStencil.value;
    if (StencilPass == 1 && castsShadows && DistanceSq(position, RenderGetCameraPos()) < near * near)
      r = MODEL_SHADOW_ONLY;
    else
      return MODEL_NOT_VISIBLE;
  }
  // Runs for shadow-only models too, so the portals can still reject what the range test kept.
  if (gvR_ModelPortalVis.value) {
    Vector3 centre;
    float radius;
    Sphere(Escena->bbox, model, centre, radius);
    if (!Portals_IsVisible(&sectorRef, position, centre, radius, Nombre.Str())) return MODEL_NOT_VISIBLE;
  }
  return r;
}

// Returns true when the caller has nothing left to draw, because a LOD was drawn or the mask hides
// the chosen level; false means the full model is wanted.
bool CModelo::UpdateLOD() {
  if (!gvR_UseMLOD.value || !lods) return false;
  const float distanceSq = DistanceSq(position, RenderGetCameraPos());
  int chosen = 0;
  // Goes from the farthest level down, so the first threshold passed wins. With a coefficient of
  // 1, lodUnit 500 and three LODs the thresholds are 1500, 1000 and 500, and a distance of 1200
  // picks LOD 2.
  for (int b = nLOD; b >= 1; --b) {
    ENG_CHECK(lods[b - 1].Model);
    const float threshold = gvR_DrawMLODMin.value < b ? gvR_DistMLOD1.value * (lodUnit * static_cast<float>(b)) : -1.0f;
    if (distanceSq > threshold * threshold) {
      chosen = b;
      break;
    }
  }
  if (!chosen) return (gvR_DrawMLODMask.value & 1) != 0;
  if (gvR_DrawMLODMask.value & (1 << chosen)) return true;
  CModelo* lod = lods[chosen - 1].Model;
  // A LOD stays disabled between draws and is enabled only around its own Render, which would
  // otherwise return at once as not visible.
  ENG_CHECK(!lod->IsEnable());
  lod->Enable();
  lod->position = position;
  lod->rotation = rotation;
  lod->pivot = pivot;
  lod->pivotRotation = pivotRotation;
  lod->dynamicLighting = dynamicLighting;
  lod->AlwaysVisible = AlwaysVisible;
  lod->visibility = visibility;
  lod->renderEffect = renderEffect;
  for (int i = 0; i < MAX_RENDERFX_PARAM; ++i) lod->renderEffectParam[i] = renderEffectParam[i];
  // The LOD plays the same animation entries as the main model, so its pose follows without being
  // advanced separately.
  lod->canales[0] = canales[0];
  lod->canales[1] = canales[1];
  lod->Render();
  if (lod->visibility != MODEL_NOT_VISIBLE && gvR_DrawMLODPart.value && lod->tabNodoR && tabNodoR) {
    for (int i = 0; i < lod->tabNodoR->n; ++i) {
      const Nodo3D* node = lod->tabNodoR->p[i].Nodo;
      // iNodeXRef is the index of the matching node in the main model's table; a negative one has
      // no match. Particle systems are drawn from the main model's nodes, which must carry the
      // current frame number.
      if (node->iNodeXRef < 0) continue;
      Check(!node->HasFlag(NODO_NO_TABNODOR));
      CheckText(static_cast<unsigned>(node->iNodeXRef) < static_cast<unsigned>(tabNodoR->n), "(dword)i < nElem()");
      NodoR& main = tabNodoR->p[node->iNodeXRef];
      CheckText(main.LastFrame3D == EngineTime.frame, "MainNodeR->LastFrame3D == frame3d");
      if (main.Nodo->clase_obj3D() == CLASE_OBJ3D_SISTPART) main.Nodo->Render(_pd3dDevice, &main);
    }
  }
  world = lod->world;
  // Has to be read before Disable, which resets the LOD's code to not visible.
  visibility = lod->visibility;
  lod->Disable();
  return true;
}

void CModelo::Render() {
  // Phase 0 is called even for a disabled model, so the callback can still change its state. Phase
  // 1 comes only after a full draw here: a cull, a skipped pass or a LOD draw leaves phase 0
  // without a partner.
  if (renderCallback) renderCallback(this, 0, callbackUser, callbackArgument);
  if (!enabled) {
    visibility = MODEL_NOT_VISIBLE;
    return;
  }
  if ((StencilPass == 2 || StencilPass == 3) && !(visibility & 1)) return;
  if (StencilPass == 100 && !hasDistortion) return;
  ENG_CHECK(Escena);
  if (!AlwaysVisible && gvR_ModelFastIsVis.value == 1 && !sectorRef.IsVisible(position, Nombre.Str()) &&
      !gvR_SkipUpdateVis.value) {
    visibility = MODEL_NOT_VISIBLE;
    if (gvR_ShowModelSector.value == 2) sectorRef.PrintDebug(position, false, true);
    return;
  }
  if (StencilPass == 2) {
    // With a StencilDistFactor of 1 and the default StencilDist of 4000, pass 2 stops at 3600
    // units from the camera.
    const float reach = StencilDistFactor * StencilDist * 0.9f;
    if (!dynamicLighting || DistanceSq(position, RenderGetCameraPos()) > reach * reach) return;
  }
  // Comes before g_ctx is filled, since a LOD's nested Render fills that same context.
  if (UpdateLOD()) return;
  SetupRenderCtx(&g_ctx);
  // With the test skipped, the last stored code decides.
  if (!gvR_SkipUpdateVis.value) visibility = UpdateVisibility(g_ctx.matModelo);
  if (visibility == MODEL_NOT_VISIBLE) {
    // A culled model still records its current matrix for those who read world.
    world = g_ctx.matModelo;
    if (gvR_ShowModelSector.value == 2) sectorRef.PrintDebug(position, false, false);
    return;
  }
  const bool choosesLights = gvR_LightLimit.value != -1;
  int lightCount = 0;
  if (choosesLights) {
    RenderFlush();
    StencilSetLight(nullptr);
    if (dynamicLighting) {
      ENG_CHECK(tabNodoR);
      // The box where the model was last drawn: its new place is not known
      // until its nodes are transformed.
      Vector3 centre;
      float radius;
      Sphere(Escena->bbox, world, centre, radius);
      const int sector = UpdateSector();
      lightCount = choose_lights_for_object(position, sector, centre, radius, g_lights, gvR_LightLimit.value);
    }
  }
  Escena->TransformNodes(&g_ctx);
  if (renderEffect)
    modelfx_render(this, &g_ctx);
  else
    Escena->RenderNodes(&g_ctx);
  if (choosesLights) {
    RenderFlush();
    StencilSetLight(nullptr);
  }
  world = g_ctx.matModelo;
  DrawDebug(lightCount);
  if (gvR_ShowModelSector.value) sectorRef.PrintDebug(position, true, false);
  if (renderCallback) renderCallback(this, 1, callbackUser, callbackArgument);
}

void CModelo::DrawDebug(int lightCount) {
  if (dynamicLighting && gvR_LightLimit.value != -1 && gvR_ShowModelLights.value > 1) {
    for (int j = 0; j < lightCount; ++j) {
      const Luz* l = g_lights[j];
      // With a limit of 4, lights 0 to 3 get purple lines and any further ones olive.
      const bool enabledLight = j < gvR_LightLimit.value;
      DebugLine3D(position, {l->d3d.Position.x, l->d3d.Position.y, l->d3d.Position.z},
                  enabledLight ? 0x800080u : 0x808000u);
    }
  }
  if (showBox || gvR_ShowModelBox.value || gvR_ShowModelPos.value == 1) {
    // Maroon is the box under the full matrix, navy the same box merely moved to the position, so
    // a gap between them shows what rotation, scale and pivot do.
    DebugBox(Escena->bbox, world, 0x800000u);
    Matrix4 moved;
    moved.SetIdentity();
    matrix_translate(moved, position);
    DebugBox(Escena->bbox, moved, 0x000080u);
    DebugCross(position, 20.0f, 0x0000FFu);
    DebugCross({world.m[3][0], world.m[3][1], world.m[3][2]}, 20.0f, 0x00FF00u);
    Vector3 designated;
    // The pivot is stored negated, so negating it again gives the point in scene space.
    transform_coord(designated, {-pivot.x, -pivot.y, -pivot.z}, world);
    DebugCross(designated, 20.0f, 0xFF0000u);
  }
}
