/*
 * Holds the shader mode tables and chooses a mode for each material. One description list is
 * expanded at compile time into a plain and a lightmap table with the same numbering, so a mode
 * number found in one is valid in the other. SelectMode derives a mode name from the material's
 * maps and the render settings, looks up its number and stores the settings mask it was chosen
 * under. GetShaderMode later compares that mask with the last computed one and selects again when
 * they differ.
 */
#include "game/engine3d/render/RenderShader.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/ShaderModes.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"

#include <array>
#include <strings.h>

namespace {

// The modes of both tables: name, whether the texture alpha may decide the
// material's alpha, then the pixel-shader file and function of the plain and
// of the lightmap table. Every mode allows blending.
struct ShaderModeDescription {
  const char* name;
  unsigned char alphaFromTexture;
  const char* plainFile;
  ShaderModeFunction plain;
  const char* lightmapFile;
  ShaderModeFunction lightmap;
};

// A row's position is its mode number. Rows with a null lightmap function have no lightmap
// version, so users of the table must test the function before calling it.
constexpr ShaderModeDescription kModes[kShaderModeCount] = {
    {"Diffuse", 1, nullptr, ShaderDiffuse, nullptr, ShaderDiffuseLightmap},
    {"Envmap", 1, "bmp/Envmap.psh", ShaderEnvmap, "bmp/EnvmapLightmap.psh", ShaderEnvmapLightmap},
    {"MaskEnvmap", 0, "bmp/MaskEnvmap.psh", ShaderMaskEnvmap, "bmp/MaskEnvmapLightmap.psh", ShaderMaskEnvmapLightmap},
    {"MaskEnvBump", 0, "bmp/MaskEnvBump.psh", ShaderMaskEnvBump,
     "bmp/MaskEnvBumpLightmap.psh", ShaderMaskEnvBumpLightmap},
    {"Glowmap", 1, "bmp/Glowmap.psh", ShaderGlowmap, "bmp/GlowmapLightmap.psh", ShaderGlowmapLightmap},
    {"GlowmapMaskEnvmap", 0, "bmp/GlowmapMaskEnvmap.psh", ShaderGlowmapMaskEnvmap,
     "bmp/GlowmapMaskEnvmapLightmap.psh", ShaderGlowmapMaskEnvmapLightmap},
    {"GlowmapMaskEnvBump", 0, "bmp/GlowmapMaskEnvBump.psh", ShaderGlowmapMaskEnvBump,
     "bmp/GlowmapMaskEnvmapLightmap.psh", ShaderGlowmapMaskEnvBump},
    {"Clouds", 1, "bmp/CloudTest.psh", ShaderClouds, nullptr, ShaderClouds},
    {"Hologram", 1, "bmp/Hologram.psh", ShaderHologram, "bmp/Hologram.psh", ShaderHologram},
    {"GlowFlick", 1, nullptr, ShaderGlowmap, "bmp/GlowFlickLightmap.psh", ShaderGlowFlickLightmap},
    {"Electric", 1, "bmp/Electric.psh", ShaderElectric, "bmp/Electric.psh", ShaderElectric},
    {"Fire", 1, "bmp/Fire.psh", ShaderFire, "bmp/Fire.psh", ShaderFire},
    {"Glass", 1, "bmp/Glass.psh", ShaderGlass, "bmp/Glass.psh", ShaderGlass},
    {"Waves", 1, "bmp/Waves.psh", ShaderWaves, "bmp/Waves.psh", ShaderWaves},
    {"Scroll", 1, nullptr, ShaderScroll, nullptr, ShaderScrollLightmap},
    {"Noise", 1, "bmp/Noise.psh", ShaderNoise, "bmp/Noise.psh", ShaderNoise},
    {"BloomFilter", 1, "bmp/BloomFilter.psh", ShaderBloomFilter, nullptr, nullptr},
    {"BloomBlur", 1, "bmp/BloomBlur.psh", ShaderBloomBlur, nullptr, nullptr},
    {"BloomTarget", 1, "bmp/BloomTarget.psh", ShaderBloomTarget, nullptr, nullptr},
    {"MotionBlurAdd", 1, "bmp/MotionBlurAdd.psh", ShaderMotionBlurAdd, nullptr, nullptr},
    {"MotionBlurTarget", 1, "bmp/MotionBlurTarget.psh", ShaderMotionBlurTarget, nullptr, nullptr},
    {"BlurTarget", 1, "bmp/BlurTarget.psh", ShaderBlurTarget, nullptr, nullptr},
    {"DUDVFilter", 1, "bmp/DUDVFilter.psh", ShaderDUDVFilter, nullptr, nullptr},
    {"DUDVTarget", 1, "bmp/DUDVTarget.psh", ShaderDUDVTarget, nullptr, nullptr},
    {"RadialBlurTarget", 1, "bmp/RadialBlurTarget.psh", ShaderRadialBlurTarget, nullptr, nullptr},
};

// Rows 0-24 of a table; row 25 is the terminator.
using ShaderModeTable = std::array<ShaderModeRow, kShaderModeCount + 1>;

// Copies one half of each description and gives row i the mode number i. The extra row at the end
// has a null name, which stops the search in FindShaderMode.
constexpr ShaderModeTable MakeShaderModeTable(bool lightmap) {
  ShaderModeTable table{};
  for (int i = 0; i < kShaderModeCount; ++i) {
    const ShaderModeDescription& d = kModes[i];
    table[i] = {i, d.name, lightmap ? d.lightmapFile : d.plainFile, 0, d.alphaFromTexture, 1,
                lightmap ? d.lightmap : d.plain};
  }
  table[kShaderModeCount] = {kShaderModeCount, nullptr, nullptr, 0, 0, 0, nullptr};
  return table;
}

constexpr ShaderModeTable kPlainModes = MakeShaderModeTable(false);
constexpr ShaderModeTable kLightmapModes = MakeShaderModeTable(true);

// A position here is the index used for the shader's handle and for its bit in gvR_PSMask, so
// reordering the list changes both: "bmp/specular.psh" is index 1 and is masked by the value 2.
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

// The mask last computed by ShaderModeMask, against which materials compare their own.
unsigned gShaderModeMask = 0;

} // namespace

const ShaderModeRow* ShaderModeTableRow(bool lightmap, int mode) {
  // The upper bound is inclusive: kShaderModeCount itself yields the terminator row, with null
  // name and function, and not a null pointer.
  if (mode < 0 || mode > kShaderModeCount) return nullptr;
  return lightmap ? &kLightmapModes[mode] : &kPlainModes[mode];
}

const char* PixelShaderFileName(int index) {
  return index >= 0 && index < kPixelShaderFileCount ? kPixelShaderFiles[index] : nullptr;
}

// Packs the four settings into bits and remembers the result. With only pixel shaders and glow
// maps on, the mask is 1 | 8 = 9. A changed setting reaches GetShaderMode only after this has been
// called, since that method compares against the remembered value.
unsigned ShaderModeMask() {
  const unsigned mask = (gvR_PShaders ? 1u : 0u) | (gvR_EnvMap ? 2u : 0u) | (gvR_EnvBump ? 4u : 0u) |
                        (gvR_GlowMap ? 8u : 0u);
  if (mask != gShaderModeMask) {
    gShaderModeMask = mask;
    CEngineLog::Debug2("ShaderModeMask: %04X", mask);
  }
  return mask;
}

unsigned LastShaderModeMask() { return gShaderModeMask; }

// The comparison ignores case, which is why "EnvMap" from SelectMode finds the row "Envmap". A
// null or unknown name is reported and falls back to SHADER_DIFFUSE, so the result is always a
// valid table index.
int FindShaderMode(const char* name) {
  for (int i = 0; name && kPlainModes[i].Name; ++i)
    if (strcasecmp(kPlainModes[i].Name, name) == 0) return i;
  report_error_text(0, "Shader not found: %s", name ? name : "");
  return SHADER_DIFFUSE;
}

// Bump maps count only together with a reflection mask, that is, a reflecting material whose
// diffuse map has alpha. With glow, bump, reflection and alpha the name is "GlowmapMaskEnvBump";
// without the alpha it drops to "Glowmap", and the mismatch is logged. ShaderMode must be -1 on
// entry.
bool RenderShader::SelectMode(CMaterial* m) {
  CMapaMat* bump = gvR_EnvBump ? m->obt_mapa(MAPA_BUMP) : nullptr;
  CMapaMat* glow = gvR_GlowMap ? m->obt_mapa(MAPA_GLOW) : nullptr;
  CMapaMat* diffuse = m->obt_mapa(MAPA_TEXTURA);
  const bool textureAlpha = diffuse && diffuse->HasAlpha();
  const bool env = gvR_EnvMap && m->params.reflection;
  const bool mask = env && textureAlpha;

  const char* name;
  if (glow) name = bump && mask ? "GlowmapMaskEnvBump" : mask ? "GlowmapMaskEnvmap" : "Glowmap";
  else name = bump && mask ? "MaskEnvBump" : mask ? "MaskEnvmap" : env ? "EnvMap" : "Diffuse";
  char explicitName[64];
  const char* shaderName = m->GetShaderName(explicitName, sizeof explicitName);
  // A name given by the material itself overrides the one derived from its maps.
  if (shaderName) name = shaderName;

  RenderCheck(ShaderMode == -1, "ShaderMode == -1");
  ShaderMode = FindShaderMode(name);
  TextureAlpha = textureAlpha ? 1 : 0;
  // On a reflecting material the diffuse alpha serves as the reflection mask and must not also
  // count as transparency. This tests the material alone, so it holds with gvR_EnvMap off too; an
  // explicit shader name keeps the alpha.
  if (m->params.reflection && !shaderName) TextureAlpha = 0;
  if (!shaderName && (glow || bump) && env && !mask) CEngineLog::Debug1("Invalid shader for material: %s", m->Nombre.Str());
  RenderCheck(ShaderMode < MAX_SHADER_TAB, "Mode < MAX_SHADER_TAB");
  // The plain table serves for lightmapped use as well, because both tables take these two flags
  // from the same description.
  AlphaFromTexture = kPlainModes[ShaderMode].AlphaFromTexture;
  BlendAllowed = kPlainModes[ShaderMode].BlendAllowed;
  // The call also refreshes the remembered mask, so the next GetShaderMode finds the two equal
  // until a setting changes and is picked up.
  ModeMask = ShaderModeMask();
  return true;
}

// Returns true when the stored mode is still current, and false when it had to be selected in this
// call, either for the first time or after a change of settings.
bool RenderShader::GetShaderMode(CMaterial* m) {
  if (ShaderMode == -1) {
    RenderCheck(!m->obt_mapa(MAPA_TEXTURA), "!Mat->obt_mapa(MAPA_TEXTURA)");
    CEngineLog::Debug2("GetShaderMode: Deferred update: %s", m->Nombre.Str());
    SelectMode(m);
    return false;
  }
  if (ModeMask == gShaderModeMask) return true;
  // SelectMode checks for -1, so the old mode is cleared before it runs.
  ShaderMode = -1;
  SelectMode(m);
  return false;
}
