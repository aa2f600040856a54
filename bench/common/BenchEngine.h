#pragma once

// The engine started headless on the game root in a 640 x 480 window, as the
// game starts it (without splash screens), for benchmarks of engine frames.

#include "BenchQuiet.h"
#include "GameRoot.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/render/Render.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
    // The engine's start-up installs its own report handler.
    QuietGameOutput();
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

// Draws the engine's frames over the benchmark's loop and answers the
// seconds per frame; the frame rate and the draws per frame become counters.
inline double TimeEngineFrames(benchmark::State& state) {
  const int first = EngineTime.frame;
  const unsigned draws = gRenderCounters.draws;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) RenderEngine3D();
  const double frames = double(EngineTime.frame - first);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  state.counters["fps"] = 1.0 / seconds;
  state.counters["draws_per_frame"] = double(gRenderCounters.draws - draws) / frames;
  return seconds;
}
