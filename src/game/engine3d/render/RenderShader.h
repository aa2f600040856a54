#pragma once

class CMaterial;

// Every material is drawn in one of 25 shader modes. A mode programs the
// texture stages for the material: which maps go on which stage, how their
// coordinates are generated or animated, which pixel shader runs with which
// constants, or the fixed-function chain that replaces it. Two tables share
// names and numbers: the plain one and the lightmap one (mode + 256).

constexpr int MAX_SHADER_TAB = 32;
constexpr int kShaderModeCount = 25;
constexpr int kLightmapModeOffset = 256;
constexpr int kPixelShaderFileCount = 30;

enum ShaderModeNumber {
  SHADER_DIFFUSE = 0,
  SHADER_ENVMAP,
  SHADER_MASKENVMAP,
  SHADER_MASKENVBUMP,
  SHADER_GLOWMAP,
  SHADER_GLOWMAPMASKENVMAP,
  SHADER_GLOWMAPMASKENVBUMP,
  SHADER_CLOUDS,
  SHADER_HOLOGRAM,
  SHADER_GLOWFLICK,
  SHADER_ELECTRIC,
  SHADER_FIRE,
  SHADER_GLASS,
  SHADER_WAVES,
  SHADER_SCROLL,
  SHADER_NOISE,
  SHADER_BLOOMFILTER,
  SHADER_BLOOMBLUR,
  SHADER_BLOOMTARGET,
  SHADER_MOTIONBLURADD,
  SHADER_MOTIONBLURTARGET,
  SHADER_BLURTARGET,
  SHADER_DUDVFILTER,
  SHADER_DUDVTARGET,
  SHADER_RADIALBLURTARGET,
};

// Mode-function flags.
constexpr unsigned kShaderBegin = 1;
constexpr unsigned kShaderEnd = 2;
constexpr unsigned kShaderUpdate = 4;

using ShaderModeFunction = void (*)(CMaterial* material, unsigned flags);

struct ShaderModeRow {
  int Index;
  const char* Name;
  const char* FileName;
  unsigned Reserved;
  unsigned char AlphaFromTexture;
  unsigned char BlendAllowed;
  ShaderModeFunction fnRender;
};

// Row `mode` of the plain or the lightmap table (null past the terminator).
const ShaderModeRow* ShaderModeTableRow(bool lightmap, int mode);
// The shader files loaded at device set-up, in handle order.
const char* PixelShaderFileName(int index);

// The shader-mode mask: bit 0 R_PShaders, bit 1 R_EnvMap, bit 2 R_EnvBump,
// bit 3 R_GlowMap (each when non-zero).
unsigned ShaderModeMask();
unsigned LastShaderModeMask();
// The row whose name equals `name` ignoring case; else a warning and Diffuse.
int FindShaderMode(const char* name);

// The mode a material is drawn in, cached with the mask it was chosen under.
struct RenderShader {
  int ShaderMode = -1;
  unsigned char AlphaFromTexture = 0;
  unsigned char BlendAllowed = 0;
  unsigned char TextureAlpha = 0;
  unsigned ModeMask = 0;

  bool SelectMode(CMaterial* material);
  // True when the cached mode is still valid; else chooses again, false.
  bool GetShaderMode(CMaterial* material);
};
