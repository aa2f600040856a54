#pragma once

// A headless device with the renderer set up on it, for tests that set
// materials, draw small scenes and read the pixels back.

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/global/Log.h"
#include "platform/DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Lines the game log receives while alive.
class LogLines {
public:
  LogLines() {
    Lines().clear();
    SetDebugOutputHook([](const char* text, unsigned) { Lines().push_back(text); });
  }
  ~LogLines() { SetDebugOutputHook(nullptr); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static int Count(const std::string& part) {
    int n = 0;
    for (const std::string& l : Lines())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
};

// Sets an int or float GVar for the test's lifetime.
template <typename Var, typename Value>
class ScopedGVar {
public:
  ScopedGVar(Var& var, Value value) : var_(var), saved_(var.value) { var_.value = value; }
  ~ScopedGVar() { var_.value = saved_; }

private:
  Var& var_;
  Value saved_;
};

// A pre-transformed vertex with colour and two texture coordinate sets.
struct RenderTestVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u0, v0, u1, v1;
};
constexpr DWORD kRenderTestFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// The device of the platform tests, with the renderer on it and the sample
// data as the working folder.
class RenderTest : public DeviceTest {
public:
  RenderTest(UINT width = kWidth, UINT height = kHeight, D3DFORMAT depthFormat = D3DFMT_D24S8)
      : DeviceTest("render test", width, height, depthFormat) {}

  void SetUp() override {
    const char* data = std::getenv("OLVEX_SAMPLE_DATA");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
    ASSERT_EQ(chdir(data), 0);
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    savedSettings_ = gRenderSettings;
    gRenderSettings.diffuseMod4x = false;
    FillFramework(1);
    RenderIniD3D();
  }

  void TearDown() override {
    if (vp8.Width) EndScene();
    if (dev_) {
      RenderFinD3D();
      for (Direct3DTexture8* t : textures_) t->Release();
      textures_.clear();
      // As the engine does: device textures go before the device, texture
      // objects with the materials that use them.
      textures_release_device();
      ListaMat.DeleteAll();
      textures_delete_all();
    }
    DeviceTest::TearDown();
    gRenderFramework = RenderFramework();
    gRenderSettings = savedSettings_;
    EXPECT_EQ(chdir(savedCwd_), 0);
  }

  void FillFramework(unsigned surfaceDescReads) {
    RenderFramework& fw = gRenderFramework;
    fw.device = dev_;
    dev_->GetDeviceCaps(&fw.caps);
    d3d_->GetAdapterIdentifier(0, 0, &fw.adapter);
    fw.surfaceDescReads = surfaceDescReads;
    std::snprintf(fw.deviceStats, sizeof fw.deviceStats, "HAL (hw vp): test device");
    fw.backBuffer = D3DSURFACE_DESC{D3DFMT_X8R8G8B8, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0,
                                    D3DMULTISAMPLE_NONE, width_, height_};
    fw.depthBuffer = D3DSURFACE_DESC{depthFormat_, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, 0,
                                     D3DMULTISAMPLE_NONE, width_, height_};
    if (fw.frameNumber == 0) fw.frameNumber = 1;
  }

  // Opens a frame: clears to `background`, begins the device and renderer scene.
  void BeginScene(D3DCOLOR background = 0xFF000000) {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (RenderGetStencilBits() ? D3DCLEAR_STENCIL : 0),
                background, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
  }
  void EndScene() {
    RenderEndScene();
    dev_->EndScene();
  }

  // A texture of one colour per texel, chosen by `colorAt(x, y)`.
  template <typename ColorAt>
  Direct3DTexture8* MakeTexture(UINT w, UINT h, ColorAt colorAt) {
    Direct3DTexture8* t = nullptr;
    EXPECT_EQ(dev_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < w; ++x) row[x] = colorAt(x, y);
    }
    t->UnlockRect(0);
    textures_.push_back(t);
    return t;
  }
  Direct3DTexture8* SolidTexture(D3DCOLOR c) {
    return MakeTexture(4, 4, [c](UINT, UINT) { return c; });
  }

  // A material of the test (owned by ListaMat) with an optional diffuse texture.
  CMaterial* NewMaterial(const char* name, Direct3DTexture8* diffuse = nullptr, bool textureAlpha = false) {
    CMaterial* m = new CMaterial;
    m->Nombre.Set(name);
    m->params.lighting = 0;
    if (diffuse) {
      m->SetMapFile(MAPA_TEXTURA, name)->SetTexture(diffuse, textureAlpha);
    }
    ListaMat.Append(m);
    return m;
  }
  static void SetMap(CMaterial* m, int slot, Direct3DTexture8* texture, bool alpha = false) {
    m->SetMapFile(slot, "map")->SetTexture(texture, alpha);
  }

  // Draws the pixel rectangle [l, r) x [t, b) with the current state.
  void DrawRect(float l, float t, float r, float b, D3DCOLOR diffuse, float z = 0.5f, float rhw = 1.0f) {
    const RenderTestVertex v[4] = {{l - 0.5f, t - 0.5f, z, rhw, diffuse, 0, 0, 0, 0},
                                   {r - 0.5f, t - 0.5f, z, rhw, diffuse, 1, 0, 1, 0},
                                   {l - 0.5f, b - 0.5f, z, rhw, diffuse, 0, 1, 0, 1},
                                   {r - 0.5f, b - 0.5f, z, rhw, diffuse, 1, 1, 1, 1}};
    dev_->SetVertexShader(kRenderTestFvf);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RenderTestVertex)), D3D_OK);
  }
  void DrawMaterialRect(CMaterial* m, D3DCOLOR diffuse = 0xFFFFFFFF) {
    ASSERT_EQ(MatLog(m, 0), 0);
    DrawRect(0, 0, float(width_), float(height_), diffuse);
  }

  DWORD RenderState(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    dev_->GetRenderState(s, &v);
    return v;
  }
  DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s) {
    DWORD v = 0;
    dev_->GetTextureStageState(stage, s, &v);
    return v;
  }

  std::vector<Direct3DTexture8*> textures_;
  RenderEngineSettings savedSettings_;
  char savedCwd_[4096] = "";
  // The scene target and its post effects stay off unless a test asks.
  ScopedGVar<GVarInt, int> noSceneTarget_{gvR_SceneRTarget, 0};
};

// A perspective projection looking down +Z: x and y scales, near and far
// planes (depth 0 at the near plane, 1 at the far one).
inline Matrix4 PerspectiveProjection(float xs, float ys, float zn, float zf) {
  Matrix4 proj{};
  proj.m[0][0] = xs;
  proj.m[1][1] = ys;
  proj.m[2][2] = zf / (zf - zn);
  proj.m[2][3] = 1;
  proj.m[3][2] = -zn * zf / (zf - zn);
  return proj;
}

// Whether two 0xRRGGBB colours differ by at most `tolerance` per channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    if (ca - cb > tolerance || cb - ca > tolerance) return false;
  }
  return true;
}
