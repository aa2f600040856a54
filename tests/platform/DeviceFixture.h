#pragma once

// A headless window with a device on it, for tests that draw and read back.

#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 64, kHeight = 48;

  explicit DeviceTest(const char* windowTitle = "device test") : windowTitle_(windowTitle) {}

  void SetUp() override {
    ASSERT_TRUE(PlatformVideoInit());
    window_ = CreatePlatformWindow(windowTitle_, kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    ASSERT_EQ(CreateHeadlessDevice(d3d_, window_, kWidth, kHeight, &dev_, &params_), D3D_OK);
  }

  void TearDown() override {
    if (dev_) {
      EXPECT_EQ(dev_->Release(), 0u);
    }
    if (d3d_) d3d_->Release();
    DestroyPlatformWindow(window_);
  }

  // Pixel as 0x00RRGGBB (the back buffer has no alpha to compare).
  uint32_t Rgb(int x, int y) { return dev_->ReadPixel(x, y) & 0xFFFFFF; }

  PlatformWindow* window_ = nullptr;
  Direct3D8* d3d_ = nullptr;
  Direct3DDevice8* dev_ = nullptr;
  D3DPRESENT_PARAMETERS params_{};

 private:
  const char* windowTitle_;
};

// A pre-transformed vertex with colour and one texture coordinate.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Draws the pixel rectangle [left, right) x [top, bottom) as a strip.
inline void DrawScreenRect(Direct3DDevice8* dev, float left, float top, float right, float bottom, D3DCOLOR color,
                           float z = 0.5f) {
  ScreenVertex v[4] = {{left - 0.5f, top - 0.5f, z, 1, color, 0, 0},
                       {right - 0.5f, top - 0.5f, z, 1, color, 1, 0},
                       {left - 0.5f, bottom - 0.5f, z, 1, color, 0, 1},
                       {right - 0.5f, bottom - 0.5f, z, 1, color, 1, 1}};
  dev->SetVertexShader(kScreenFvf);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
}
