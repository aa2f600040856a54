/*
 * Defines the globals that the engine's parts share, and gives access to the file settings through
 * a pointer set from outside.
 */
#include "game/engine3d/core/EngineState.h"

#include "game/engine3d/core/EngineSettings.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/core/RenderSettings.h"

Direct3DDevice8* _pd3dDevice = nullptr;
RenderFramework gRenderFramework;
RenderEngineSettings gRenderSettings;
EngineTimeData EngineTime;
RenderStatsData RenderStats;
bool bEngineDedicated = false;

namespace {
const MotorSettings* g_engineFileSettings = nullptr;
}  // namespace

const MotorSettings& EngineFileSettings() {
  static const MotorSettings defaults;
  // The pointer is not owned: its target must outlive its use here.
  return g_engineFileSettings ? *g_engineFileSettings : defaults;
}

void SetEngineFileSettings(const MotorSettings* settings) { g_engineFileSettings = settings; }
