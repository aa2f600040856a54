/*
 * Builds the framework's list of display modes against a fake adapter and checks which mode it
 * picks. A test sets the fake's fields or the application's wishes, calls BuildDeviceList and then
 * looks at the current device and mode. The choice is made while the list is built, so each change
 * is followed by a new call. The last test reads the list through the video mode functions, which
 * write their choice to global video variables.
 */
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An adapter with a chosen mode list, capabilities and depth formats.
class FakeDirect3D : public Direct3D8 {
 public:
  std::vector<D3DDISPLAYMODE> modes;
  std::vector<D3DFORMAT> depthFormats = {D3DFMT_D16, D3DFMT_D24S8};
  DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  D3DFORMAT desktop = D3DFMT_X8R8G8B8;

  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8* id) override {
    std::memset(id, 0, sizeof *id);
    std::strcpy(id->Description, "fake adapter");
    return D3D_OK;
  }
  UINT GetAdapterModeCount(UINT) override { return UINT(modes.size()); }
  HRESULT EnumAdapterModes(UINT, UINT i, D3DDISPLAYMODE* m) override {
    *m = modes[i];
    return D3D_OK;
  }
  HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* m) override {
    *m = {1024, 768, 60, desktop};
    return D3D_OK;
  }
  HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return D3D_OK; }
  // Judges a format by its value alone and ignores the usage, so depthFormats decides which depth
  // formats are offered and, when it is empty, that no mode is usable.
  HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT f) override {
    return std::count(depthFormats.begin(), depthFormats.end(), f) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE) override {
    return D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
  HRESULT GetDeviceCaps(UINT, D3DDEVTYPE type, D3DCAPS8* caps) override {
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    std::memset(caps, 0, sizeof *caps);
    caps->DevCaps = devCaps;
    caps->Caps2 = D3DCAPS2_CANRENDERWINDOWED;
    return D3D_OK;
  }
  HRESULT CreateDevice(UINT, D3DDEVTYPE, void*, DWORD, D3DPRESENT_PARAMETERS*, Direct3DDevice8**) override {
    return D3DERR_NOTAVAILABLE;
  }
};

// The engine object's rule: no pure device.
class NoPureApp : public CD3DApp {
 public:
  // Refusing a behaviour makes the framework go on to another one: with both bits in devCaps, pure
  // hardware processing is turned down and plain hardware processing is taken.
  HRESULT CheckDevice(D3DCAPS8*, DWORD behavior, D3DFORMAT) override {
    return (behavior & D3DCREATE_PUREDEVICE) ? E_FAIL : S_OK;
  }
};

class DeviceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.m_pD3D = &fake_;
    app_.m_bUseDepthBuffer = TRUE;
  }
  // The fake is a member of the fixture and not the application's to release, so the pointer is
  // taken away before app_ is destroyed.
  void TearDown() override { app_.m_pD3D = nullptr; }
  const D3DModeInfo& Mode(DWORD i) { return app_.CurrentDevice().modes[i]; }
  const D3DModeInfo& Chosen() { return app_.CurrentMode(); }

  FakeDirect3D fake_;
  NoPureApp app_;
};

TEST_F(DeviceListTest, ModesAreListedOnceInSizeThenFormatOrder) {
  // Six modes make five entries, because 1024 x 768 in X8R8G8B8 comes at 60 and 85 Hz and refresh
  // rates are merged. Within one size the order follows falling D3DFORMAT values: X1R5G5B5 (24),
  // R5G6B5 (23), X8R8G8B8 (22).
  fake_.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 85, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R5G6B5},
                 {1024, 768, 75, D3DFMT_X1R5G5B5}, {640, 480, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5}};
  app_.m_dwCreationWidth = 1024;
  app_.m_dwCreationHeight = 768;
  app_.m_dwCreationBPP = 16;
  ASSERT_EQ(app_.BuildDeviceList(), S_OK);
  D3DDeviceInfo& device = app_.CurrentDevice();
  ASSERT_EQ(device.dwNumModes, 5u);
  const D3DFORMAT order[] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
  for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(Mode(i).Format, order[i]) << i;
  EXPECT_EQ(Mode(0).Width, 640u);
  // Preferred 16 bits: the R5G6B5 mode, not the X1R5G5B5 one listed first.
  EXPECT_EQ(Chosen().Width, 1024u);
  EXPECT_EQ(Chosen().Format, D3DFMT_R5G6B5);
  app_.m_dwCreationBPP = 32;
  ASSERT_EQ(app_.BuildDeviceList(), S_OK);
  EXPECT_EQ(Chosen().Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(Chosen().Width, 1024u);
  // A size the adapter does not offer: the 16-bit 640 x 480 mode.
  app_.m_dwCreationWidth = 1600;
  // The wish for 32 bits still stands, yet the 16-bit mode wins: without a mode of the wanted size
  // the choice falls back to entry 0.
  ASSERT_EQ(app_.BuildDeviceList(), S_OK);
  EXPECT_EQ(Chosen().Width, 640u);
  EXPECT_EQ(Chosen().Format, D3DFMT_R5G6B5);
}

TEST_F(DeviceListTest, VertexProcessingSkipsThePureDevice) {
  fake_.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}};
  ASSERT_EQ(app_.BuildDeviceList(), S_OK);
  EXPECT_EQ(Chosen().dwBehavior, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
  fake_.devCaps = 0;
  ASSERT_EQ(app_.BuildDeviceList(), S_OK);
  EXPECT_EQ(Chosen().dwBehavior, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
}

TEST_F(DeviceListTest, DepthFormatFollowsTheMinimumBits) {
  fake_.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}};
  // Depth bits are a minimum, so D32 satisfies 24. Stencil bits count when an accepted format has
  // them: 16 and 8 give D24S8 if it is offered, but D16 if D24X8 is the alternative.
  struct Case {
    std::vector<D3DFORMAT> accepted;
    DWORD depth, stencil;
    D3DFORMAT chosen;
  } cases[] = {
      {{D3DFMT_D16, D3DFMT_D24S8}, 16, 0, D3DFMT_D16},
      {{D3DFMT_D16, D3DFMT_D24S8}, 16, 8, D3DFMT_D24S8},
      {{D3DFMT_D16, D3DFMT_D24X8}, 16, 8, D3DFMT_D16},  // no stencil formats
      {{D3DFMT_D16, D3DFMT_D24X8}, 24, 8, D3DFMT_D24X8},
      {{D3DFMT_D32}, 24, 0, D3DFMT_D32},
  };
  for (const Case& c : cases) {
    fake_.depthFormats = c.accepted;
    app_.m_dwMinDepthBits = c.depth;
    app_.m_dwMinStencilBits = c.stencil;
    ASSERT_EQ(app_.BuildDeviceList(), S_OK);
    EXPECT_EQ(Chosen().DepthStencilFormat, c.chosen) << c.depth << " " << c.stencil;
  }
  // No depth format at all: no usable mode, no device.
  fake_.depthFormats = {};
  EXPECT_EQ(app_.BuildDeviceList(), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST_F(DeviceListTest, VideoModesReportTheirBitsPerPixel) {
  // The 1-5-5-5 formats count as 16 bits, because the size of a pixel in memory is reported and
  // not its colour bits.
  struct Case {
    D3DFORMAT format;
    int bpp;
  } cases[] = {{D3DFMT_A1R5G5B5, 16}, {D3DFMT_X1R5G5B5, 16}, {D3DFMT_R5G6B5, 16}, {D3DFMT_X8R8G8B8, 32},
               {D3DFMT_A8R8G8B8, 32}};
  for (const Case& c : cases) {
    fake_.modes = {{800, 600, 60, c.format}};
    ASSERT_EQ(app_.BuildDeviceList(), S_OK);
    ASSERT_EQ(GetVideoModes(-1, nullptr), 1);
    char text[256];
    GetVideoModes(0, text);
    EXPECT_EQ(std::string(text), "800x600 (" + std::to_string(c.bpp) + " bpp)");
    SetVideoCurrentMode(0);
    EXPECT_EQ(gvVideoBPP.value, c.bpp) << text;
  }
  // Choosing a mode leaves a reset request for the next frame and changes global variables; both
  // are undone here so that later tests in this process start from the defaults.
  ClearVideoResetRequest();
  gvVideoWidth = gvVideoWidth.def;
  gvVideoHeight = gvVideoHeight.def;
  gvVideoBPP = gvVideoBPP.def;
}

} // namespace
