#pragma once

#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/EngineKeys.h"

struct PlatformWindow;

// The engine's entry points used by the application.
void SetLevelPath(const char* folder, const char* name, float scaleX, float scaleY, float scaleZ);
void SetEngineIniName(const char* name);
void InitEngine3D();
void EndEngine3D();
void LevelInitEngine3D();
void LevelEndEngine3D();
// Engine callbacks by type: 1 per-frame 2D drawing, 2 per-frame 3D hook,
// 3 level-initialisation frame, 4 frames at loading steps without a progress bar.
using EngineCallback = bool (*)();
void SetEngineCallback(EngineCallback callback, int type);
void RenderEngine3D();
bool IsFullScreen();
void CheckHardwareCaps();
void EndLoadingScreen();
void ProgressBarCount();
// Percent 0 to 100, or -1 for one more loading step.
void DrawProgressBar(int percent);
void SetCrashFilter(bool install);
// Drawing into the texture targets "NewsPanel" and "Credits": true when the
// drawing now goes into the target, false when it still goes to the screen.
// Every begin is paired with an end.
bool BeginRenderTarget(const char* name);
bool EndRenderTarget();
// Menu and accelerator commands the engine's window procedure handles.
void EngineCommand(int command);
