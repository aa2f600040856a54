#pragma once

// A headless window with a device on it, for tests that draw and read back.

#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cmath>

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 64, kHeight = 48;

  // A test may ask for another size or depth format.
  explicit DeviceTest(const char* windowTitle = "device test", UINT width = kWidth, UINT height = kHeight,
                      D3DFORMAT depthFormat = D3DFMT_D24S8)
      : width_(width), height_(height), depthFormat_(depthFormat), windowTitle_(windowTitle) {}

  void SetUp() override {
    ASSERT_TRUE(PlatformVideoInit());
    window_ = CreatePlatformWindow(windowTitle_, int(width_), int(height_));
    ASSERT_NE(window_, nullptr);
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    ASSERT_EQ(CreateHeadlessDevice(d3d_, window_, width_, height_, &dev_, &params_, depthFormat_), D3D_OK);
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

  // The window's and the back buffer's size, and the depth buffer's format.
  UINT width_, height_;
  D3DFORMAT depthFormat_;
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

inline D3DMATRIX IdentityMatrix() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

// Left-handed perspective: forward +Z, points as row vectors.
inline D3DMATRIX PerspectiveMatrix(float fovY, float aspect, float zn, float zf) {
  float ys = 1.0f / std::tan(fovY / 2), xs = ys / aspect;
  D3DMATRIX m = {};
  m.m[0][0] = xs;
  m.m[1][1] = ys;
  m.m[2][2] = zf / (zf - zn);
  m.m[2][3] = 1;
  m.m[3][2] = -zn * zf / (zf - zn);
  return m;
}

// A device in a scene with identity world and view, a 90-degree perspective
// and lighting off, the target and buffers cleared.
class DeviceSceneTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (!dev_) return;
    D3DMATRIX id = IdentityMatrix(), proj = PerspectiveMatrix(1.5707964f, float(kWidth) / kHeight, 1, 100);
    dev_->SetTransform(D3DTS_WORLD, &id);
    dev_->SetTransform(D3DTS_VIEW, &id);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    dev_->SetRenderState(D3DRS_LIGHTING, 0);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
  }
  void TearDown() override {
    if (dev_) dev_->EndScene();
    DeviceTest::TearDown();
  }
  uint32_t Centre() { return Rgb(kWidth / 2, kHeight / 2); }
};
