#pragma once

// The engine's entry points used by the application.
void SetLevelPath(const char* folder, const char* name, float scaleX, float scaleY, float scaleZ);
void SetEngineIniName(const char* name);
void InitEngine3D();
void EndEngine3D();
void LevelInitEngine3D();
void LevelEndEngine3D();
// Engine callbacks by type: 1 per-frame 2D drawing, 2 per-frame 3D hook,
// 3 level-initialisation frame, 4 world destruction.
using EngineCallback = bool (*)();
void SetEngineCallback(EngineCallback callback, int type);
void RenderEngine3D();
bool IsFullScreen();
void CheckHardwareCaps();
void EndLoadingScreen();
// Percent 0..100, or -1 to advance one loading step.
void DrawProgressBar(int percent);
void ProgressBarCount();
void SetCrashFilter(bool install);
// Menu and accelerator commands the engine's window procedure handles.
void EngineCommand(int command);
