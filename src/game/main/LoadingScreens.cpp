// The engine's 2D output (sprites, fonts, framed boxes) is not built yet: the
// animation keeps its state and timing and registers with the engine, and the
// frames themselves draw nothing until the screen layer exists.
#include "game/main/LoadingScreens.h"

#include "game/engine3d/OlvexEngine.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"

#include <cstring>

namespace {

bool g_AnimationRegistered = false;
int g_AnimationFrames = 0;
double g_AnimationStart = 0;

double Clock() { return MainApp ? MainApp->GetClock() : 0.0; }

} // namespace

void StartLoadingAnimation() {
  if (!gvIsXbox.value) {
    g_AnimationRegistered = false;
    return;
  }
  g_AnimationFrames = 0;
  SetEngineCallback(DrawLoadingAnimation, 4);
  g_AnimationRegistered = true;
}

void StopLoadingAnimation() {
  if (!g_AnimationRegistered) return;
  SetEngineCallback(nullptr, 4);
  g_AnimationRegistered = false;
}

bool IsLoadingAnimationOn() { return g_AnimationRegistered; }

bool DrawLoadingTip() { return true; }

bool DrawLoadingAnimation() {
  if (g_AnimationFrames++ <= 1) g_AnimationStart = Clock();
  return true;
}

std::string AnimatedLoadingText(const char* text, double seconds) {
  std::string shown = text ? text : "";
  if (shown.size() < 3) return shown;
  int k = static_cast<int>(seconds * 3) % 5;
  size_t end = shown.size() - 3 + static_cast<size_t>(k < 3 ? k : 3);
  return shown.substr(0, end);
}
