#pragma once

// The application framework under the engine object: it lists the adapter's
// devices and display modes, creates the device on the game's window with the
// best vertex processing offered, resets it when it is lost or the mode
// changes, switches between windowed and fullscreen, and turns its failures
// into fixed error texts. Drawing is left to the derived class.

#include "platform/device/D3DTypes.h"

class Direct3D8;
class Direct3DDevice8;
struct PlatformWindow;

constexpr int kMaxAdapters = 10;
constexpr int kMaxDevicesPerAdapter = 2;
constexpr int kMaxGatheredModes = 100;
constexpr int kMaxGatheredFormats = 20;
constexpr int kMaxDeviceModes = 150;

// Framework error codes.
constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESIZEFAILED = static_cast<HRESULT>(0x8200000Cu);

// How DisplayError reports: an error that ends the program, or the warning
// that the reference device was chosen.
enum AppMsgType { MSGERR_APPMUSTEXIT, MSGWARN_SWITCHEDTOREF };

struct D3DModeInfo {
  DWORD Width, Height;
  D3DFORMAT Format;
  DWORD dwBehavior;
  D3DFORMAT DepthStencilFormat;
};

struct D3DDeviceInfo {
  D3DDEVTYPE DeviceType;
  D3DCAPS8 d3dCaps;
  const char* strDesc;
  BOOL bCanDoWindowed;
  DWORD dwNumModes;
  D3DModeInfo modes[kMaxDeviceModes];
  DWORD dwCurrentMode;
  BOOL bWindowed;
  D3DMULTISAMPLE_TYPE MultiSampleType;
};

struct D3DAdapterInfo {
  D3DADAPTER_IDENTIFIER8 d3dAdapterIdentifier;
  D3DDISPLAYMODE d3ddmDesktop;
  DWORD dwNumDevices;
  D3DDeviceInfo devices[kMaxDevicesPerAdapter];
  DWORD dwCurrentDevice;
};

class CD3DApp {
 public:
  CD3DApp();
  virtual ~CD3DApp();
  CD3DApp(const CD3DApp&) = delete;
  CD3DApp& operator=(const CD3DApp&) = delete;

  // Slots in this order; the eight from InitScene to ReleaseScene default to
  // doing nothing and succeeding.
  virtual HRESULT AdjustWindowStyle();
  virtual HRESULT CheckDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);
  virtual HRESULT InitScene() { return S_OK; }
  virtual HRESULT CreateDeviceObjects() { return S_OK; }
  virtual HRESULT RestoreDevice() { return S_OK; }
  virtual HRESULT MoveFrame() { return S_OK; }
  virtual HRESULT Render() { return S_OK; }
  virtual HRESULT LoseDeviceObjects() { return S_OK; }
  virtual HRESULT ReleaseDeviceObjects() { return S_OK; }
  virtual HRESULT ReleaseScene() { return S_OK; }
  virtual HRESULT Create(void* instance);
  virtual void Pause(bool pause);

  // One frame: device checks, MoveFrame, Render, statistics, Present.
  HRESULT RenderFrame();
  HRESULT ResetEnvironment();
  HRESULT ResetDevice();
  HRESULT ToggleFullscreen();
  HRESULT SelectNewDevice();
  void Cleanup();
  HRESULT DisplayError(HRESULT code, AppMsgType type);
  // Reads the window's size again (after the user moved or sized it).
  void UpdateWindowBounds();
  // Fills the presentation parameters from the current adapter, device and mode.
  void BuildPresentParams();

  HRESULT BuildDeviceList();
  BOOL FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT target, D3DFORMAT* depth);
  HRESULT InitDevice();
  void ReadSurfaceDescriptions();
  // Hands the device and its descriptions to the renderer.
  void PublishDevice();
  // Releases the device and tells the renderer; answers the references left.
  unsigned long DropDevice();
  // While frames are not moving, one frame is still drawn after a change.
  void StepOnceIfStopped();

  D3DAdapterInfo m_Adapters[kMaxAdapters];
  DWORD m_dwNumAdapters = 0;
  DWORD m_dwAdapter = 0;
  BOOL m_bWindowed = TRUE;
  BOOL m_bActive = FALSE;
  BOOL m_bReady = FALSE;
  BOOL m_bFrameMoving = TRUE;
  BOOL m_bSingleStep = FALSE;
  int m_pauseCount = 0;

  D3DPRESENT_PARAMETERS m_d3dpp{};
  PlatformWindow* m_hWnd = nullptr;
  PlatformWindow* m_hWndFocus = nullptr;
  Direct3D8* m_pD3D = nullptr;
  Direct3DDevice8* m_pd3dDevice = nullptr;
  D3DCAPS8 m_d3dCaps{};
  D3DSURFACE_DESC m_d3dsdBackBuffer{};
  D3DSURFACE_DESC m_d3dsdDepthBuffer{};
  DWORD m_dwCreateFlags = 0;
  int m_windowWidth = 0, m_windowHeight = 0;  // client size in windowed mode

  float m_fTime = 0;
  float m_fElapsedTime = 0;
  float m_fFPS = 0;
  char m_strDeviceStats[90] = "";
  char m_strFrameStats[90] = "";
  unsigned m_dwSurfaceDescReads = 0;
  static unsigned& SurfaceDescReadsOfEveryApp();
  unsigned m_dwFrames = 0;
  float m_fLastStatsTime = 0;

  const char* m_strWindowTitle = "Engine3D [DX8]";
  BOOL m_bUseDepthBuffer = FALSE;
  DWORD m_dwMinDepthBits = 16;
  DWORD m_dwMinStencilBits = 0;
  BOOL m_bShowCursorWhenFullscreen = FALSE;
  BOOL m_bVSync = TRUE;
  BOOL m_bStartFullscreen = FALSE;
  DWORD m_dwCreationWidth = 800;
  DWORD m_dwCreationHeight = 600;
  DWORD m_dwCreationBPP = 32;

  D3DAdapterInfo& CurrentAdapter() { return m_Adapters[m_dwAdapter]; }
  D3DDeviceInfo& CurrentDevice() { return CurrentAdapter().devices[CurrentAdapter().dwCurrentDevice]; }
  D3DModeInfo& CurrentMode() { return CurrentDevice().modes[CurrentDevice().dwCurrentMode]; }
};

extern CD3DApp* g_pD3DApp;

// The running application's device, or none before it starts and after it ends.
inline Direct3DDevice8* AppDevice() { return g_pD3DApp ? g_pD3DApp->m_pd3dDevice : nullptr; }
