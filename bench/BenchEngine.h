#pragma once

// The engine started headless on the game root in a 640 x 480 window, as the
// game starts it (without splash screens), for benchmarks of engine frames.

#include "GameRoot.h"

#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "platform/Window.h"

class BenchEngine {
 public:
  // False when there is no game root or no video.
  bool Start() {
    if (!EnterGameRoot() || !PlatformVideoInit()) return false;
    // As the game without Data.packed: files come from the disk.
    OpenPackFile("Data", "", 16384);
    packsOpen_ = true;
    IndexGVarsOnce();
    window_ = CreatePlatformWindow("Tarnvelde", 640, 480);
    SetMainWindow(window_);
    gvFullScreen = 0;
    gvShowSplashScreen = 0;
    SetLevelPath("Levels/Menu", "Map/Map3D.m3d", 1, 1, 1);
    InitEngine3D();
    return true;
  }
  ~BenchEngine() {
    if (!window_) return;
    EndEngine3D();
    SetMainWindow(nullptr);
    DestroyPlatformWindow(window_);
    if (packsOpen_) ClosePacks();
  }

 private:
  PlatformWindow* window_ = nullptr;
  bool packsOpen_ = false;
};
