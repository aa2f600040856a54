// Resources and their device: references, resets, programs of pixel shaders.

#include "DeviceFixture.h"

#include <string>
#include <vector>

namespace {

using DeviceLifetimeTest = DeviceTest;

TEST_F(DeviceLifetimeTest, ResourcesHoldTheirDeviceWhileTheAppHoldsThem) {
  Direct3DTexture8* tex = nullptr;
  Direct3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
  ASSERT_EQ(dev_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
  EXPECT_EQ(dev_->RefCount(), 3u);
  // Bound but released by the app: the binding keeps the texture, not the device.
  dev_->SetTexture(0, tex);
  EXPECT_EQ(tex->Release(), 0u);
  EXPECT_EQ(dev_->RefCount(), 2u);
  Direct3DBaseTexture8* back = nullptr;
  ASSERT_EQ(dev_->GetTexture(0, &back), D3D_OK);
  EXPECT_EQ(back, tex);
  EXPECT_EQ(dev_->RefCount(), 3u);
  back->Release();
  dev_->SetTexture(0, nullptr);
  EXPECT_EQ(vb->Release(), 0u);
  EXPECT_EQ(dev_->RefCount(), 1u);
}

TEST_F(DeviceLifetimeTest, ATextureOutlivesTheAppsDeviceReference) {
  Direct3DTexture8* tex = nullptr;
  ASSERT_EQ(dev_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
  // The framework's "non-zero reference count" check sees the texture.
  EXPECT_EQ(dev_->Release(), 1u);
  dev_ = nullptr;
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tex->LockRect(0, &locked, nullptr, 0), D3D_OK);
  static_cast<uint32_t*>(locked.pBits)[0] = 0xFF00FF00;
  EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
  EXPECT_EQ(tex->Release(), 0u);  // and the device goes with it
}

TEST_F(DeviceLifetimeTest, ResetRefusesWhileDefaultPoolResourcesLive) {
  Direct3DSurface8* target = nullptr;
  Direct3DTexture8* managed = nullptr;
  ASSERT_EQ(dev_->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, &target), D3D_OK);
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
  dev_->SetRenderTarget(target, nullptr);
  D3DPRESENT_PARAMETERS params = params_;
  EXPECT_EQ(dev_->Reset(&params), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // The refused reset left the device's own targets in place.
  D3DVIEWPORT8 viewport;
  dev_->GetViewport(&viewport);
  EXPECT_EQ(dev_->SetViewport(&viewport), D3D_OK);
  Direct3DSurface8* current = nullptr;
  ASSERT_EQ(dev_->GetRenderTarget(&current), D3D_OK);
  EXPECT_NE(current, target);
  current->Release();
  target->Release();
  params = params_;
  EXPECT_EQ(dev_->Reset(&params), D3D_OK);  // managed resources stay
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
  managed->UnlockRect(0);
  managed->Release();
}

TEST_F(DeviceLifetimeTest, ResourcesOfAnotherDeviceAreRefused) {
  Direct3DDevice8* other = nullptr;
  ASSERT_EQ(CreateHeadlessDevice(d3d_, window_, kWidth, kHeight, &other), D3D_OK);
  Direct3DTexture8* foreign = nullptr;
  Direct3DSurface8* target = nullptr;
  ASSERT_EQ(other->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &foreign), D3D_OK);
  ASSERT_EQ(other->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, &target), D3D_OK);
  EXPECT_EQ(dev_->SetTexture(0, foreign), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->SetRenderTarget(target, nullptr), D3DERR_INVALIDCALL);
  foreign->Release();
  target->Release();
  EXPECT_EQ(other->Release(), 0u);
  // This device still draws.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  DrawScreenRect(dev_, 0, 0, 4, 4, 0xFF00FF00);
  EXPECT_EQ(Rgb(1, 1), 0x00FF00u);
}

// A pixel shader that outputs a constant colour, distinct per `i`.
std::string ShaderText(int i) {
  return "vec4 PixelShaderMain() { return vec4(" + std::to_string(i % 256) + ".0 / 255.0, " +
         std::to_string(i / 256) + ".0 / 255.0, 0.0, 1.0); }\n";
}

TEST_F(DeviceLifetimeTest, ProgramsOfAShaderAreKeptForItsTextThenFreedWithIt) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  auto drawWith = [&](int i) {
    DWORD handle = 0;
    EXPECT_EQ(dev_->CreatePixelShader(ShaderText(i).c_str(), &handle), D3D_OK);
    dev_->SetPixelShader(handle);
    DrawScreenRect(dev_, 0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Rgb(1, 1), uint32_t(i % 256) << 16) << i;
    dev_->SetPixelShader(0);
    dev_->DeletePixelShader(handle);
  };
  drawWith(1);
  // Made again from the same text (a level change): nothing is built.
  DWORD builds = dev_->ProgramBuildCount();
  drawWith(1);
  EXPECT_EQ(dev_->ProgramBuildCount(), builds);
  // Many other shaders come and go: the first text's programs were freed.
  for (int i = 2; i < 80; ++i) drawWith(i);
  builds = dev_->ProgramBuildCount();
  drawWith(1);
  EXPECT_GT(dev_->ProgramBuildCount(), builds);
}

} // namespace
