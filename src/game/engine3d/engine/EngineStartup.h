#pragma once

// Engine start-up, level set-up and resets, the engine and level settings
// files, and what the engine asks of the application.

#include "game/engine3d/engine/ColorIntensity.h"
#include "game/global/Maths3D.h"

#include "game/engine3d/engine/EngineHost.h"

float EngineWorldTimeSpeed();

void InitEngine3D();
void EndEngine3D();
void LevelInitEngine3D();
void LevelEndEngine3D();
void ResetEngine3D_All();
void ResetEngine3D_Textures();
void SetLevelPath(const char* folder, const char* name, float scaleX, float scaleY, float scaleZ);
const char* GetLevelPath();
void SetEngineIniName(const char* name);
const char* GetEngineIniName();
bool IsFullScreen();
int GetVideoModes(int index, char* text);
int GetVideoCurrentMode();
void SetVideoCurrentMode(int index);
bool PlayInitVideo(bool play);

// Settings of the level read at world creation (engine settings file first,
// then the level's own INI file).
struct LevelSettingsData {
  char rutaM3d[260] = "";
  ColorIntensity modelAmbient{0, 0, 0, 0, 0.0f};
  float forceClipNear = 0, forceClipFar = 0;
  char skyPath[260] = "";
  float skyParallax = 0, skyRotation = 0;
  bool fogOn = false, fogTable = false, fogLinear = true;
  float fogStart = 0.5f, fogEnd = 1.0f, fogDensity = 0.5f;
  ColorIntensity fogColor{0, 0, 0, 0, 0.0f};
  bool calcLmap2 = false;
  bool stencilShadows = false;
};
const LevelSettingsData& LevelSettings();
// Reads the level settings keys of the INI file path + extension (missing
// files and keys change nothing).
void ReadLevelIni(const char* path, const char* extension);

// The world callbacks the engine object runs.
bool CreateWorld();
bool DestroyWorld();

// Render modes toggled by the window commands: 256 wireframe, 257 vertex
// specular, 258 texture filter, 259 stencil shadows.
int GetRenderMode();
void ToggleRenderMode(int mode);
