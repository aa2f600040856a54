#pragma once

// The engine started headless on the sample data in a 640 x 480 window, as
// the game starts it; splash screens are shown without fades.

#include "RenderFixture.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <thread>

class EngineTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  void SetUp() override {
    const char* data = std::getenv("OLVEX_SAMPLE_DATA");
    ASSERT_NE(data, nullptr);
    // A copy of the sample data is the game root. As in the game without
    // Data.packed, files come from the disk and their names go to a list.
    CopyTreeAsInstalled(data, root_.Path());
    OpenPackFile("Data", "", 16384);
    ASSERT_TRUE(PlatformVideoInit());
    window_ = CreatePlatformWindow("Tarnvelde", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    SetMainWindow(window_);
    EngineHost host;
    host.currentLevel = [] { return current_; };
    host.requestedLevel = [] { return next_; };
    SetEngineHost(host);
    SetLevelPath("Levels/Menu", "Map/Map3D.m3d", 1, 1, 1);
  }

  void TearDown() override {
    if (g_pD3DApp) EndEngine3D();
    SetMainWindow(nullptr);
    DestroyPlatformWindow(window_);
    ClosePacks();
  }

  // Draws frames until one was drawn (the first call may find no time passed).
  void DrawFrame() {
    int before = EngineTime.frame;
    for (int i = 0; i < 50 && EngineTime.frame == before; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      RenderEngine3D();
    }
  }

  uint32_t Pixel(int x, int y) { return g_pD3DApp->m_pd3dDevice->ReadPixel(x, y) & 0xFFFFFF; }

  static inline const char* current_ = "Levels/Menu";
  static inline const char* next_ = "Levels/Menu";
  ScopedTempDir root_;
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  LogLines log_;
  ScopedGVar<GVarInt, int> windowed_{gvFullScreen, 0};
  ScopedGVar<GVarInt, int> noFade_{gvSplashScreenFade, 0};
  // The scene target and its post effects stay off unless a test asks.
  ScopedGVar<GVarInt, int> noSceneTarget_{gvR_SceneRTarget, 0};
  PlatformWindow* window_ = nullptr;
};
