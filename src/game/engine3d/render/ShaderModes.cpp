/*
 * Sets up the device's texture stages for each material drawing mode, with a pixel shader where it
 * is usable and otherwise a fixed-function chain or a simpler mode. The flags tell a mode which
 * phases to run: begin binds the shader or programs the stages, set binds the material's textures
 * and constants, and end restores the default stages. One call may carry several phases, taken in
 * that order. The choice between shader and fallback is made anew on each call, so it has to come
 * out the same from begin to end.
 */
#include "game/engine3d/render/ShaderModes.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPixelShaders.h"
#include "game/engine3d/render/ShaderStages.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/Random.h"
#include "platform/device/Device.h"

#include <cmath>

// Stage 0 always holds the diffuse texture, which MatLog binds. "Lightmap" is
// the diffuse map of the lightmap material being drawn. Indices below are
// those of the pixel-shader file list.

namespace {

// These numbers go straight to BindPixelShader and RenderPixelShaderUsable, so a change of order
// in the file list has to be repeated here.
enum PixelShaderIndex {
  kPsGlowmapMaskEnvBump = 2,
  kPsMaskEnvBump = 3,
  kPsMaskEnvmap = 4,
  kPsGlowmapMaskEnvmap = 5,
  kPsGlowmapMaskEnvmapLightmap = 6,
  kPsMaskEnvBumpLightmap = 7,
  kPsMaskEnvmapLightmap = 8,
  kPsCloudTest = 9,
  kPsEnvmap = 10,
  kPsEnvmapLightmap = 11,
  kPsGlowmap = 12,
  kPsGlowmapLightmap = 13,
  kPsHologram = 14,
  kPsGlowFlickLightmap = 15,
  kPsElectric = 16,
  kPsFire = 17,
  kPsGlass = 18,
  kPsWaves = 19,
  kPsNoise = 20,
  kPsFirstPostEffect = 21, // BloomFilter; the post-effect modes follow in table order
};

// A missing material yields a null map, so the modes can pass the result on to SetStageTexture
// without a check of their own.
CMapaMat* Map(const CMaterial* m, int slot) { return m ? m->mapa[slot] : nullptr; }
CMapaMat* LightmapMap() { return RenderLightmapMat ? RenderLightmapMat->mapa[MAPA_TEXTURA] : nullptr; }

bool UsesShader(int index) { return RenderPixelShaderUsable(index); }

// A mode whose pixel shader is not usable draws as Diffuse; answers whether
// it did.
bool DrewDiffuseWithout(int shader, CMaterial* m, unsigned flags) {
  // On true the caller must return at once: the Diffuse mode has already handled the phases in
  // these flags, its end included.
  if (UsesShader(shader)) return false;
  ShaderDiffuse(m, flags);
  return true;
}

// A mode whose begin either binds its shader or programs its fixed-function
// chain; `update` then binds its textures. End restores the default stages.
template <typename Begin, typename Update>
void RunMode(unsigned flags, DWORD lastStage, Begin begin, Update update) {
  // The end must name the highest stage the mode touched; a lower number would leave that stage's
  // setup to the next material.
  if (ShaderBegins(flags)) begin();
  if (ShaderSets(flags)) update();
  if (ShaderEnds(flags)) RestoreDefaultStages(lastStage);
}

void PostEffectMode(int mode, unsigned flags) {
  // Mode 16 gives shader 21 and mode 24 gives shader 29. No texture is bound here, which leaves
  // that to the pass that draws.
  const int shader = kPsFirstPostEffect + (mode - 16);
  if (DrewDiffuseWithout(shader, nullptr, flags)) return;
  if (ShaderBegins(flags)) BindPixelShader(shader);
  if (ShaderEnds(flags)) RestoreDefaultStages(0);
}

// Both modes share one layout: the diffuse texture on stage 0, the glow map on stage 1 and the
// bump map on stage 2, all read through the first coordinate set. They differ in shader, texture
// motion and bump strength.
void ElectricOrFire(CMaterial* m, unsigned flags, bool fire) {
  const int shader = fire ? kPsFire : kPsElectric;
  if (DrewDiffuseWithout(shader, m, flags)) return;
  if (ShaderBegins(flags)) {
    BindPixelShader(shader);
    SetStageCoordIndex(1, 0);
    SetStageCoordIndex(2, 0);
  }
  if (fire) {
    // The transforms stand outside the phase tests because SetTextureTransform gets the flags
    // itself.
    SetTextureTransform(flags, 0, -0.5f, 0.8f, 4.0f, 0);
    SetTextureTransform(flags, 1, 0.02f, -0.03f, 6.0f, 0);
    // The third layer's scale jitters from call to call in ten steps between 4.00 and 4.09.
    SetTextureTransform(flags, 2, 0.65f, -0.38f, 4.0f + (Random15() % 10) * 0.01f, 0);
  } else {
    SetTextureTransform(flags, 0, -0.1f, 0.26f, 1.2f, 0);
    SetTextureTransform(flags, 1, 0.08f, -0.06f, 5.4f, 0);
    // While the world clock runs, about half the calls take the jittered layer with a scale of
    // 4.000 to 4.018 and the others a layer moving the opposite way. With the clock stopped only
    // the steady layer is used, so the flicker rests.
    if (gRenderFramework.worldClockRunning && (Random15() & 1))
      SetTextureTransform(flags, 2, 0.65f, -0.38f, 4.0f + (Random15() % 10) * 0.002f, 0);
    else
      SetTextureTransform(flags, 2, -0.98f, 0.55f, 4.0f, 0);
  }
  if (ShaderSets(flags)) {
    SetBumpEnvMatrix(1, fire ? 0.4f : 0.8f, 0.0f);
    SetStageTexture(1, Map(m, MAPA_GLOW));
    SetStageTexture(2, Map(m, MAPA_BUMP));
    SetDiffuseConstant(m, 0);
  }
  if (ShaderEnds(flags)) RestoreDefaultStages(2);
}

} // namespace

// Touches only the colour operation of stage 0 and never reads the material, which is why the
// fallback of the post effects may pass null.
void ShaderDiffuse(CMaterial* m, unsigned flags) {
  if (ShaderBegins(flags)) {
    // The fourfold modulate brightens and then clamps: texture 0.5 times diffuse 0.5 gives 0.25
    // with the plain operation and 1.0 with this one.
    _pd3dDevice->SetTextureStageState(0, D3DTSS_COLOROP,
                                      gRenderSettings.diffuseMod4x ? D3DTOP_MODULATE4X : D3DTOP_MODULATE);
    _pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    _pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  }
  if (ShaderEnds(flags)) RestoreDefaultStages(0);
}

void ShaderDiffuseLightmap(CMaterial* m, unsigned flags) {
  // Stage 0 passes the bare texture on, because the light comes from the lightmap on stage 1
  // instead of the diffuse colour.
  RunMode(
      flags, 1,
      [] {
        StageTextureOnly();
        StageLightmap(1);
      },
      [] { SetStageTexture(1, LightmapMap()); });
}

void ShaderGlowmap(CMaterial* m, unsigned flags) {
  // Decided once and used by both steps: the glow constant is set only for the shader, while the
  // glow map sits on stage 1 either way.
  const bool ps = UsesShader(kPsGlowmap);
  RunMode(
      flags, 1,
      [&] {
        if (ps) {
          BindPixelShader(kPsGlowmap);
          SetStageCoordIndex(1, 0);
          return;
        }
        StageLitTexture(D3DTOP_SELECTARG1);
        StageGlow(1);
      },
      [&] {
        if (ps) SetGlowConstant(m, 0);
        SetStageTexture(1, Map(m, MAPA_GLOW));
      });
}

void ShaderGlowmapLightmap(CMaterial* m, unsigned flags) {
  // Without the shader the glow is dropped and only the lightmap is kept.
  if (!UsesShader(kPsGlowmapLightmap)) {
    ShaderDiffuseLightmap(m, flags);
    return;
  }
  RunMode(
      flags, 2,
      [] {
        BindPixelShader(kPsGlowmapLightmap);
        // The lightmap uses the second coordinate set; the glow map follows the diffuse texture on
        // the first.
        SetStageCoordIndex(1, 1);
        SetStageCoordIndex(2, 0);
      },
      [&] {
        SetGlowConstant(m, 0);
        SetStageTexture(1, LightmapMap());
        SetStageTexture(2, Map(m, MAPA_GLOW));
      });
}

namespace {

// The environment modes layer, over the diffuse texture: an optional bump map
// bending the environment (stage 1); the environment, added or, masked by the
// texture alpha, blended; the lighting; an optional glow map. The lightmap
// twin of a mode lights with the lightmap instead, which its pixel shader
// reads through the second coordinate set.
struct EnvModeChain {
  int shaders[2]; // plain, lightmap twin
  bool bump;
  bool masked;
  bool glow;
};

constexpr EnvModeChain kEnvmapChain{{kPsEnvmap, kPsEnvmapLightmap}, false, false, false};
constexpr EnvModeChain kMaskEnvmapChain{{kPsMaskEnvmap, kPsMaskEnvmapLightmap}, false, true, false};
constexpr EnvModeChain kMaskEnvBumpChain{{kPsMaskEnvBump, kPsMaskEnvBumpLightmap}, true, true, false};
constexpr EnvModeChain kGlowmapMaskEnvmapChain{
    {kPsGlowmapMaskEnvmap, kPsGlowmapMaskEnvmapLightmap}, false, true, true};
// No lightmap twin: the lightmap table draws this mode plainly.
constexpr EnvModeChain kGlowmapMaskEnvBumpChain{{kPsGlowmapMaskEnvBump, kPsGlowmapMaskEnvBump}, true, true, true};

// Lays the chain out on consecutive stages and keeps begin and update agreed on their numbers.
// Without a bump map the environment is on stage 1 and the lighting on 2; with one they move to 2
// and 3.
void EnvMode(const EnvModeChain& chain, CMaterial* m, unsigned flags, bool lightmap) {
  const int shader = chain.shaders[lightmap ? 1 : 0];
  const bool ps = UsesShader(shader);
  const DWORD envStage = chain.bump ? 2 : 1;
  const DWORD lightStage = envStage + 1;
  // The plain mode's own shader needs no lighting stage: the glow map takes it.
  const DWORD glowStage = ps && !lightmap ? lightStage : lightStage + 1;
  // Both helpers get the flags and so run in every phase, ahead of the mode's own begin, update or
  // end.
  if (chain.bump) SetupEnvBump(m, flags, envStage, ps ? 2 : 1);
  else SetupEnvMapCoords(envStage, m, flags, 0.0f);
  RunMode(
      flags, chain.glow ? lightStage + 1 : lightStage,
      [&] {
        // The shader does the blending itself, so only the coordinate sets are chosen: the second
        // for the lightmap, the first for the bump and glow maps.
        if (ps) {
          BindPixelShader(shader);
          if (chain.bump) SetStageCoordIndex(1, 0);
          if (lightmap) SetStageCoordIndex(lightStage, 1);
          if (chain.glow) SetStageCoordIndex(glowStage, 0);
          return;
        }
        StageTextureOnly();
        if (chain.bump) {
          // This operation bends the lookup of the stage right after it, so the bump map has to
          // sit directly before the environment. The alpha of the diffuse texture is handed on
          // unchanged.
          SetStageOps(1, D3DTOP_BUMPENVMAP, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
                      D3DTA_CURRENT);
          SetStageCoordIndex(1, 0);
        }
        // The unmasked variant adds the environment at full strength and keeps the alpha from
        // before; the masked one lets the texture alpha decide how much shows.
        if (chain.masked)
          StageEnvironment(envStage);
        else
          SetStageOps(envStage, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
                      D3DTA_CURRENT);
        // Lighting comes after the environment, so that it shades the reflection too; the glow map
        // follows it and is not darkened by it.
        if (lightmap) StageLightmap(lightStage);
        else StageLighting(lightStage);
        if (chain.glow) StageGlow(lightStage + 1);
      },
      [&] {
        if (ps && chain.glow) SetGlowConstant(m, 0);
        if (chain.bump) SetStageTexture(1, Map(m, MAPA_BUMP));
        SetStageTexture(envStage, Map(m, MAPA_ENTORNO));
        if (lightmap) SetStageTexture(lightStage, LightmapMap());
        // Must use the same glowStage as begin, since the shader and the fixed chain can expect
        // the glow map on different stages.
        if (chain.glow) SetStageTexture(glowStage, Map(m, MAPA_GLOW));
      });
}

} // namespace

void ShaderEnvmap(CMaterial* m, unsigned flags) { EnvMode(kEnvmapChain, m, flags, false); }
void ShaderEnvmapLightmap(CMaterial* m, unsigned flags) { EnvMode(kEnvmapChain, m, flags, true); }
void ShaderMaskEnvmap(CMaterial* m, unsigned flags) { EnvMode(kMaskEnvmapChain, m, flags, false); }
void ShaderMaskEnvmapLightmap(CMaterial* m, unsigned flags) { EnvMode(kMaskEnvmapChain, m, flags, true); }
void ShaderMaskEnvBump(CMaterial* m, unsigned flags) { EnvMode(kMaskEnvBumpChain, m, flags, false); }
void ShaderMaskEnvBumpLightmap(CMaterial* m, unsigned flags) { EnvMode(kMaskEnvBumpChain, m, flags, true); }
void ShaderGlowmapMaskEnvmap(CMaterial* m, unsigned flags) { EnvMode(kGlowmapMaskEnvmapChain, m, flags, false); }
void ShaderGlowmapMaskEnvmapLightmap(CMaterial* m, unsigned flags) {
  EnvMode(kGlowmapMaskEnvmapChain, m, flags, true);
}
void ShaderGlowmapMaskEnvBump(CMaterial* m, unsigned flags) { EnvMode(kGlowmapMaskEnvBumpChain, m, flags, false); }

// Tints moving cloud layers with a colour made from the GVars and the material. The shader takes
// that colour as a constant; the fixed chain takes it through the texture factor. The set phase
// reads the material without a null check, so it needs one.
void ShaderClouds(CMaterial* m, unsigned flags) {
  const bool ps = UsesShader(kPsCloudTest);
  auto cloudColour = [&](float alphaFactor) {
    const MaterialColor& d = m->params.diffuse;
    // The blue part of the self-illumination scales all four channels, alpha included: at 255 and
    // a gvR_CloudEmi of 1 the colour stays as it is, at 0 the clouds vanish into black with zero
    // alpha.
    const float e = m->params.selfIllum.b / 255.0f * gvR_CloudEmi;
    return D3DCOLORVALUE{gvR_CloudR * d.r / 255.0f * e, gvR_CloudG * d.g / 255.0f * e,
                         gvR_CloudB * d.b / 255.0f * e, gvR_CloudA * alphaFactor * e};
  };
  if (ps) {
    // Two layers move at their own speed and scale; the chain without the shader moves only stage
    // 0, at twice the first speed.
    SetTextureTransform(flags, 0, gvR_CloudVel1x, gvR_CloudVel1y, gvR_CloudScale1, 0);
    SetTextureTransform(flags, 1, gvR_CloudVel2x, gvR_CloudVel2y, gvR_CloudScale2, 0);
    if (ShaderBegins(flags)) {
      BindPixelShader(kPsCloudTest);
      SetStageCoordIndex(1, 0);
      SetStageCoordIndex(2, 0);
    }
    if (ShaderSets(flags)) {
      const D3DCOLORVALUE c = cloudColour(1.0f);
      SetShaderConstant(0, c.r, c.g, c.b, c.a);
      SetStageTexture(1, Map(m, MAPA_TEXTURA));
      SetStageTexture(2, Map(m, MAPA_GLOW));
    }
    if (ShaderEnds(flags)) {
      _pd3dDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
      RestoreDefaultStages(2);
    }
    return;
  }
  SetTextureTransform(flags, 0, gvR_CloudVel1x * 2.0f, gvR_CloudVel1y * 2.0f, gvR_CloudScale1, 0);
  if (ShaderBegins(flags)) {
    SetStageOps(0, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Stage 1 leaves the colour alone and supplies only the alpha, its texture alpha times that of
    // the factor.
    SetStageOps(1, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
    SetStageCoordIndex(1, 0);
  }
  if (ShaderSets(flags)) {
    const D3DCOLORVALUE c = cloudColour(0.5f);
    // The texture factor holds bytes, so values are first limited to 0..1: 0.5 becomes 128 and 1.7
    // becomes 255.
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    _pd3dDevice->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(byte(c.a), byte(c.r), byte(c.g), byte(c.b)));
    SetStageTexture(1, Map(m, MAPA_TEXTURA));
  }
  if (ShaderEnds(flags)) {
    // The texture factor is one render state for the whole device, so it goes back to white for
    // whatever draws next.
    _pd3dDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    RestoreDefaultStages(2);
  }
}

void ShaderHologram(CMaterial* m, unsigned flags) {
  if (DrewDiffuseWithout(kPsHologram, m, flags)) return;
  // The first and third layers get random offsets and the second scrolls steadily.
  SetRandomTextureOffset(flags, 0, 0.0f, 0.0001f, 1.0f);
  SetTextureTransform(flags, 1, 0.0f, 0.05f, 1.0f, 0);
  SetRandomTextureOffset(flags, 2, 0.5f, 0.5f, 2.0f);
  if (ShaderBegins(flags)) {
    BindPixelShader(kPsHologram);
    SetStageCoordIndex(1, 0);
    SetStageCoordIndex(2, 0);
  }
  if (ShaderSets(flags)) {
    // A brightness flicker between 0.92 and 1.0, equal in all four components so that the hue does
    // not shift.
    const float x = 0.92f + 0.08f * (Random15() / 32767.0f);
    SetShaderConstant(0, x, x, x, x);
    SetStageTexture(1, Map(m, MAPA_GLOW));
    SetStageTexture(2, Map(m, MAPA_BUMP));
  }
  if (ShaderEnds(flags)) RestoreDefaultStages(2);
}

void ShaderGlowFlickLightmap(CMaterial* m, unsigned flags) {
  if (!UsesShader(kPsGlowFlickLightmap)) {
    // This fallback has one of its own, ending at the plain lightmap when its shader is not usable
    // either.
    ShaderGlowmapLightmap(m, flags);
    return;
  }
  const float t = gRenderFramework.animTimeMs;
  SetTextureTransform(flags, 1, 0.01f, 0.1f, gvR_GlowFlickTile, gvR_GlowFlickRot);
  if (ShaderBegins(flags)) {
    BindPixelShader(kPsGlowFlickLightmap);
    SetStageCoordIndex(1, 0);
    // Stage 2 holds the lightmap here, hence its second coordinate set; the noise and the glow map
    // use the first.
    SetStageCoordIndex(2, 1);
    SetStageCoordIndex(3, 0);
  }
  if (ShaderSets(flags)) {
    SetBumpEnvMatrix(3, gvR_GlowFlickBump, t * gvR_GlowFlickBRot);
    const float mod = gvR_GlowFlickMod;
    // The random part lies between gvR_GlowFlickMod and 1 and is squared, which deepens the dips.
    // Two cosine waves of about 0.7 and 1.2 seconds dim it slightly more. With a GVar value of 0.5
    // the result stays between about 0.23 and 1.
    const float g = mod + (Random15() / 32767.0f) * (1.0f - mod);
    const float h = g * g * (0.98f + 0.02f * std::cos(0.0089f * t)) * (0.97f + 0.03f * std::cos(0.0052f * t));
    SetShaderConstant(0, h, h, h, h);
    CMaterial* noise = RenderDefaultMaterial(kMaterialBumpNoise);
    SetStageTexture(1, noise ? noise->mapa[MAPA_TEXTURA] : nullptr);
    SetStageTexture(2, LightmapMap());
    SetStageTexture(3, Map(m, MAPA_GLOW));
  }
  if (ShaderEnds(flags)) {
    // Undoes the turning matrix that the set phase put on stage 3, next to restoring the stages
    // themselves.
    SetBumpEnvMatrix(3, 0.0f, 0.0f);
    RestoreDefaultStages(3);
  }
}

void ShaderElectric(CMaterial* m, unsigned flags) { ElectricOrFire(m, flags, false); }
void ShaderFire(CMaterial* m, unsigned flags) { ElectricOrFire(m, flags, true); }

void ShaderGlass(CMaterial* m, unsigned flags) {
  if (DrewDiffuseWithout(kPsGlass, m, flags)) return;
  // The shader path expects a material with dif_alpha set; a null material skips the check.
  if (m) RenderCheck(m->params.dif_alpha, "mat->params.dif_alpha");
  SetupEnvMapCoords(1, m, flags, 0.0f);
  if (ShaderBegins(flags)) BindPixelShader(kPsGlass);
  if (ShaderSets(flags)) SetStageTexture(1, Map(m, MAPA_ENTORNO));
  if (ShaderEnds(flags)) RestoreDefaultStages(1);
}

void ShaderWaves(CMaterial* m, unsigned flags) {
  if (!UsesShader(kPsWaves)) {
    if (ShaderBegins(flags))
      SetStageOps(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    if (ShaderEnds(flags)) RestoreDefaultStages(0);
    return;
  }
  if (m) RenderCheck(m->params.dif_alpha, "mat->params.dif_alpha");
  SetupEnvBump(m, flags, 2, 2);
  const CMapaMat* diffuse = Map(m, MAPA_TEXTURA);
  // Without a diffuse map the layers stay still, at scale 1 and unrotated.
  const float u = diffuse ? diffuse->offsetU : 0.0f, v = diffuse ? diffuse->offsetV : 0.0f;
  const float scale = diffuse ? diffuse->scaleU : 1.0f, rot = diffuse ? diffuse->rotation : 0.0f;
  SetTextureTransform(flags, 0, u, v, scale, rot);
  // The second layer gets the negated offset, so the two drift apart: 0.1 on stage 0 is -0.1 on
  // stage 1.
  SetTextureTransform(flags, 1, -u, -v, scale, rot);
  if (ShaderBegins(flags)) {
    BindPixelShader(kPsWaves);
    SetStageCoordIndex(1, 0);
    SetStageCoordIndex(3, 0);
  }
  if (ShaderSets(flags)) {
    SetStageTexture(1, Map(m, MAPA_BUMP));
    SetStageTexture(2, Map(m, MAPA_ENTORNO));
    SetStageTexture(3, Map(m, MAPA_TEXTURA));
  }
  if (ShaderEnds(flags)) RestoreDefaultStages(3);
}

namespace {

// Scroll animates the texture and the glow map (on `glowStage` of the glow
// mode it then draws with).
void Scroll(CMaterial* m, unsigned flags, DWORD glowStage, void (*glowMode)(CMaterial*, unsigned)) {
  // The environment map has no place in the glow modes used here, so a scrolling material must not
  // carry one.
  RenderCheck(!m || !m->obt_mapa(MAPA_ENTORNO), "!mat || !mat->obt_mapa(MAPA_ENTORNO)");
  SetMapTextureTransform(m, MAPA_TEXTURA, flags, 0, 1.0f);
  // At the end the glow stage's transform is handled even without a glow map, so that no scrolling
  // is left on the stage for the next material.
  if (ShaderEnds(flags) || Map(m, MAPA_GLOW)) SetMapTextureTransform(m, MAPA_GLOW, flags, glowStage, 1.0f);
  glowMode(m, flags);
}

} // namespace

// The stage number must match where the chosen glow mode binds its glow map: 1 without a lightmap,
// 2 with one.
void ShaderScroll(CMaterial* m, unsigned flags) { Scroll(m, flags, 1, ShaderGlowmap); }
void ShaderScrollLightmap(CMaterial* m, unsigned flags) { Scroll(m, flags, 2, ShaderGlowmapLightmap); }

void ShaderNoise(CMaterial* m, unsigned flags) {
  if (DrewDiffuseWithout(kPsNoise, m, flags)) return;
  // The noise comes from moving the texture at random, so it needs no second map; the diffuse
  // constant colours it.
  SetRandomTextureOffset(flags, 0, 2.0f, 2.0f, 14.0f);
  if (ShaderBegins(flags)) BindPixelShader(kPsNoise);
  if (ShaderSets(flags)) SetDiffuseConstant(m, 0);
  if (ShaderEnds(flags)) RestoreDefaultStages(0);
}

// The post-effect modes ignore the material. Their numbers, 16 to 24, must stay in the order of
// the shader list, because PostEffectMode computes the shader from them.
void ShaderBloomFilter(CMaterial*, unsigned flags) { PostEffectMode(16, flags); }
void ShaderBloomBlur(CMaterial*, unsigned flags) { PostEffectMode(17, flags); }
void ShaderBloomTarget(CMaterial*, unsigned flags) { PostEffectMode(18, flags); }
void ShaderMotionBlurAdd(CMaterial*, unsigned flags) { PostEffectMode(19, flags); }
void ShaderMotionBlurTarget(CMaterial*, unsigned flags) { PostEffectMode(20, flags); }
void ShaderBlurTarget(CMaterial*, unsigned flags) { PostEffectMode(21, flags); }
void ShaderDUDVFilter(CMaterial*, unsigned flags) { PostEffectMode(22, flags); }
void ShaderDUDVTarget(CMaterial*, unsigned flags) { PostEffectMode(23, flags); }
void ShaderRadialBlurTarget(CMaterial*, unsigned flags) { PostEffectMode(24, flags); }
