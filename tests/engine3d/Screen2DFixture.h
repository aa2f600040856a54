#pragma once

// The engine started on the sample data (640 x 480, fonts loaded by the
// level's world creation), with frames whose 2D pass runs a test's drawing,
// and the back buffer read back whole.

#include "EngineFixture.h"
#include "ScreenFiles.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/world/Mundo.h"

#include <functional>

class Screen2DTest : public EngineTest {
public:
  static constexpr uint32_t kGrey = 0x404040;

  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    InitEngine3D();
    Motor3D->EscenaGlobal->background = {0x40, 0x40, 0x40, 0xFF, 1.0f};
    // The level's map and sky stay out of the picture: only the 2D pass draws.
    savedWorld_ = gvRenderWorld.value;
    savedSky_ = gvRenderSky.value;
    savedMap_ = gvRenderMap.value;
    gvRenderWorld.value = 0;
    gvRenderSky.value = 0;
    gvRenderMap.value = 0;
  }

  void TearDown() override {
    gvRenderWorld.value = savedWorld_;
    gvRenderSky.value = savedSky_;
    gvRenderMap.value = savedMap_;
    EngineTest::TearDown();
  }

  // Draws one frame in which `draw` runs as the game's 2D drawing.
  void Frame(std::function<void()> draw) {
    Drawing() = std::move(draw);
    SetEngineCallback(
        [] {
          Drawing()();
          return true;
        },
        1);
    DrawFrame();
    SetEngineCallback(nullptr, 1);
  }

  // The back buffer as 0x00RRGGBB, rows top first.
  std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    Direct3DSurface8* back = nullptr;
    if (FAILED(g_pD3DApp->m_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return pixels;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          pixels[size_t(y) * kWidth + x] =
              reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch)[x] &
              0xFFFFFF;
      back->UnlockRect();
    }
    back->Release();
    return pixels;
  }

  // The bounding box of the pixels that pass `is` (empty: count 0).
  struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1, count = 0;
  };
  template <typename Test>
  Box Find(const std::vector<uint32_t>& screen, Test is) {
    Box b;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (is(screen[size_t(y) * kWidth + x])) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
          ++b.count;
        }
    return b;
  }
  Box Ink(const std::vector<uint32_t>& screen) {
    return Find(screen, [](uint32_t c) { return c != kGrey; });
  }
  static int Green(uint32_t c) { return int((c >> 8) & 0xFF); }

  // Writes a file into the game root.
  void WriteData(const std::string& name, const std::string& bytes) { WriteWholeFile(root_.File(name), bytes); }

private:
  static std::function<void()>& Drawing() {
    static std::function<void()> drawing;
    return drawing;
  }

private:
  int savedWorld_ = 1, savedSky_ = 1, savedMap_ = 1;
};
