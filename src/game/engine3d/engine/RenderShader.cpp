/*
 * Picks the shader mode of a material and holds the tables that describe each mode for plain and
 * lightmapped drawing. SelectMode derives a mode name from the material's maps and the settings,
 * or takes the material's own name, and FindShaderMode turns it into a row index. The choice is
 * stamped with a mask of the settings. GetShaderMode compares that stamp with the last computed
 * mask and chooses again when they differ, so ShaderModeMask has to run before a changed setting
 * is noticed.
 */
#include "game/engine3d/engine/RenderShader.h"

#include "game/engine3d/engine/MapaMat.h"
#include "game/engine3d/engine/Material.h"
#include "game/engine3d/engine/RenderGVars.h"
#include "game/engine3d/engine/RenderLog.h"
#include "game/engine3d/engine/ShaderModes.h"

#include <strings.h>

namespace {

// Rows 0-24 of each table; row 25 is the terminator.
const ShaderModeRow kPlainModes[kShaderModeCount + 1] = {
    {0, "Diffuse", nullptr, 0, 1, 1, ShaderDiffuse},
    {1, "Envmap", "bmp/Envmap.psh", 0, 1, 1, ShaderEnvmap},
    {2, "MaskEnvmap", "bmp/MaskEnvmap.psh", 0, 0, 1, ShaderMaskEnvmap},
    {3, "MaskEnvBump", "bmp/MaskEnvBump.psh", 0, 0, 1, ShaderMaskEnvBump},
    {4, "Glowmap", "bmp/Glowmap.psh", 0, 1, 1, ShaderGlowmap},
    {5, "GlowmapMaskEnvmap", "bmp/GlowmapMaskEnvmap.psh", 0, 0, 1, ShaderGlowmapMaskEnvmap},
    {6, "GlowmapMaskEnvBump", "bmp/GlowmapMaskEnvBump.psh", 0, 0, 1, ShaderGlowmapMaskEnvBump},
    {7, "Clouds", "bmp/CloudTest.psh", 0, 1, 1, ShaderClouds},
    {8, "Hologram", "bmp/Hologram.psh", 0, 1, 1, ShaderHologram},
    {9, "GlowFlick", nullptr, 0, 1, 1, ShaderGlowmap},
    {10, "Electric", "bmp/Electric.psh", 0, 1, 1, ShaderElectric},
    {11, "Fire", "bmp/Fire.psh", 0, 1, 1, ShaderFire},
    {12, "Glass", "bmp/Glass.psh", 0, 1, 1, ShaderGlass},
    {13, "Waves", "bmp/Waves.psh", 0, 1, 1, ShaderWaves},
    {14, "Scroll", nullptr, 0, 1, 1, ShaderScroll},
    {15, "Noise", "bmp/Noise.psh", 0, 1, 1, ShaderNoise},
    {16, "BloomFilter", "bmp/BloomFilter.psh", 0, 1, 1, ShaderBloomFilter},
    {17, "BloomBlur", "bmp/BloomBlur.psh", 0, 1, 1, ShaderBloomBlur},
    {18, "BloomTarget", "bmp/BloomTarget.psh", 0, 1, 1, ShaderBloomTarget},
    {19, "MotionBlurAdd", "bmp/MotionBlurAdd.psh", 0, 1, 1, ShaderMotionBlurAdd},
    {20, "MotionBlurTarget", "bmp/MotionBlurTarget.psh", 0, 1, 1, ShaderMotionBlurTarget},
    {21, "BlurTarget", "bmp/BlurTarget.psh", 0, 1, 1, ShaderBlurTarget},
    {22, "DUDVFilter", "bmp/DUDVFilter.psh", 0, 1, 1, ShaderDUDVFilter},
    {23, "DUDVTarget", "bmp/DUDVTarget.psh", 0, 1, 1, ShaderDUDVTarget},
    {24, "RadialBlurTarget", "bmp/RadialBlurTarget.psh", 0, 1, 1, ShaderRadialBlurTarget},
    {25, nullptr, nullptr, 0, 0, 0, nullptr},
};

// Rows keep the order and names of kPlainModes, because an index found there is also used here.
// Modes 16 to 24 have neither a file nor a function in this table, so a caller must expect null.
const ShaderModeRow kLightmapModes[kShaderModeCount + 1] = {
    {0, "Diffuse", nullptr, 0, 1, 1, ShaderDiffuseLightmap},
    {1, "Envmap", "bmp/EnvmapLightmap.psh", 0, 1, 1, ShaderEnvmapLightmap},
    {2, "MaskEnvmap", "bmp/MaskEnvmapLightmap.psh", 0, 0, 1, ShaderMaskEnvmapLightmap},
    {3, "MaskEnvBump", "bmp/MaskEnvBumpLightmap.psh", 0, 0, 1, ShaderMaskEnvBumpLightmap},
    {4, "Glowmap", "bmp/GlowmapLightmap.psh", 0, 1, 1, ShaderGlowmapLightmap},
    {5, "GlowmapMaskEnvmap", "bmp/GlowmapMaskEnvmapLightmap.psh", 0, 0, 1, ShaderGlowmapMaskEnvmapLightmap},
    {6, "GlowmapMaskEnvBump", "bmp/GlowmapMaskEnvmapLightmap.psh", 0, 0, 1, ShaderGlowmapMaskEnvBump},
    {7, "Clouds", nullptr, 0, 1, 1, ShaderClouds},
    {8, "Hologram", "bmp/Hologram.psh", 0, 1, 1, ShaderHologram},
    {9, "GlowFlick", "bmp/GlowFlickLightmap.psh", 0, 1, 1, ShaderGlowFlickLightmap},
    {10, "Electric", "bmp/Electric.psh", 0, 1, 1, ShaderElectric},
    {11, "Fire", "bmp/Fire.psh", 0, 1, 1, ShaderFire},
    {12, "Glass", "bmp/Glass.psh", 0, 1, 1, ShaderGlass},
    {13, "Waves", "bmp/Waves.psh", 0, 1, 1, ShaderWaves},
    {14, "Scroll", nullptr, 0, 1, 1, ShaderScrollLightmap},
    {15, "Noise", "bmp/Noise.psh", 0, 1, 1, ShaderNoise},
    {16, "BloomFilter", nullptr, 0, 1, 1, nullptr},
    {17, "BloomBlur", nullptr, 0, 1, 1, nullptr},
    {18, "BloomTarget", nullptr, 0, 1, 1, nullptr},
    {19, "MotionBlurAdd", nullptr, 0, 1, 1, nullptr},
    {20, "MotionBlurTarget", nullptr, 0, 1, 1, nullptr},
    {21, "BlurTarget", nullptr, 0, 1, 1, nullptr},
    {22, "DUDVFilter", nullptr, 0, 1, 1, nullptr},
    {23, "DUDVTarget", nullptr, 0, 1, 1, nullptr},
    {24, "RadialBlurTarget", nullptr, 0, 1, 1, nullptr},
    {25, nullptr, nullptr, 0, 0, 0, nullptr},
};

// The position in this list is the index of the shader's handle and of its bit in gvR_PSMask:
// "bmp/specular.psh" is index 1, bit value 2. Inserting a file shifts all that follow.
const char* const kPixelShaderFiles[kPixelShaderFileCount] = {
    "bmp/lightmap.psh",          "bmp/specular.psh",          "bmp/GlowmapMaskEnvBump.psh",
    "bmp/MaskEnvBump.psh",       "bmp/MaskEnvmap.psh",        "bmp/GlowmapMaskEnvmap.psh",
    "bmp/GlowmapMaskEnvmapLightmap.psh", "bmp/MaskEnvBumpLightmap.psh", "bmp/MaskEnvmapLightmap.psh",
    "bmp/CloudTest.psh",         "bmp/Envmap.psh",            "bmp/EnvmapLightmap.psh",
    "bmp/Glowmap.psh",           "bmp/GlowmapLightmap.psh",   "bmp/Hologram.psh",
    "bmp/GlowFlickLightmap.psh", "bmp/Electric.psh",          "bmp/Fire.psh",
    "bmp/Glass.psh",             "bmp/Waves.psh",             "bmp/Noise.psh",
    "bmp/BloomFilter.psh",       "bmp/BloomBlur.psh",         "bmp/BloomTarget.psh",
    "bmp/MotionBlurAdd.psh",     "bmp/MotionBlurTarget.psh",  "bmp/BlurTarget.psh",
    "bmp/DUDVFilter.psh",        "bmp/DUDVTarget.psh",        "bmp/RadialBlurTarget.psh",
};

// The mask from the latest ShaderModeMask call, against which GetShaderMode tests its stamp.
unsigned gShaderModeMask = 0;

} // namespace

const ShaderModeRow* ShaderModeTableRow(bool lightmap, int mode) {
  // A mode equal to kShaderModeCount is let through and yields the terminator row, whose Name is
  // null; a walk over the table can stop on it.
  if (mode < 0 || mode > kShaderModeCount) return nullptr;
  return lightmap ? &kLightmapModes[mode] : &kPlainModes[mode];
}

const char* PixelShaderFileName(int index) {
  return index >= 0 && index < kPixelShaderFileCount ? kPixelShaderFiles[index] : nullptr;
}

unsigned ShaderModeMask() {
  // Only on or off counts, so changing a setting from 1 to 2 leaves the mask alone. With pixel
  // shaders and glow maps on and the other two off it is 1 + 8 = 9.
  const unsigned mask = (gvR_PShaders ? 1u : 0u) | (gvR_EnvMap ? 2u : 0u) | (gvR_EnvBump ? 4u : 0u) |
                        (gvR_GlowMap ? 8u : 0u);
  if (mask != gShaderModeMask) {
    gShaderModeMask = mask;
    CEngineLog::Debug2("ShaderModeMask: %04X", mask);
  }
  return mask;
}

unsigned LastShaderModeMask() { return gShaderModeMask; }

int FindShaderMode(const char* name) {
  // Case is ignored, which lets SelectMode's "EnvMap" find the "Envmap" row. A null name skips the
  // loop and, like an unknown one, is reported and falls back to diffuse.
  for (int i = 0; name && kPlainModes[i].Name; ++i)
    if (strcasecmp(kPlainModes[i].Name, name) == 0) return i;
  report_error_text(0, "Shader not found: %s", name ? name : "");
  return SHADER_DIFFUSE;
}

bool RenderShader::SelectMode(CMaterial* m) {
  // A map whose setting is off is treated as absent, so the name chosen below never depends on it.
  CMapaMat* bump = gvR_EnvBump ? m->obt_mapa(MAPA_BUMP) : nullptr;
  CMapaMat* glow = gvR_GlowMap ? m->obt_mapa(MAPA_GLOW) : nullptr;
  CMapaMat* diffuse = m->obt_mapa(MAPA_TEXTURA);
  const bool textureAlpha = diffuse && diffuse->HasAlpha();
  const bool env = gvR_EnvMap && m->params.reflection;
  // The texture's alpha acts as a reflection mask only when environment mapping is on and the
  // material reflects.
  const bool mask = env && textureAlpha;

  const char* name;
  // Glow is decided first, and bump counts only together with the mask. A reflecting material with
  // glow and bump maps but no texture alpha therefore gets plain "Glowmap", and the debug line
  // below reports it.
  if (glow) name = bump && mask ? "GlowmapMaskEnvBump" : mask ? "GlowmapMaskEnvmap" : "Glowmap";
  else name = bump && mask ? "MaskEnvBump" : mask ? "MaskEnvmap" : env ? "EnvMap" : "Diffuse";
  // The buffer must live until FindShaderMode has run, since the returned name may point into it.
  char explicitName[64];
  const char* shaderName = m->GetShaderName(explicitName, sizeof explicitName);
  // The material's own name overrides the derived one.
  if (shaderName) name = shaderName;

  // A mode must be cleared to -1 before it is chosen again; GetShaderMode does so.
  RenderCheck(ShaderMode == -1, "ShaderMode == -1");
  ShaderMode = FindShaderMode(name);
  TextureAlpha = textureAlpha ? 1 : 0;
  // This tests the material's reflection, not env, so the alpha is dropped even with environment
  // mapping switched off. An explicit shader name keeps it.
  if (m->params.reflection && !shaderName) TextureAlpha = 0;
  if (!shaderName && (glow || bump) && env && !mask) CEngineLog::Debug1("Invalid shader for material: %s", m->Nombre.Str());
  RenderCheck(ShaderMode < MAX_SHADER_TAB, "Mode < MAX_SHADER_TAB");
  // The plain table serves lightmapped surfaces too, as the numeric columns agree row by row in
  // both; keep them equal when editing either.
  AlphaFromTexture = kPlainModes[ShaderMode].AlphaFromTexture;
  BlendAllowed = kPlainModes[ShaderMode].BlendAllowed;
  // The call also refreshes gShaderModeMask, so stamp and global match right after a selection.
  ModeMask = ShaderModeMask();
  return true;
}

// True means the earlier choice still holds; false means that it was made anew in this call.
bool RenderShader::GetShaderMode(CMaterial* m) {
  if (ShaderMode == -1) {
    // Choosing this late is accepted only for a material without a texture map.
    RenderCheck(!m->obt_mapa(MAPA_TEXTURA), "!Mat->obt_mapa(MAPA_TEXTURA)");
    CEngineLog::Debug2("GetShaderMode: Deferred update: %s", m->Nombre.Str());
    SelectMode(m);
    return false;
  }
  if (ModeMask == gShaderModeMask) return true;
  ShaderMode = -1;
  SelectMode(m);
  return false;
}
