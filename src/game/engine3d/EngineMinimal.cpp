// The engine is not built yet: level paths and callbacks are only stored and
// nothing is drawn.
#include "game/engine3d/OlvexEngine.h"

#include "game/global/GVar.h"
#include "game/global/StrUtil.h"

namespace {
char g_levelPath[kMaxPath];
char g_iniName[kMaxPath] = "m3d.ini";
// Indexed directly by callback type, 1 to 4, so slot 0 stays empty.
EngineCallback g_callbacks[5];
} // namespace

GVarInt gvFullScreen("FullScreen", GVF_SAVE | GVF_CMDLINE, 1, "Full screen mode (0/1)");

// Only the joined path is kept: folder "a" and name "b" give "a/b". The three numbers are ignored.
void SetLevelPath(const char* folder, const char* name, float, float, float) {
  StrFormat(g_levelPath, sizeof g_levelPath, "%s/%s", folder, name);
}
void SetEngineIniName(const char* name) { StrCopy(g_iniName, name, sizeof g_iniName); }
void InitEngine3D() {}
void EndEngine3D() {}
void LevelInitEngine3D() {}
void LevelEndEngine3D() {}
void SetEngineCallback(EngineCallback callback, int type) {
  // A type outside 1 to 4 is dropped silently, which keeps the write inside the array. A later
  // callback of the same type replaces the earlier one.
  if (type >= 1 && type <= 4) g_callbacks[type] = callback;
}
void RenderEngine3D() {}
bool IsFullScreen() { return gvFullScreen.value != 0; }
void CheckHardwareCaps() {}
void EndLoadingScreen() {}
void DrawProgressBar(int) {}
void ProgressBarCount() {}
void SetCrashFilter(bool) {}
void EngineCommand(int) {}
