#pragma once

// The level settings: read at every world creation from the engine settings
// file first and then from the level's own INI file, so the level file
// overrides what the engine file gives.

#include "game/engine3d/util/ColorIntensity.h"

struct LightmapSettings {
  bool use = false, dialog = true, compute = false, multitexture = false, softShadows = false;
  bool writeTemporaryMaps = false;
  float shadowAttenuation = 0.0f, scale = 1.0f, resolution = 0.5f;
  int textureWidth = 256, textureHeight = 256;
  float gamma = 1.0f, brightness = 1.0f;
  bool radiosity = false, globalIllumination = false, noAmbientLight = false, modulate4x = false;
  int bounces = 1;
  float radiosityCoefficient = 0.1f;
  bool calcLmap2 = false, useTxf = false;
};

struct StencilShadowSettings {
  bool use = false;  // set from R_StencilShadows at every world creation
  bool destAlpha = false;
};

struct FlareSettings {
  float defaultSize = 200.0f;
  bool distanceAttenuation = false;
  float attenuationStart = 200.0f, attenuationEnd = 3000.0f;
  float fadeIn = 8.0f, fadeOut = 8.0f;
  bool showInfo = false;
};

struct LevelSettingsData {
  char rutaM3d[260] = "";
  ColorIntensity modelAmbient{0, 0, 0, 0, 0.0f};
  float forceClipNear = 0, forceClipFar = 0;
  char skyPath[260] = "";
  float skyParallax = 0, skyRotation = 0;
  bool fogOn = false, fogTable = false, fogLinear = true;
  float fogStart = 0.5f, fogEnd = 1.0f, fogDensity = 0.5f;
  ColorIntensity fogColor{0, 0, 0, 0, 0.0f};
  LightmapSettings lightmap;
  StencilShadowSettings stencil;
  FlareSettings flares;
};

const LevelSettingsData& LevelSettings();
// The map's lighting settings: the lighting dialog and the map load change them.
LightmapSettings& MapLightSettings();
// The level's stencil-shadow settings, which the shadows' switch reads.
StencilShadowSettings& LevelStencilSettings();
// Clears what belongs to the previous level (forced clip planes, sky, fog
// colour, model ambient), takes the level's map path and the stencil-shadow
// switch; every other setting keeps its value until a file sets it.
void StartLevelSettings(const char* levelPath, bool stencilShadows);
// Puts back settings taken before (the engine's end restores what its start
// found).
void SetLevelSettings(const LevelSettingsData& settings);
// Reads the level settings keys of the INI file path + extension (missing
// files and keys change nothing).
void ReadLevelIni(const char* path, const char* extension);
