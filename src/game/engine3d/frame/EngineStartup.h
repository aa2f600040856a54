#pragma once

// Engine start-up, level set-up and resets, the engine and level settings
// files, and what the engine asks of the application.

#include "game/engine3d/texture/LevelIni.h"
#include "game/global/Maths3D.h"

#include "game/engine3d/core/EngineHost.h"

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

// The loading sprite ("bmp/norm1.alpha.psa"), made at world creation; the
// engine's 2D pass shows it while ShowSplashScreen is 100.
class CSprite2D;
CSprite2D* GetLoadingSprite();

// The world callbacks the engine object runs.
bool CreateWorld();
bool DestroyWorld();
