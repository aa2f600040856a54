/*
 * Turns a material into Direct3D 8 state and skips the work when nothing that matters has changed.
 * MatLog first applies the overrides, then compares the outcome with gMatLog; on a difference it
 * sets depth, colours, shader mode and alpha, in that order. The stage-0 texture goes through
 * SetStageTexture on each successful call, with a cache of its own per stage. Code that leaves the
 * device in another state has to call RenderResetMaterial, or the next MatLog may take the old
 * state as still in force.
 */
#include "game/engine3d/render/MatLog.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "platform/device/Device.h"

namespace {

// What the last material change left on the device. Forgetting the material clears only `valid`
// and `material`; shaderMode stays, because the next change must still end that mode.
struct MatLogState {
  CMaterial* material = nullptr;
  int pass = 0;
  unsigned frame = 0;
  CMaterial* lightmap = nullptr;
  bool valid = false;
  int shaderMode = 0;
  DWORD lightmapOp = D3DTOP_MODULATE;
};

MatLogState gMatLog;

// The debug substitutions leave decals and engine-owned materials alone.
bool KeepsOwnLook(const CMaterial* m) { return (m->params.atrib & (MAT_DECAL | MAT_ENGINE_OWNED)) != 0; }

// Whether a material's draw tests alpha and whether it blends, before the
// overrides.
struct AlphaUse {
  bool alphaTest, blend;
};
// Reads shader flags that ResolveShaderMode settles, so that call has to come first.
// MAT_ALPHA_TEST wins over them and rules out blending.
AlphaUse MaterialAlphaUse(const CMaterial* m) {
  const RenderShader& rs = m->shader;
  if (m->params.atrib & MAT_ALPHA_TEST) return {true, false};
  return {rs.AlphaFromTexture && rs.TextureAlpha, rs.BlendAllowed && m->params.dif_alpha};
}

void SetAlphaAndBlending(Direct3DDevice8* d, CMaterial* m) {
  const unsigned atrib = m->params.atrib;
  auto [alphaTest, blend] = MaterialAlphaUse(m);
  DWORD src = m->params.orig, dst = m->params.dest;
  // The blend override always supplies the source factor, but a material that already blends keeps
  // its own destination factor.
  if (RenderBlendMaterial) {
    src = RenderBlendMaterial->params.orig;
    if (!blend) dst = RenderBlendMaterial->params.dest;
    blend = true;
    alphaTest = false;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  } else if (!alphaTest || (src == D3DBLEND_ONE && dst == D3DBLEND_ONE)) {
    // With ONE/ONE a texel adds its colour whatever its alpha, so the device test stays off. The
    // local alphaTest remains true and still leads to the blending branch below.
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  } else {
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // With GREATEREQUAL, 0x80 drops alpha 127 and keeps 128, a hard cut-out; a reference of 1
    // drops only fully transparent texels and leaves soft edges to blending.
    d->SetRenderState(D3DRS_ALPHAREF, (atrib & MAT_ALPHA_TEST) ? 0x80 : 1);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  }
  if (atrib & MAT_NO_TEXTURE_ALPHA_TEST) alphaTest = false;
  if (alphaTest || blend) {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, (atrib & MAT_ALPHA_TEST) ? 0 : 1);
    d->SetRenderState(D3DRS_SRCBLEND, src);
    d->SetRenderState(D3DRS_DESTBLEND, dst);
    // Blend and test together multiply the two alpha arguments; blend alone takes the second, test
    // alone the first.
    d->SetTextureStageState(0, D3DTSS_ALPHAOP,
                            blend && alphaTest ? D3DTOP_MODULATE : blend ? D3DTOP_SELECTARG2 : D3DTOP_SELECTARG1);
    // Fog is kept only for the ordinary alpha blend. With factors such as ONE/ONE the fog colour
    // itself would be added to the picture and brighten it.
    const bool fog = m->params.fog && RenderFogOn && gvR_AlphaFog && src == D3DBLEND_SRCALPHA &&
                     dst == D3DBLEND_INVSRCALPHA;
    d->SetRenderState(D3DRS_FOGENABLE, fog ? 1 : 0);
    const bool oneOne = src == D3DBLEND_ONE && dst == D3DBLEND_ONE;
    // 0x7 writes red, green and blue and leaves the target's alpha as it was; 0xF writes alpha
    // too.
    d->SetRenderState(D3DRS_COLORWRITEENABLE, oneOne ? 0xF : 0x7);
  } else {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_FOGENABLE, m->params.fog && RenderFogOn ? 1 : 0);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  }
}

// Mode 1 only fills in for a missing texture, while modes 2 to 4 replace the material's own. If
// the default material does not exist the map stays as it was, possibly null, which unbinds the
// stage.
CMapaMat* StageZeroMap(CMaterial* m) {
  CMapaMat* map = m->mapa[MAPA_TEXTURA];
  const int mode = gvR_UseDefTexture;
  CMaterial* white = RenderDefaultMaterial(kMaterialWhite);
  if (mode == 1) {
    if (!map && white) map = white->mapa[MAPA_TEXTURA];
  } else if (mode >= 2 && mode <= 4 && !(m->params.atrib & MAT_ENGINE_OWNED)) {
    const DefaultMaterial which = mode == 2 ? kMaterialWhite : mode == 3 ? kMaterialCheckBrd : kMaterialGrey;
    if (CMaterial* d = RenderDefaultMaterial(which)) map = d->mapa[MAPA_TEXTURA];
  }
  return map;
}

} // namespace

// Any override in force gives false, since the draw would then not follow this material's own
// parameters.
bool MaterialDrawsOpaque(CMaterial* m) {
  if (!m || RenderForcedMaterial || RenderBlendMaterial || gvR_UseDefMaterial != 0) return false;
  // The shader mode decides whether the texture's alpha is tested and
  // whether blending is allowed, as when MatLog sets the material.
  m->ResolveShaderMode(nullptr);
  // Tested or blended, a draw keeps the alpha under it (see SetAlphaAndBlending).
  const AlphaUse use = MaterialAlphaUse(m);
  const bool alphaTest = use.alphaTest && !(m->params.atrib & MAT_NO_TEXTURE_ALPHA_TEST);
  return !alphaTest && !use.blend && m->params.zwrite &&
         (m->params.zfunc == D3DCMP_LESS || m->params.zfunc == D3DCMP_LESSEQUAL);
}

int RenderCurrentShaderMode() { return gMatLog.shaderMode; }
DWORD RenderLightmapBlendOp() { return gMatLog.lightmapOp; }

HRESULT MatLog(CMaterial* material, int pass) {
  Flush2DPending();
  // Forgetting the material makes the next call count as a new frame, so it sets every state again
  // and restarts the shader mode.
  if (!material) {
    RenderCheck(pass == -1, "pass == -1");
    gMatLog.valid = false;
    gMatLog.material = nullptr;
    return 0;
  }
  // The forced material is itself subject to the default-material substitution that follows,
  // unless its flags exempt it.
  if (RenderForcedMaterial) material = RenderForcedMaterial;
  if (gvR_UseDefMaterial != 0 && !KeepsOwnLook(material)) {
    CMaterial* substitute = RenderDefaultMaterial(gvR_UseDefMaterial == 1 ? kMaterialWhite : kMaterialInvis);
    if (substitute) material = substitute;
  }
  Direct3DDevice8* d = _pd3dDevice;
  if (!d) return E_FAIL;
  const unsigned frame = gRenderFramework.frameNumber;

  // The lightmap is part of the key because the same material uses another mode table with one.
  // The frame number makes each material's state go out afresh in a new frame.
  if (!(gMatLog.valid && gMatLog.material == material && gMatLog.pass == pass && gMatLog.frame == frame &&
        gMatLog.lightmap == RenderLightmapMat)) {
    // Has to be worked out before the fields below are overwritten.
    const bool frameChanged = !gMatLog.valid || gMatLog.frame != frame;
    gMatLog.valid = true;
    gMatLog.material = material;
    gMatLog.pass = pass;
    gMatLog.frame = frame;
    gMatLog.lightmap = RenderLightmapMat;
    if (gvR_MaterialLog) {
      CEngineLog::Debug2("MatLog: %d %d %d [%s] [%s]", frame, gRenderCounters.materialChanges,
                      material->shader.ShaderMode, material->Nombre.Str(),
                      RenderLightmapMat ? RenderLightmapMat->Nombre.Str() : "");
    }
    d->SetRenderState(D3DRS_ZWRITEENABLE, material->params.zwrite);
    d->SetRenderState(D3DRS_ZFUNC, material->params.zfunc);
    d->SetRenderState(D3DRS_ZBIAS, (material->params.atrib & MAT_DECAL) ? gvR_DecalZBias.value : 0);
    if (material->params.lighting) {
      const CMaterial* colours = RenderColorMaterial ? RenderColorMaterial : material;
      // The colours may come from the override, but the material itself is passed too, since its
      // own diffuse alpha is needed under a blend override.
      RenderSetMaterialColors(material, colours->d3dMaterial);
      d->SetRenderState(D3DRS_LIGHTING, 1);
    } else {
      d->SetRenderState(D3DRS_LIGHTING, 0);
    }

    RenderCheck(pass == 0, "!pass");
    material->ResolveShaderMode(nullptr);
    int mode = material->shader.ShaderMode + (RenderLightmapMat ? kLightmapModeOffset : 0);
    // Within a frame an unchanged mode only gets an update. Otherwise the old mode is ended, with
    // no material, before the new one begins, so its function can undo what it set; a new frame
    // does this even for the same mode.
    if (mode == gMatLog.shaderMode && !frameChanged) {
      RenderShaderCall(mode, material, kShaderUpdate);
    } else {
      gvR_PShaderCount = gvR_PShaderCount + 1;
      RenderShaderCall(gMatLog.shaderMode, nullptr, kShaderEnd);
      RenderShaderCall(mode, material, kShaderBegin);
      gMatLog.shaderMode = mode;
    }
    SetAlphaAndBlending(d, material);
    ++gRenderCounters.materialChanges;
  }
  // Outside the comparison because a map's current texture can change while the material stays the
  // same.
  SetStageTexture(0, StageZeroMap(material));
  return 0;
}

// The offset is 256, so the low byte of a mode is its row in either table: mode 261 is row 5 of
// the lightmap table, and that row's Index must be 5.
void RenderShaderCall(int mode, CMaterial* material, unsigned flags) {
  const bool lightmap = mode >= kLightmapModeOffset;
  const int row = lightmap ? mode - kLightmapModeOffset : mode;
  RenderCheck(static_cast<unsigned char>(mode) < MAX_SHADER_TAB, "(byte)modo < MAX_SHADER_TAB");
  const ShaderModeRow* shader = ShaderModeTableRow(lightmap, row);
  RenderCheck(shader && shader->Index == static_cast<unsigned char>(mode), "Shader->Index == (byte)modo");
  RenderCheck(shader->fnRender != nullptr, "Shader->fnRender");
  shader->fnRender(material, flags);
}

// Filter and addressing are sent only when they differ from RenderStageCache, so code that sets
// them directly on the device must keep that cache in step. A null map leaves both alone and only
// unbinds the texture.
void SetStageTexture(unsigned stage, CMapaMat* map) {
  Direct3DDevice8* d = _pd3dDevice;
  RenderCheck(d != nullptr, "_pd3dDevice");
  RenderCheck(stage < MAX_STG, "(dword)stage < MAX_STG");
  StageCache& cache = RenderStageCache[stage];
  Direct3DBaseTexture8* texture = nullptr;
  if (map) {
    const bool mipmap = map->filter != 0;
    if (mipmap != cache.mipmap) {
      cache.mipmap = mipmap;
      d->SetTextureStageState(stage, D3DTSS_MIPFILTER,
                              mipmap && RenderDeviceHasMipmaps() ? RenderMipFilter() : D3DTEXF_NONE);
    }
    if (map->tiling != cache.wrap) {
      cache.wrap = map->tiling;
      // Bit 0 of tiling wraps U and bit 1 wraps V: a value of 1 repeats across and clamps down.
      d->SetTextureStageState(stage, D3DTSS_ADDRESSU, (map->tiling & 1) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
      d->SetTextureStageState(stage, D3DTSS_ADDRESSV, (map->tiling & 2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    }
    d->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, map->noAnisotropy ? 1 : RenderMaxAnisotropy());
    texture = map->BindTexture();
  }
  const unsigned frame = gRenderFramework.frameNumber;
  // A texture is skipped only if it was bound in this same frame, so each frame binds it at least
  // once.
  if (texture == cache.texture && frame == cache.frame) return;
  cache.texture = texture;
  cache.frame = frame;
  d->SetTexture(stage, texture);
  if (texture) ++gRenderCounters.textureChanges;
}

// A lightmap must be cleared with null before another is set. The override replaces a given
// material but never turns a clear into a set.
int SetRenderLightmapMat(CMaterial* material, int type) {
  if (material && RenderLightmapOverride) material = RenderLightmapOverride;
  RenderCheck(!RenderLightmapMat || !material, "!RenderLightmapMat || !mat");
  if (material) ++material->Refs;
  if (RenderLightmapMat) --RenderLightmapMat->Refs;
  RenderLightmapMat = material;
  gMatLog.lightmapOp = type == 2 ? D3DTOP_MODULATE2X : type == 4 ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
  return type;
}

void RenderResetMaterial() {
  // Flushing comes first so that queued drawing still goes out under the overrides it was queued
  // with.
  RenderFlush();
  RenderForcedMaterial = nullptr;
  RenderLightmapOverride = nullptr;
  RenderBlendMaterial = nullptr;
  RenderColorMaterial = nullptr;
  MatLog(nullptr, -1);
}

// With diffuseMod4x colours go out at a quarter, 0.8 becoming 0.2. Diffuse alpha is spared, as it
// carries opacity.
void RenderSetMaterialColors(const CMaterial* material, const D3DMATERIAL8& colours) {
  const float k = gRenderSettings.diffuseMod4x ? 0.25f : 1.0f;
  D3DMATERIAL8 m = colours;
  auto scale = [](D3DCOLORVALUE& c, float f, bool alpha) {
    c.r *= f;
    c.g *= f;
    c.b *= f;
    if (alpha) c.a *= f;
  };
  if (RenderBlendMaterial) {
    scale(m.Diffuse, k, true);
    scale(m.Ambient, k, true);
    scale(m.Emissive, k, true);
    const float own = material->params.dif_alpha ? material->d3dMaterial.Diffuse.a : 1.0f;
    // Replaces the alpha scaled above: an own alpha of 0.5 under an override alpha of 128 gives
    // about 0.25.
    m.Diffuse.a = own * RenderBlendMaterial->params.diffuse.a / 255.0f;
  } else if (k != 1.0f) {
    scale(m.Diffuse, k, false);
    scale(m.Ambient, k, true);
    scale(m.Emissive, k, true);
  }
  if (_pd3dDevice) _pd3dDevice->SetMaterial(&m);
}
