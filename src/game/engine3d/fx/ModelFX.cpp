/*
 * Draws a model through one of several special effects, such as fading, interference, glow or
 * dissolving, chosen by number and driven by one parameter. The entry point saves the global node
 * filter and stencil pass, lets the effect draw the model's scene in several passes, and restores
 * both. The passes share one work material that is reshaped each time, so each has to be flushed
 * before the next one is set up. If the effect cannot run, the model is drawn plainly. Its
 * textures and quads are created and released separately from the drawing.
 */
#include "game/engine3d/fx/ModelFX.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>
#include <memory>

GVarInt gvR_SkipModelFX("R_SkipModelFX", 0, 0, "Disable model effects (0/1)");

namespace {

// Class masks of the node filter: meshes only, and all but the meshes
// (particle systems, 3D sprites and flares).
constexpr unsigned kMeshesOnly = 0xA70000E0u;
// The low sixteen bits are the complement of those in kMeshesOnly (FF1F against 00E0), so no class
// chosen by those bits falls in both groups. A change to one mask needs the matching change in the
// other.
constexpr unsigned kLateOnly = 0xA700FF1Fu;
constexpr float kVirtualWidth = 640.0f, kVirtualHeight = 480.0f;

// The order must match the rows of kShared, since the same index picks the description and the
// loaded material.
enum FxMaterial { kElectric, kFire, kNoise, kFxMaterialCount };

struct SharedFx {
  const char* name;
  const char* maps[MAPA_TOTAL];
  int src, dest;
  bool mipmaps;
};
const SharedFx kShared[kFxMaterialCount] = {
    {"fx_Electric (+shader:Electric)",
     {"bmp/Electric.Bump.bmp", nullptr, nullptr, "bmp/Electric.Mask.bmp", "bmp/Electric.bmp"},
     D3DBLEND_ONE,
     D3DBLEND_ONE,
     true},
    {"fx_Fire (+shader:Fire)",
     {"bmp/Fire.Bump.bmp", nullptr, nullptr, "bmp/Fire.Mask.bmp", "bmp/Fire.bmp"},
     D3DBLEND_ONE,
     D3DBLEND_ONE,
     true},
    {"fx_Noise (+shader:Noise)", {"bmp/noise2.tga"}, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false},
};

struct FxResources {
  // Borrowed from the engine's shared list, unlike the graphics below, which are owned here.
  CMaterial* shared[kFxMaterialCount] = {};
  std::unique_ptr<Grafico2D> staticBand, noise, noiseTile;
};

FxResources& Fx() {
  static FxResources fx;
  return fx;
}

// The material each effect shapes before it draws with it.
CMaterial& Work() {
  static CMaterial work;
  return work;
}

// Effect parameters come from game code: anything outside 0..255 (and
// not a number at all) is brought to the nearest end.
unsigned char ClampByte(float v) {
  // Written as a negated comparison because NaN fails every comparison and so lands here too. At
  // the other end, the 256 that callers pass for a full parameter becomes 255.
  if (!(v > 0)) return 0;
  return static_cast<unsigned char>(std::min(v, 255.0f));
}

float Random01() { return static_cast<float>(Random15() & 0x7FFF) / 32767.0f; }

// One time in eight a step of `unit` from 0 to 3 units, else 0.
int Jitter(int unit) { return (Random15() & 7) == 0 ? (Random15() & 3) * unit : 0; }

// The pass state each drawing step works in.
class FxDraw {
public:
  FxDraw(CModelo* model, RenderCtx* ctx) : model_(model), ctx_(ctx) {}

  // Leaves the mesh mask in the global filter; modelfx_render puts the caller's filter back at the
  // end.
  void Meshes() {
    RenderFilter.classMask = kMeshesOnly;
    model_->Escena->RenderNodes(ctx_);
  }
  // Draws what the mesh passes leave out, then returns to the mesh mask so that a following pass
  // needs no set-up.
  void Rest() {
    RenderFilter.classMask = kLateOnly;
    model_->Escena->RenderNodes(ctx_);
    RenderFilter.classMask = kMeshesOnly;
  }
  static void Flush() { RenderResetMaterial(); }

  // The model's depth only: colour left as it is.
  void DepthPass() {
    // Factors of ZERO and ONE keep the colour already on screen while the depth is written. The
    // caller must flush before it reshapes the work material, because this pass leaves it in use.
    CMaterial& w = Fresh();
    w.params.orig = D3DBLEND_ZERO;
    w.params.dest = D3DBLEND_ONE;
    w.params.zfunc = D3DCMP_LESSEQUAL;
    w.params.zwrite = 1;
    w.params.lighting = 0;
    w.UpdateD3DMaterial(1.0f);
    RenderForcedMaterial = &w;
    Meshes();
  }

  // The work material back to a transparent, unfogged start.
  static CMaterial& Fresh() {
    CMaterial& w = Work();
    w.params = MaterialParams();
    w.params.dif_alpha = 1;
    w.params.fog = 0;
    return w;
  }

  CModelo* model_;
  RenderCtx* ctx_;
};

void Fade(FxDraw& fx, float p, bool depthPass) {
  // The parameter runs from 0, fully shown, to 1, gone.
  if (p >= 1) return;
  // Without dynamic lighting there is no blending: the meshes are simply shown for the first half
  // and hidden for the second.
  if (!fx.model_->dynamicLighting) {
    if (p < 0.5f) fx.Meshes();
    return;
  }
  // With the nearest depth laid down first, the blended pass shows only the front surfaces, so the
  // model's inner and rear parts do not shine through it.
  if (depthPass) {
    fx.DepthPass();
    FxDraw::Flush();
  }
  CMaterial& w = FxDraw::Fresh();
  w.params.orig = D3DBLEND_SRCALPHA;
  w.params.dest = D3DBLEND_INVSRCALPHA;
  // A parameter of 0.25 gives 192; at 0 the product is 256 and is clamped to 255.
  w.params.diffuse.a = ClampByte((1 - p) * 256);
  w.UpdateD3DMaterial(1.0f);
  RenderBlendMaterial = &w;
  fx.Meshes();
  FxDraw::Flush();
  fx.Rest();
}

// Places are given on a 640 x 480 screen and scaled to the render size: on a target 1280 wide, x =
// 320 becomes 640. A missing graphic or material skips the quad, so the effect goes on without it.
void Quad(Grafico2D* g, float x, float y, float w, float h, D3DCOLOR colour, float u0, float v0, float u1, float v1) {
  if (!g || !g->Mat) return;
  const float sx = static_cast<float>(obt_ancho_render()) / kVirtualWidth;
  const float sy = static_cast<float>(obt_alto_render()) / kVirtualHeight;
  g->U0 = u0;
  g->V0 = v0;
  g->U1 = u1;
  g->V1 = v1;
  g->PosX = x * sx;
  g->PosY = y * sy;
  // Drawn at the size times the texture rectangle's span.
  g->SizeX = w * sx;
  g->SizeY = h * sy;
  g->Color = colour;
  g->Render();
}

void Interference(FxDraw& fx) {
  RenderCtx* ctx = fx.ctx_;
  const Matrix4 unsquashed = ctx->matModelo;
  // About one draw in 64 is squashed. The original matrix is kept because the context is used
  // again after this effect.
  const bool squashed = (Random15() & 63) == 0;
  if (squashed) {
    // Squashed for this draw: the model's axes scaled, its place kept.
    const float scale[3] = {0.9f + 0.6f * Random01(), 0.9f, 1.0f};
    for (int axis = 0; axis < 3; ++axis)
      for (int j = 0; j < 3; ++j) ctx->matModelo.m[axis][j] *= scale[axis];
    // The nodes' transforms have to be worked out again from the changed model matrix before the
    // meshes are drawn.
    fx.model_->Escena->TransformNodes(ctx);
  }
  CMaterial& w = FxDraw::Fresh();
  w.params.orig = D3DBLEND_ONE;
  w.params.dest = D3DBLEND_ONE;
  w.params.zfunc = D3DCMP_ALWAYS;
  w.params.zwrite = 0;
  w.params.lighting = 1;
  w.params.ambient = {32, 32, 128, 0};
  w.params.diffuse = {16, 16, 128, static_cast<unsigned char>(Jitter(8))};
  const unsigned char grey = static_cast<unsigned char>(32 + Jitter(16));
  w.params.selfIllum = {grey, grey, grey, 0};
  w.UpdateD3DMaterial(0.5f);
  RenderForcedMaterial = &w;
  fx.Meshes();
  FxDraw::Flush();
  // The depth buffer then holds the model's depth where it covers the
  // screen and 0 elsewhere, so that the overlays show on the model only.
  Direct3DDevice8* d = _pd3dDevice;
  d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  CMaterial& depth = FxDraw::Fresh();
  depth.params.orig = D3DBLEND_ZERO;
  depth.params.dest = D3DBLEND_ONE;
  // The buffer was just cleared to 0, so a LESSEQUAL test would reject the model; ALWAYS lets its
  // depth in.
  depth.params.zfunc = D3DCMP_ALWAYS;
  depth.params.zwrite = 1;
  depth.params.lighting = 0;
  depth.UpdateD3DMaterial(1.0f);
  RenderForcedMaterial = &depth;
  fx.Meshes();
  FxDraw::Flush();
  FxResources& r = Fx();
  const float t = static_cast<float>(EngineTime.scaledTimeMs);
  // The band runs down from -64 to 480 once every 10 seconds of scaled time, entering and leaving
  // fully off screen: 2500 ms into a cycle it is at 0.25 * 544 - 64 = 72.
  const float y = (t / 10000.0f - std::floor(t / 10000.0f)) * 544.0f - 64.0f;
  // The alpha flickers between 65 and 128 from draw to draw.
  const D3DCOLOR band = (static_cast<D3DCOLOR>(128 - (Random15() & 63)) << 24) | 0xD2D2FF;
  Quad(r.staticBand.get(), 0, y, 640, 64 - 16 * Random01(), band, 0, 0, 1, 1);
  const float u = 8 * Random01(), v = 8 * Random01();
  // The size is multiplied by the texture span of 8, so 80 x 60 covers the whole 640 x 480. The
  // random start makes the noise jump at each draw.
  Quad(r.noiseTile.get(), 0, 0, 80, 60, 0x80FFFFFF, u, v, u + 8, v + 8);
  // Back to the far value, since a buffer left at 0 would reject nearly everything drawn later.
  // The depth of what was drawn before the effect is gone as well.
  d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  // The later passes of the frame (shadows) find the model as it stands.
  if (squashed) {
    ctx->matModelo = unsquashed;
    fx.model_->Escena->TransformNodes(ctx);
  }
}

void Glow(FxDraw& fx, float p) {
  fx.Meshes();
  FxDraw::Flush();
  CMaterial& w = FxDraw::Fresh();
  w.params.lighting = 1;
  w.params.ambient = {0, 0, 0, 0};
  // The parameter sets only the alpha, which is the source factor here and so decides how much of
  // the glow is added over the model just drawn.
  w.params.diffuse = {0, 255, 0, ClampByte(p * 256)};
  w.params.selfIllum = {255, 255, 255, 0};
  w.params.orig = D3DBLEND_SRCALPHA;
  w.params.dest = D3DBLEND_SRCCOLOR;
  w.params.zfunc = D3DCMP_LESSEQUAL;
  w.params.zwrite = 0;
  w.UpdateD3DMaterial(1.0f);
  RenderForcedMaterial = &w;
  fx.Meshes();
  FxDraw::Flush();
  fx.Rest();
}

void Overlay(FxDraw& fx, CMaterial* m, float p) {
  fx.Meshes();
  FxDraw::Flush();
  const unsigned char level = ClampByte(p * 256);
  const MaterialColor kept = m->params.diffuse;
  // Both of this material's blend factors are ONE, so its strength has to come from the colour
  // itself: 0.5 gives 128 in every channel.
  m->params.diffuse = {level, level, level, level};
  RenderForcedMaterial = m;
  fx.Meshes();
  FxDraw::Flush();
  // The shared material keeps its own look between draws.
  m->params.diffuse = kept;
  fx.Rest();
}

void Dissolve(FxDraw& fx, CMaterial* noise, float p) {
  // A full parameter is kept at 256 rather than 255, so the test against 255 below holds whatever
  // the jitter.
  const int base = 256 * p >= 256 ? 256 : ClampByte(256 * p);
  int a;
  // Each Jitter call draws a new number, so the value stored can differ from the ones tested and
  // even pass 255. ClampByte turns the negative 255 - a that follows into 0. Without jitter, p =
  // 0.25 gives a = 64 and an alpha of 191.
  if (base + Jitter(16) <= 0)
    a = 0;
  else if (base + Jitter(16) >= 255)
    a = 255;
  else
    a = base + Jitter(16);
  fx.DepthPass();
  FxDraw::Flush();
  // The noise material is shared, so its parameters are saved before the two passes reshape it and
  // put back at the end.
  const MaterialParams kept = noise->params;
  noise->params.orig = D3DBLEND_SRCALPHA;
  noise->params.dest = D3DBLEND_INVSRCALPHA;
  noise->params.diffuse.a = ClampByte(static_cast<float>(255 - a));
  noise->UpdateD3DMaterial(1.0f);
  RenderBlendMaterial = noise;
  fx.Meshes();
  FxDraw::Flush();
  // Rises from 0 to 1 at the half-way point and falls again, so the added bluish glow is absent at
  // both ends. Its alpha is already full at e = 1/3, which is from p = 1/6 to p = 5/6.
  const float e = p <= 0.5f ? 2 * p : 2 * (1 - p);
  noise->params.diffuse = {ClampByte(static_cast<float>(92 + (Random15() & 15)) * e),
                           ClampByte(static_cast<float>(92 + (Random15() & 15)) * e),
                           ClampByte(static_cast<float>(192 + (Random15() & 31)) * e),
                           ClampByte(std::min(3 * e, 1.0f) * 255)};
  noise->params.orig = D3DBLEND_ONE;
  noise->params.dest = D3DBLEND_ONE;
  noise->UpdateD3DMaterial(1.0f);
  RenderForcedMaterial = noise;
  fx.Meshes();
  FxDraw::Flush();
  noise->params = kept;
  noise->UpdateD3DMaterial(1.0f);
  fx.Rest();
}

// The effect's passes; false when it cannot be drawn here (the model is then
// drawn plainly).
bool RunEffect(FxDraw& fx, int effect, float p) {
  FxResources& r = Fx();
  switch (effect) {
  case 1: Interference(fx); return true;
  case 2: Fade(fx, p, true); return true;
  case 3: Fade(fx, p, false); return true;
  case 4: {
    // The same passes as effect 1 in wireframe; the previous fill mode is read first so that it
    // can be put back.
    DWORD fill = D3DFILL_SOLID;
    _pd3dDevice->GetRenderState(D3DRS_FILLMODE, &fill);
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Interference(fx);
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, fill);
    return true;
  }
  case 5: Glow(fx, p); return true;
  case 6:
  case 7: {
    CMaterial* m = r.shared[effect == 6 ? kElectric : kFire];
    // Checked before anything is drawn, so the caller's plain draw does not come on top of a
    // half-finished effect.
    if (!m) return false;
    Overlay(fx, m, p);
    return true;
  }
  case 8:
    if (!r.shared[kNoise]) return false;
    Dissolve(fx, r.shared[kNoise], p);
    return true;
  default: return false;
  }
}

} // namespace

// The checks run from cheapest to drawn: an unknown effect, a missing device or a shader effect
// with pixel shaders off gives a plain draw before any global state is touched.
void modelfx_render(CModelo* model, RenderCtx* ctx) {
  const int effect = model->renderEffect;
  const float p = model->renderEffectParam[0];
  const bool shaderEffect = effect >= 6 && effect <= 8;
  if ((gvR_PShaders.value == 0 && shaderEffect) || effect < 1 || effect > MODEL_EFFECT_LAST || !_pd3dDevice) {
    model->Escena->RenderNodes(ctx);
    return;
  }
  // In stencil passes other than 0 and 3, effects 6 and 7 draw the plain model and the others draw
  // nothing.
  if (StencilPass != 0 && StencilPass != 3) {
    if (effect == 6 || effect == 7) model->Escena->RenderNodes(ctx);
    return;
  }
  FxDraw::Flush();
  const RenderFilterData filter = RenderFilter;
  const int pass = StencilPass;
  RenderFilter.flagMask = 0;
  RenderFilter.mode = 0;
  RenderFilter.classMask = kMeshesOnly;
  StencilPass = 0;
  FxDraw fx(model, ctx);
  const bool drawn = RunEffect(fx, effect, p);
  FxDraw::Flush();
  // Restored before the fallback below, so that a plain draw uses the caller's filter and stencil
  // pass rather than the effect's.
  RenderFilter = filter;
  StencilPass = pass;
  // An effect whose material is missing shows the model as it is.
  if (!drawn) model->Escena->RenderNodes(ctx);
}

void modelfx_create_materials() {
  // Releasing first makes a repeated call start from empty slots.
  modelfx_release();
  FxResources& r = Fx();
  for (int i = 0; i < kFxMaterialCount; ++i) {
    const SharedFx& s = kShared[i];
    CMaterial local;
    local.Nombre.Set(s.name);
    for (int slot = 0; slot < MAPA_TOTAL; ++slot) {
      if (!s.maps[slot]) continue;
      if (CMapaMat* map = local.SetMapFile(slot, s.maps[slot])) map->filter = s.mipmaps ? 1 : 0;
    }
    local.params.orig = s.src;
    local.params.dest = s.dest;
    local.params.dif_alpha = 1;
    local.params.atrib |= MAT_CUSTOM_SHADER;
    // The local material only describes what is wanted and ends with this turn of the loop; the
    // pointer kept is the one returned by the shared list.
    r.shared[i] = share_material(&local, true);
    if (_pd3dDevice) r.shared[i]->LoadTextures(_pd3dDevice);
  }
  r.staticBand = std::make_unique<Grafico2D>();
  r.staticBand->SetMaterial("bmp/noise_static.alpha.tga", nullptr, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1,
                            GRF2D_ZLESS);
  r.noise = std::make_unique<Grafico2D>();
  r.noise->SetMaterial("bmp/noise.tga", nullptr, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 1, GRF2D_ZLESS | GRF2D_WRAP);
  r.noiseTile = std::make_unique<Grafico2D>();
  r.noiseTile->SetMaterial("bmp/noise2.tga", nullptr, D3DBLEND_ONE, D3DBLEND_ONE, 1, GRF2D_ZLESS | GRF2D_WRAP);
  for (Grafico2D* g : {r.staticBand.get(), r.noise.get(), r.noiseTile.get()}) g->UnitSize = 1;
}

// Until the materials are created again, effects 6 to 8 find null and fall back to the plain
// model, and the interference effects draw without their quads.
void modelfx_release() {
  FxResources& r = Fx();
  // The materials stay in the shared list, which may be emptied before the
  // next device finds or builds them again.
  for (CMaterial*& m : r.shared) m = nullptr;
  r.staticBand.reset();
  r.noise.reset();
  r.noiseTile.reset();
}
