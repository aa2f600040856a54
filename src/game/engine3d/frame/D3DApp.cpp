/*
 * Finds the Direct3D 8 adapters, devices and modes that can be used, creates a device for the
 * chosen one and draws frames with it. Create runs the enumeration, then the scene, then
 * InitDevice; RenderFrame then moves and draws the scene and rebuilds the device's resources after
 * a loss. The choice lives in m_Adapters and its current indices, from which BuildPresentParams
 * fills m_d3dpp for both creation and reset. Each new or dropped device is copied to
 * gRenderFramework, where the renderer reads it, so a change of device has to go through
 * PublishDevice.
 */
#include "game/engine3d/frame/D3DApp.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/engine3d/render/RenderGamma.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/D3DFormatName.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/StrUtil.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstring>

CD3DApp* g_pD3DApp = nullptr;

namespace {

bool Is16BitFormat(D3DFORMAT f) { return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5; }

const char* ErrorText(HRESULT code) {
  switch (code) {
    case E_OUTOFMEMORY: return "Not enough memory.";
    case D3DAPPERR_NODIRECT3D:
      return "Could not initialize Direct3D. You may\nwant to check that DirectX 8.1 or better\nis correctly "
             "installed on your system.\n";
    case D3DAPPERR_NOCOMPATIBLEDEVICES: return "Could not find any compatible Direct3D\ndevices.";
    case D3DAPPERR_NOWINDOWABLEDEVICES:
      return "This program cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
             "desktop settings to a\n16- or 32-bit display mode and re-run this\nprogram.";
    case D3DAPPERR_NOHARDWAREDEVICE: return "No hardware-accelerated Direct3D devices\nwere found.";
    case D3DAPPERR_HALNOTCOMPATIBLE:
      return "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
    case D3DAPPERR_NOWINDOWEDHAL: return "Your Direct3D hardware accelerator cannot\nrender into a window.\n";
    case D3DAPPERR_NODESKTOPHAL:
      return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
             "settings.\n";
    case D3DAPPERR_NOHALTHISMODE:
      return "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator "
             "with the current desktop display\nsettings.\n";
    case D3DAPPERR_NONZEROREFCOUNT:
      return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case D3DAPPERR_MEDIANOTFOUND: return "Could not load required media.";
    case D3DAPPERR_RESIZEFAILED: return "Could not reset the Direct3D device.";
    case D3DERR_OUTOFVIDEOMEMORY: return "Not enough video memory.";
    default: return "Generic application error.";
  }
}

// The pure flag is tested first because BuildDeviceList combines it with the hardware flag; the
// other way round a pure device would be described as plain hardware processing.
const char* BehaviorText(DWORD behavior, bool hal) {
  if (behavior & D3DCREATE_PUREDEVICE) return hal ? " (pure hw vp)" : " (simulated pure hw vp)";
  if (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) return hal ? " (hw vp)" : " (simulated hw vp)";
  if (behavior & D3DCREATE_MIXED_VERTEXPROCESSING) return hal ? " (mixed vp)" : " (simulated mixed vp)";
  return hal ? " (sw vp)" : "";
}

// The first 16-bit 640 x 480 mode, else the last 640 x 480 one; then, among
// the modes of the preferred size, the first 16-bit one, else the last one;
// then the first of them in the preferred depth.
void ChooseDefaultMode(D3DDeviceInfo& device, DWORD width, DWORD height, DWORD bpp) {
  // kMaxDeviceModes serves as "none found", since it is one past the last valid index. With no
  // mode of that size the current choice is left alone and the answer is false.
  auto pick = [&](DWORD w, DWORD h) {
    DWORD first16 = kMaxDeviceModes, last = kMaxDeviceModes;
    for (DWORD m = 0; m < device.dwNumModes; ++m) {
      if (device.modes[m].Width != w || device.modes[m].Height != h) continue;
      if (first16 == kMaxDeviceModes && Is16BitFormat(device.modes[m].Format)) first16 = m;
      last = m;
    }
    if (last == kMaxDeviceModes) return false;
    device.dwCurrentMode = first16 != kMaxDeviceModes ? first16 : last;
    return true;
  };
  // The result is ignored on purpose: 640 x 480 is just the fallback if the preferred size is
  // missing. If both are missing, the index stays 0 from the caller's memset.
  pick(640, 480);
  if (!pick(width, height)) return;
  for (DWORD m = 0; m < device.dwNumModes; ++m) {
    const D3DModeInfo& mode = device.modes[m];
    if (mode.Width != width || mode.Height != height) continue;
    // A depth other than 16 is matched as 32-bit. With no match, the mode picked by size stands.
    bool match = bpp == 16 ? mode.Format == D3DFMT_R5G6B5
                           : (mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_A8R8G8B8);
    if (match) {
      device.dwCurrentMode = m;
      return;
    }
  }
}

} // namespace

CD3DApp::CD3DApp() {
  std::memset(m_Adapters, 0, sizeof m_Adapters);
  g_pD3DApp = this;
}

// The global is cleared only if it still points here, so destroying an older application does not
// unhook a newer one.
CD3DApp::~CD3DApp() {
  if (g_pD3DApp == this) g_pD3DApp = nullptr;
}

// Accepts any combination; with this answer BuildDeviceList keeps the first vertex processing
// choice it offers.
HRESULT CD3DApp::CheckDevice(D3DCAPS8*, DWORD, D3DFORMAT) { return S_OK; }

// Needs m_hWnd to be set already. The window bounds are read before InitDevice because a windowed
// back buffer takes its size from them. On each failure after the interface is made, it is
// released and nulled, and the error is both shown and returned.
HRESULT CD3DApp::Create(void*) {
  m_pD3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (!m_pD3D) return DisplayError(D3DAPPERR_NODIRECT3D, MSGERR_APPMUSTEXIT);
  HRESULT hr = BuildDeviceList();
  if (FAILED(hr)) {
    m_pD3D->Release();
    m_pD3D = nullptr;
    return DisplayError(hr, MSGERR_APPMUSTEXIT);
  }
  if (!m_hWndFocus) m_hWndFocus = m_hWnd;
  UpdateWindowBounds();
  // The device is made only for a scene that came up.
  hr = InitScene();
  if (SUCCEEDED(hr)) hr = InitDevice();
  if (FAILED(hr)) {
    if (m_pD3D) m_pD3D->Release();
    m_pD3D = nullptr;
    return DisplayError(hr, MSGERR_APPMUSTEXIT);
  }
  app_timer(TIMER_START);
  m_bReady = TRUE;
  return S_OK;
}

// Width and height fall back separately, so a client area of 800 x 0 becomes 800 x 480 and the
// back buffer is never asked for with an empty size.
void CD3DApp::UpdateWindowBounds() {
  GetPlatformWindowClientSize(m_hWnd, m_windowWidth, m_windowHeight);
  if (m_windowWidth <= 0) m_windowWidth = 640;
  if (m_windowHeight <= 0) m_windowHeight = 480;
}

// Works in two passes. The first gathers the modes and formats of each adapter, tests them on the
// HAL and REF devices and keeps the devices left with at least one mode. The second picks the
// default device, and the four hal flags collected on the way explain a fall back to REF.
HRESULT CD3DApp::BuildDeviceList() {
  static const D3DDEVTYPE kTypes[kMaxDevicesPerAdapter] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
  static const char* kTypeNames[kMaxDevicesPerAdapter] = {"HAL", "REF"};
  bool halExists = false, halWindowed = false, halDesktop = false, halUsable = false;
  m_dwNumAdapters = 0;
  for (UINT a = 0; a < m_pD3D->GetAdapterCount() && m_dwNumAdapters < kMaxAdapters; ++a) {
    D3DAdapterInfo& adapter = m_Adapters[m_dwNumAdapters];
    std::memset(&adapter, 0, sizeof adapter);
    m_pD3D->GetAdapterIdentifier(a, 0, &adapter.d3dAdapterIdentifier);
    m_pD3D->GetAdapterDisplayMode(a, &adapter.d3ddmDesktop);

    D3DDISPLAYMODE modes[kMaxGatheredModes];
    D3DFORMAT formats[kMaxGatheredFormats];
    DWORD numModes = 0, numFormats = 0;
    // The desktop format takes slot 0 even before the modes are read. Later tests of `f == 0` and
    // `confirmed[0]` rely on this to ask whether the device works with the current desktop.
    formats[numFormats++] = adapter.d3ddmDesktop.Format;
    for (UINT m = 0; m < m_pD3D->GetAdapterModeCount(a); ++m) {
      D3DDISPLAYMODE mode;
      m_pD3D->EnumAdapterModes(a, m, &mode);
      bool known = false;
      // Direct3D lists a mode once for each refresh rate; the rate is not kept, so those entries
      // collapse into one.
      for (DWORD i = 0; i < numModes && !known; ++i)
        known = modes[i].Width == mode.Width && modes[i].Height == mode.Height && modes[i].Format == mode.Format;
      if (!known && numModes < kMaxGatheredModes) modes[numModes++] = mode;
      bool knownFormat = std::find(formats, formats + numFormats, mode.Format) != formats + numFormats;
      if (!knownFormat && numFormats < kMaxGatheredFormats) formats[numFormats++] = mode.Format;
    }
    // ChooseDefaultMode depends on this order when it takes the first or last mode of a size.
    // Within one size the higher format value comes first, so D3DFMT_R5G6B5 (23) stands before
    // D3DFMT_X8R8G8B8 (22).
    std::sort(modes, modes + numModes, [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) {
      if (x.Width != y.Width) return x.Width < y.Width;
      if (x.Height != y.Height) return x.Height < y.Height;
      return x.Format > y.Format;
    });

    for (int t = 0; t < kMaxDevicesPerAdapter; ++t) {
      // The slot is counted only at the end of the loop, if it received a mode. A device type that
      // fails leaves dwNumDevices unchanged and the next type clears and reuses the slot.
      D3DDeviceInfo& device = adapter.devices[adapter.dwNumDevices];
      std::memset(&device, 0, sizeof device);
      device.DeviceType = kTypes[t];
      device.strDesc = kTypeNames[t];
      if (FAILED(m_pD3D->GetDeviceCaps(a, kTypes[t], &device.d3dCaps))) continue;
      bool hal = kTypes[t] == D3DDEVTYPE_HAL;
      bool confirmed[kMaxGatheredFormats] = {};
      DWORD behavior[kMaxGatheredFormats] = {};
      D3DFORMAT depth[kMaxGatheredFormats] = {};
      for (DWORD f = 0; f < numFormats; ++f) {
        if (FAILED(m_pD3D->CheckDeviceType(a, kTypes[t], formats[f], formats[f], FALSE))) continue;
        D3DCAPS8& caps = device.d3dCaps;
        DWORD choices[4];
        int n = 0;
        // Choices are listed from pure hardware down to software processing, and the loop below
        // stops at the first one CheckDevice accepts. Without hardware transform and lighting,
        // software is the sole candidate.
        if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
          if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE)
            choices[n++] = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
          choices[n++] = D3DCREATE_HARDWARE_VERTEXPROCESSING;
          choices[n++] = D3DCREATE_MIXED_VERTEXPROCESSING;
        }
        choices[n++] = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        for (int c = 0; c < n && !confirmed[f]; ++c) {
          if (SUCCEEDED(CheckDevice(&caps, choices[c], formats[f]))) {
            confirmed[f] = true;
            behavior[f] = choices[c];
          }
        }
        if (confirmed[f] && m_bUseDepthBuffer) {
          // When a depth buffer is wanted, a colour format with no matching depth format loses its
          // confirmation, and its modes are then left out.
          confirmed[f] = FindDepthStencilFormat(a, kTypes[t], formats[f], &depth[f]);
          if (confirmed[f] && hal)
            CEngineLog::Info("Backbuffer format valid: %-8s %-8s", d3d_format_name(formats[f]),
                             d3d_format_name(depth[f]));
        }
        if (hal && confirmed[f]) {
          halExists = true;
          if (caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) {
            halWindowed = true;
            if (f == 0) halDesktop = true;
          }
        }
      }
      // Each mode takes over the behaviour and depth format found for its colour format, so
      // creating the device later needs no new tests.
      for (DWORD m = 0; m < numModes && device.dwNumModes < kMaxDeviceModes; ++m) {
        for (DWORD f = 0; f < numFormats; ++f) {
          if (modes[m].Format != formats[f] || !confirmed[f]) continue;
          device.modes[device.dwNumModes++] = {modes[m].Width, modes[m].Height, modes[m].Format, behavior[f],
                                               depth[f]};
          if (hal) halUsable = true;
        }
      }
      ChooseDefaultMode(device, m_dwCreationWidth, m_dwCreationHeight, m_dwCreationBPP);
      // Windowed running requires the desktop format to be confirmed as well as the capability
      // bit. Such a device starts out as windowed; the default choice below overrides that for a
      // fullscreen start.
      if (confirmed[0] && (device.d3dCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)) {
        device.bCanDoWindowed = TRUE;
        device.bWindowed = TRUE;
      }
      if (device.dwNumModes > 0) ++adapter.dwNumDevices;
    }
    if (adapter.dwNumDevices > 0) ++m_dwNumAdapters;
  }
  if (m_dwNumAdapters == 0) return D3DAPPERR_NOCOMPATIBLEDEVICES;

  // Default device.
  for (DWORD a = 0; a < m_dwNumAdapters; ++a) {
    // HAL is enumerated before REF, so within an adapter it wins if it qualifies. A fullscreen
    // start accepts nothing but HAL; otherwise the device must be able to run in a window.
    for (DWORD d = 0; d < m_Adapters[a].dwNumDevices; ++d) {
      D3DDeviceInfo& device = m_Adapters[a].devices[d];
      if (m_bStartFullscreen) {
        if (device.DeviceType != D3DDEVTYPE_HAL) continue;
        device.bWindowed = FALSE;
      } else if (!device.bCanDoWindowed) {
        continue;
      }
      m_dwAdapter = a;
      m_Adapters[a].dwCurrentDevice = d;
      m_bWindowed = device.bWindowed;
      if (device.DeviceType == D3DDEVTYPE_REF) {
        // The first missing ability names the reason. If a HAL device has usable modes but cannot
        // draw in a window, halExists and halUsable are true and halWindowed is false, giving
        // D3DAPPERR_NOWINDOWEDHAL.
        HRESULT why = !halExists     ? D3DAPPERR_NOHARDWAREDEVICE
                      : !halUsable   ? D3DAPPERR_HALNOTCOMPATIBLE
                      : !halWindowed ? D3DAPPERR_NOWINDOWEDHAL
                      : !halDesktop  ? D3DAPPERR_NODESKTOPHAL
                                     : D3DAPPERR_NOHALTHISMODE;
        DisplayError(why, MSGWARN_SWITCHEDTOREF);
      }
      return S_OK;
    }
  }
  return D3DAPPERR_NOWINDOWABLEDEVICES;
}

// Candidates are tried in table order: first those meeting both minimum depth and stencil bits,
// then those meeting depth alone, and last D16 whatever was asked. With 24 depth and 8 stencil
// bits, D24S8 is tried first, then D24X8, D32 and D16. `*depth` is written only on success.
BOOL CD3DApp::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT target, D3DFORMAT* depth) {
  DWORD d = m_dwMinDepthBits, s = m_dwMinStencilBits;
  struct Candidate {
    D3DFORMAT format;
    bool allowed;
  } candidates[] = {
      {D3DFMT_D16, d <= 16 && s == 0},     {D3DFMT_D15S1, d <= 15 && s <= 1}, {D3DFMT_D24X8, d <= 24 && s == 0},
      {D3DFMT_D24S8, d <= 24 && s <= 8},   {D3DFMT_D24X4S4, d <= 24 && s <= 4}, {D3DFMT_D32, d <= 32 && s == 0},
      {D3DFMT_D16, d <= 16},               {D3DFMT_D24X8, d <= 24},           {D3DFMT_D32, d <= 32},
      {D3DFMT_D16, true},
  };
  for (const Candidate& c : candidates) {
    if (!c.allowed) continue;
    // Two questions have to pass: whether the format exists as a depth surface in this display
    // mode, and whether it can be paired with the render target.
    if (SUCCEEDED(m_pD3D->CheckDeviceFormat(adapter, type, target, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                            c.format)) &&
        SUCCEEDED(m_pD3D->CheckDepthStencilMatch(adapter, type, target, target, c.format))) {
      *depth = c.format;
      return TRUE;
    }
  }
  return FALSE;
}

// Reads device.bWindowed rather than m_bWindowed, so whoever switches the window mode must set the
// device's flag before calling this.
void CD3DApp::BuildPresentParams() {
  D3DAdapterInfo& adapter = CurrentAdapter();
  D3DDeviceInfo& device = CurrentDevice();
  D3DModeInfo& mode = CurrentMode();
  std::memset(&m_d3dpp, 0, sizeof m_d3dpp);
  m_d3dpp.Windowed = device.bWindowed;
  m_d3dpp.BackBufferCount = 1;
  m_d3dpp.MultiSampleType = device.MultiSampleType;
  m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_d3dpp.EnableAutoDepthStencil = m_bUseDepthBuffer;
  m_d3dpp.AutoDepthStencilFormat = mode.DepthStencilFormat;
  m_d3dpp.hDeviceWindow = GetNativeWindow(m_hWnd);
  if (device.bWindowed) {
    m_d3dpp.BackBufferWidth = m_windowWidth;
    m_d3dpp.BackBufferHeight = m_windowHeight;
    // In a window Direct3D 8 wants the desktop's format, the default presentation interval and a
    // refresh rate of 0; the memset above has already supplied the last.
    m_d3dpp.BackBufferFormat = adapter.d3ddmDesktop.Format;
    m_d3dpp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  } else {
    m_d3dpp.BackBufferWidth = mode.Width;
    m_d3dpp.BackBufferHeight = mode.Height;
    m_d3dpp.BackBufferFormat = mode.Format;
    m_d3dpp.FullScreen_PresentationInterval = m_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    m_d3dpp.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
  }
}

unsigned& CD3DApp::SurfaceDescReadsOfEveryApp() {
  static unsigned reads = 0;
  return reads;
}

void CD3DApp::PublishDevice() {
  gRenderFramework.device = m_pd3dDevice;
  // With no device only the pointer is cleared. The other fields keep the last device's values,
  // among them the read count that ReadSurfaceDescriptions continues from.
  if (!m_pd3dDevice) return;
  gRenderFramework.caps = m_d3dCaps;
  gRenderFramework.adapter = CurrentAdapter().d3dAdapterIdentifier;
  // The count of every framework of the process, so that the renderer tells
  // the device of a new engine from the last one of an engine before it.
  gRenderFramework.surfaceDescReads = SurfaceDescReadsOfEveryApp();
  StrCopy(gRenderFramework.deviceStats, m_strDeviceStats, sizeof gRenderFramework.deviceStats);
  gRenderFramework.backBuffer = m_d3dsdBackBuffer;
  gRenderFramework.depthBuffer = m_d3dsdDepthBuffer;
}

// Needs a live device. Returns the references still held after the release; callers take anything
// above 0 as an object that was not freed. The null pointer is published at once so that the
// renderer does not keep the old one.
unsigned long CD3DApp::DropDevice() {
  const unsigned long left = m_pd3dDevice->Release();
  m_pd3dDevice = nullptr;
  PublishDevice();
  return left;
}

// While the scene is stopped, the flag makes RenderFrame call MoveFrame one time, so the scene is
// brought up to date with the new device without starting to run.
void CD3DApp::StepOnceIfStopped() {
  if (m_bFrameMoving) return;
  m_bSingleStep = TRUE;
  app_timer(TIMER_START);
  app_timer(TIMER_STOP);
}

void CD3DApp::ReadSurfaceDescriptions() {
  Direct3DSurface8* surface = nullptr;
  if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
    surface->GetDesc(&m_d3dsdBackBuffer);
    // Both surface getters add a reference. Keeping it would make a later Reset fail and leave
    // DropDevice with a count above 0.
    surface->Release();
  }
  if (m_bUseDepthBuffer && SUCCEEDED(m_pd3dDevice->GetDepthStencilSurface(&surface))) {
    surface->GetDesc(&m_d3dsdDepthBuffer);
    surface->Release();
  }
  ++m_dwSurfaceDescReads;
  // The count goes on from every earlier application's and from the last
  // device published, so that the renderer reports a new device as new.
  unsigned& every = SurfaceDescReadsOfEveryApp();
  // Always ends above both counts: with 3 here and 5 last published, the new value is 6.
  every = std::max(every, gRenderFramework.surfaceDescReads) + 1;
  PublishDevice();
}

// The surface descriptions are read and published before CreateDeviceObjects, so that object
// creation finds the current device in gRenderFramework. If creating or restoring objects fails,
// they are lost, released and the device dropped, in that order, so no half-built device stays
// behind.
HRESULT CD3DApp::InitDevice() {
  D3DAdapterInfo& adapter = CurrentAdapter();
  D3DDeviceInfo& device = CurrentDevice();
  D3DModeInfo& mode = CurrentMode();
  m_bWindowed = device.bWindowed;
  AdjustWindowStyle();
  BuildPresentParams();
  HRESULT hr = m_pD3D->CreateDevice(m_dwAdapter, device.DeviceType, GetNativeWindow(m_hWndFocus), mode.dwBehavior,
                                    &m_d3dpp, &m_pd3dDevice);
  if (SUCCEEDED(hr)) {
    if (m_bWindowed) ShowPlatformWindow(m_hWnd, true);
    m_pd3dDevice->GetDeviceCaps(&m_d3dCaps);
    m_dwCreateFlags = mode.dwBehavior;
    bool hal = device.DeviceType == D3DDEVTYPE_HAL;
    StrFormat(m_strDeviceStats, sizeof m_strDeviceStats, "%s%s%s%s",
             hal ? "HAL" : device.DeviceType == D3DDEVTYPE_REF ? "REF" : "SW", BehaviorText(mode.dwBehavior, hal),
             hal ? ": " : "", hal ? adapter.d3dAdapterIdentifier.Description : "");
    ReadSurfaceDescriptions();
    hr = CreateDeviceObjects();
    if (SUCCEEDED(hr)) hr = RestoreDevice();
    if (SUCCEEDED(hr)) {
      m_bActive = TRUE;
      return S_OK;
    }
    LoseDeviceObjects();
    ReleaseDeviceObjects();
    DropDevice();
  }
  // A HAL failure is shown as fatal here; for other device types the code is just handed back.
  if (device.DeviceType == D3DDEVTYPE_HAL) return DisplayError(hr, MSGERR_APPMUSTEXIT);
  return hr;
}

// Expects m_d3dpp to be filled and resources in the default pool to be released, since Direct3D 8
// refuses a reset while they exist. The gamma ramp is set again only once the reset has worked.
HRESULT CD3DApp::ResetDevice() {
  HRESULT hr = m_pd3dDevice->Reset(&m_d3dpp);
  if (FAILED(hr)) {
    CEngineLog::Error("ERROR: 'pd3dDevice->Reset()' failed: %08X", unsigned(hr));
    return hr;
  }
  set_gamma_ramp();
  return S_OK;
}

// Runs the full cycle around a reset: objects go before it, and the surface sizes are read again
// before objects are made anew. The caller prepares m_d3dpp first. A failure returns at once,
// leaving the later steps undone.
HRESULT CD3DApp::ResetEnvironment() {
  LoseDeviceObjects();
  ReleaseDeviceObjects();
  HRESULT hr = ResetDevice();
  if (FAILED(hr)) return hr;
  ReadSurfaceDescriptions();
  ShowResetScreen();
  hr = CreateDeviceObjects();
  if (FAILED(hr)) return hr;
  hr = RestoreDevice();
  if (FAILED(hr)) return hr;
  StepOnceIfStopped();
  return S_OK;
}

HRESULT CD3DApp::AdjustWindowStyle() {
  // A windowed device keeps the window as it is; fullscreen covers the
  // display with the mode's size and hides the cursor.
  if (!m_bWindowed) ShowPlatformWindow(m_hWnd, true);
  return S_OK;
}

// If the current fullscreen device cannot run in a window, the first one that can is selected and
// a new device is created. Otherwise the same device is reset with the other window mode. E_FAIL
// means no device can run in a window.
HRESULT CD3DApp::ToggleFullscreen() {
  D3DDeviceInfo& device = CurrentDevice();
  if (!m_bWindowed && !device.bCanDoWindowed) {
    // Only another device can run in a window.
    for (DWORD a = 0; a < m_dwNumAdapters; ++a) {
      for (DWORD d = 0; d < m_Adapters[a].dwNumDevices; ++d) {
        if (!m_Adapters[a].devices[d].bCanDoWindowed) continue;
        m_dwAdapter = a;
        m_Adapters[a].dwCurrentDevice = d;
        m_Adapters[a].devices[d].bWindowed = TRUE;
        m_bWindowed = TRUE;
        ReleaseDeviceObjects();
        if (DropDevice() > 0) return D3DAPPERR_NONZEROREFCOUNT;
        return InitDevice();
      }
    }
    return E_FAIL;
  }
  // Stays FALSE if the reset fails; it is set again only after the whole environment is back.
  m_bReady = FALSE;
  m_bWindowed = !m_bWindowed;
  // The application's and the device's flags change together before BuildPresentParams, which
  // reads the latter.
  device.bWindowed = m_bWindowed;
  AdjustWindowStyle();
  BuildPresentParams();
  if (FAILED(ResetEnvironment())) return DisplayError(D3DAPPERR_RESIZEFAILED, MSGERR_APPMUSTEXIT);
  m_bReady = TRUE;
  return S_OK;
}

HRESULT CD3DApp::SelectNewDevice() {
  // Goes back to a window before asking. The toggle may select a different device, which is why
  // the current one is looked up after it.
  if (!m_bWindowed && FAILED(ToggleFullscreen())) return DisplayError(D3DAPPERR_RESIZEFAILED, MSGERR_APPMUSTEXIT);
  // The device choice is a question: run the current device in the other
  // window mode? Without a display the answer is no and nothing changes.
  D3DDeviceInfo& device = CurrentDevice();
  char text[256];
  StrFormat(text, sizeof text, "Device: %s (%s)\n\nSwitch to fullscreen?",
           CurrentAdapter().d3dAdapterIdentifier.Description, device.strDesc);
  if (ShowMessageBox("Change device", text, MsgButtons::YesNo, false, MsgAnswer::No) != MsgAnswer::Yes) return S_OK;
  device.bWindowed = FALSE;
  m_bWindowed = FALSE;
  ReleaseDeviceObjects();
  if (DropDevice() > 0) return DisplayError(D3DAPPERR_NONZEROREFCOUNT, MSGERR_APPMUSTEXIT);
  HRESULT hr = InitDevice();
  if (FAILED(hr)) return DisplayError(hr, MSGERR_APPMUSTEXIT);
  StepOnceIfStopped();
  return S_OK;
}

// Pauses nest, and the timer is touched only on the outermost pair. After two Pause(true) the
// count is 2; one Pause(false) leaves 1 and the application still not ready, the second reaches 0
// and restarts the timer. Calls must balance, because a count of -1 also means not ready.
void CD3DApp::Pause(bool pause) {
  m_pauseCount += pause ? 1 : -1;
  m_bReady = m_pauseCount == 0;
  if (pause && m_pauseCount == 1 && m_bFrameMoving) app_timer(TIMER_STOP);
  if (!pause && m_pauseCount == 0 && m_bFrameMoving) app_timer(TIMER_START);
}

// Goes from the inside out: device objects, device, Direct3D interface, scene. References left on
// the device are reported but do not stop the rest. The null checks let it run after a failed
// Create.
void CD3DApp::Cleanup() {
  m_bActive = FALSE;
  m_bReady = FALSE;
  if (m_pd3dDevice) {
    LoseDeviceObjects();
    ReleaseDeviceObjects();
    if (DropDevice() > 0) DisplayError(D3DAPPERR_NONZEROREFCOUNT, MSGWARN_SWITCHEDTOREF);
  }
  if (m_pD3D) m_pD3D->Release();
  m_pD3D = nullptr;
  ReleaseScene();
}

// Returns the code it was given, so a caller can report and return in one statement. Leftover
// references are tested before the REF message, because Cleanup passes them with the same warning
// type.
HRESULT CD3DApp::DisplayError(HRESULT code, AppMsgType type) {
  char text[512];
  StrCopy(text, ErrorText(code), sizeof text);
  if (type == MSGERR_APPMUSTEXIT) {
    report_error(kErrPlainText, 1, "%s", text);
  } else if (code == D3DAPPERR_NONZEROREFCOUNT) {
    report_error(kErrPlainText, 0, "%s", "A D3D object has a non-zero reference count.");
  } else if (m_bStartFullscreen) {
    report_error(kErrPlainText, 1, "%s", text);
  } else {
    StrFormat(text, sizeof text, "%s\nUsing REF (allowed only in windowed)", ErrorText(code));
    report_error(kErrPlainText, 0, "%s", text);
  }
  return code;
}

// S_OK does not mean a frame was drawn: a lost device, a reset or a zero time step also return it.
// Failure codes come from the device test, the reset, MoveFrame or Render.
HRESULT CD3DApp::RenderFrame() {
  HRESULT hr = m_pd3dDevice->TestCooperativeLevel();
  if (FAILED(hr)) {
    // A lost device can be neither drawn to nor reset yet, so the frame is skipped and the test
    // repeated on the next call until it reports D3DERR_DEVICENOTRESET.
    if (hr == D3DERR_DEVICELOST) return S_OK;
    if (hr == D3DERR_DEVICENOTRESET) {
      if (m_bWindowed) {
        // The desktop format may have changed while the device was lost, and a windowed back
        // buffer has to follow it or the reset would use the old one.
        m_pD3D->GetAdapterDisplayMode(m_dwAdapter, &CurrentAdapter().d3ddmDesktop);
        m_d3dpp.BackBufferFormat = CurrentAdapter().d3ddmDesktop.Format;
      }
      if (FAILED(ResetEnvironment())) return DisplayError(D3DAPPERR_RESIZEFAILED, MSGERR_APPMUSTEXIT);
      return S_OK;
    }
    return hr;
  }
  float appTime = float(app_timer(TIMER_GETAPPTIME));
  float elapsed = float(app_timer(TIMER_GETELAPSEDTIME));
  // With no time passed since the last frame there is nothing to move or draw. A stopped scene is
  // let through, so that it is still redrawn.
  if (elapsed == 0.0f && m_bFrameMoving) return S_OK;
  if (m_bFrameMoving || m_bSingleStep) {
    m_fTime = appTime;
    m_fElapsedTime = elapsed;
    hr = MoveFrame();
    if (FAILED(hr)) return hr;
    // Cleared only after MoveFrame succeeds, so a failed step is still pending.
    m_bSingleStep = FALSE;
  }
  hr = Render();
  if (FAILED(hr)) return hr;
  // 1 is a success code, so the FAILED test lets it pass. It asks to quit, and the frame is
  // neither counted nor presented.
  if (hr == 1) {
    PostQuitEvent(0);  // the window is closed
    return S_OK;
  }
  ++m_dwFrames;
  float now = float(app_timer(TIMER_GETABSOLUTETIME));
  // The rate is averaged over the real interval, which is somewhat more than a second: 120 frames
  // in 1.25 seconds give 96 fps. The text keeps its old value in between.
  if (now - m_fLastStatsTime > 1.0f) {
    m_fFPS = m_dwFrames / (now - m_fLastStatsTime);
    m_fLastStatsTime = now;
    m_dwFrames = 0;
    const char* depth = "";
    if (m_bUseDepthBuffer) {
      switch (CurrentMode().DepthStencilFormat) {
        case D3DFMT_D32: depth = " (D32)"; break;
        case D3DFMT_D15S1: depth = " (D15S1)"; break;
        case D3DFMT_D24S8: depth = " (D24S8)"; break;
        case D3DFMT_D24X8: depth = " (D24X8)"; break;
        case D3DFMT_D24X4S4: depth = " (D24X4S4)"; break;
        case D3DFMT_D16: depth = " (D16)"; break;
        default: break;
      }
    }
    StrFormat(m_strFrameStats, sizeof m_strFrameStats, "%.02f fps (%dx%dx%d)%s", m_fFPS, int(m_d3dsdBackBuffer.Width),
              int(m_d3dsdBackBuffer.Height), CurrentAdapter().d3ddmDesktop.Format == D3DFMT_X8R8G8B8 ? 32 : 16,
              depth);
  }
  // The result is not looked at; a device lost here is noticed by TestCooperativeLevel at the
  // start of the next frame.
  m_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
  return S_OK;
}
