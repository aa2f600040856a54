#include "game/engine3d/render/RenderTargetPass.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "platform/device/Device.h"

#include <cstring>

namespace {

void SetClampedMap(CMaterial& material, int slot, const char* file) {
  CMapaMat* map = material.SetMapFile(slot, file);
  map->filter = 0;
  map->tiling = 0;
}

} // namespace

void CreateEffectMaterial(CMaterial*& variable, const char* check, const EffectMaterialSpec& spec) {
  RenderCheck(variable == nullptr, check);
  CMaterial recipe;
  recipe.Nombre.Set(spec.name);
  SetClampedMap(recipe, MAPA_TEXTURA, spec.map0);
  if (spec.map3) SetClampedMap(recipe, MAPA_BUMP, spec.map3);
  MaterialParams& p = recipe.params;
  p.lighting = 0;
  p.zwrite = 0;
  p.zfunc = D3DCMP_ALWAYS;
  p.dif_alpha = spec.blend ? 1 : 0;
  p.orig = spec.orig;
  p.dest = spec.dest;
  p.atrib = static_cast<unsigned short>(spec.flags);
  variable = share_material(&recipe, spec.shareable);
}

PassTexture ScenePassTexture() { return {SceneWidth, SceneHeight, SceneLinNonPow2}; }

PassTap HalfTexelTap(const PassTexture& t, float du, float dv, float inset) {
  const float u = 0.5f / t.width + du, v = 0.5f / t.height + dv;
  const float su = t.texels ? t.width : 1.0f, sv = t.texels ? t.height : 1.0f;
  return {(u + inset) * su, (v + inset) * sv, (u + 1.0f - inset) * su, (v + 1.0f - inset) * sv};
}

PassRect TargetViewportRect() {
  D3DVIEWPORT8 vp{};
  _pd3dDevice->GetViewport(&vp);
  return {0.0f, 0.0f, static_cast<float>(vp.Width), static_cast<float>(vp.Height)};
}

namespace {

// Whether the rectangle holds the whole viewport, so that all the device
// draws of a shape holding the rectangle is the rectangle.
bool CoversViewport(const PassRect& rect) {
  D3DVIEWPORT8 vp{};
  _pd3dDevice->GetViewport(&vp);
  return rect.left <= static_cast<float>(vp.X) && rect.top <= static_cast<float>(vp.Y) &&
         rect.right >= static_cast<float>(vp.X + vp.Width) && rect.bottom >= static_cast<float>(vp.Y + vp.Height);
}

} // namespace

void DrawPassRect(const PassRect& rect, D3DCOLOR colour, const PassTap* taps, int count) {
  RenderCheck(count == 1 || count == 2 || count == 4, "taps");
  const bool specular = count < 4;
  // Over the whole viewport one triangle twice the rectangle's width and
  // height stands for the two of the strip: the viewport cuts it back to the
  // rectangle, with the same taps at every pixel, and the rasteriser no
  // longer shades the blocks along the strip's diagonal twice. Corners: the
  // top left, then the far right and the far bottom (or the rectangle's
  // top right and bottom left, then its bottom right).
  const bool single = CoversViewport(rect);
  const float reach = single ? 2.0f : 1.0f;
  const int corners = single ? 3 : 4;
  // Position and 1/w, the colours, then the coordinate pairs: at most 13
  // floats a vertex, packed at the stride of this layout.
  constexpr int kMaxFloats = 4 + 2 + 2 * 4;
  float vertices[4 * kMaxFloats];
  const int stride = 4 + (specular ? 2 : 1) + 2 * count;
  const DWORD colours[2] = {colour, 0};
  for (int corner = 0; corner < corners; ++corner) {
    const float across = (corner & 1) ? reach : 0.0f, down = (corner & 2) ? reach : 0.0f;
    float* v = vertices + corner * stride;
    v[0] = rect.left + (rect.right - rect.left) * across;
    v[1] = rect.top + (rect.bottom - rect.top) * down;
    v[2] = 0.0f;
    v[3] = 1.0f;
    std::memcpy(v + 4, colours, specular ? 8 : 4);
    float* uv = v + (specular ? 6 : 5);
    for (int i = 0; i < count; ++i) {
      uv[2 * i] = taps[i].u0 + (taps[i].u1 - taps[i].u0) * across;
      uv[2 * i + 1] = taps[i].v0 + (taps[i].v1 - taps[i].v0) * down;
    }
  }
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (specular ? D3DFVF_SPECULAR : 0) |
                    (static_cast<DWORD>(count) << D3DFVF_TEXCOUNT_SHIFT);
  _pd3dDevice->SetVertexShader(fvf);
  if (single)
    _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, stride * 4);
  else
    _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, stride * 4);
}

D3DCOLOR PassShowColour(unsigned alpha) {
  const DWORD grey = gRenderSettings.diffuseMod4x ? 0x404040u : 0xFFFFFFu;
  return (static_cast<DWORD>(alpha & 0xFF) << 24) | grey;
}

void BindPassStage(unsigned stage, Direct3DBaseTexture8* texture, DWORD filter) {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetTexture(stage, texture);
  d->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
  d->SetTextureStageState(stage, D3DTSS_MINFILTER, filter);
  d->SetTextureStageState(stage, D3DTSS_MAGFILTER, filter);
  d->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  // The material code's stage cache learns what is bound now.
  StageCache& cache = RenderStageCache[stage];
  cache.texture = texture;
  cache.frame = gRenderFramework.frameNumber;
  cache.wrap = 0;
}

void BindFourTapStages(Direct3DBaseTexture8* texture) {
  for (unsigned stage = 0; stage < 4; ++stage) BindPassStage(stage, texture, D3DTEXF_LINEAR);
}

void UnbindPassStages(unsigned first, unsigned last) {
  for (unsigned stage = first; stage <= last; ++stage) {
    _pd3dDevice->SetTexture(stage, nullptr);
    RenderStageCache[stage].texture = nullptr;
  }
}

void SetPassConstant(unsigned reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  _pd3dDevice->SetPixelShaderConstant(reg, value, 1);
}

void RenderIntoSurface(Direct3DSurface8* surface, bool withSceneDepth) {
  _pd3dDevice->SetRenderTarget(surface, withSceneDepth ? pD3DZBuffer : nullptr);
}

void RenderIntoTexture(Direct3DTexture8* texture, bool withSceneDepth) {
  Direct3DSurface8* surface = nullptr;
  if (FAILED(texture->GetSurfaceLevel(0, &surface))) return;
  RenderIntoSurface(surface, withSceneDepth);
  surface->Release();
}

Direct3DTexture8* CreateTargetTexture(float width, float height) {
  Direct3DTexture8* texture = nullptr;
  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  if (w == 0 || h == 0 ||
      FAILED(_pd3dDevice->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture)))
    return nullptr;
  return texture;
}

void ReleaseTexture(Direct3DTexture8*& texture) {
  if (texture) texture->Release();
  texture = nullptr;
}

void ReleaseSurface(Direct3DSurface8*& surface) {
  if (surface) surface->Release();
  surface = nullptr;
}
