/*
 * Brings the engine up and down around the process and around each level. Start-up saves the
 * process-wide settings, builds the application object, gives it the configured video mode and
 * creates the device; the end undoes this and puts the settings back. The level path, its scale
 * and the ini name are stored in advance and read when world creation, run as a callback of the
 * engine object, loads settings, map, fog, fonts and sprites. The level, reset and video mode
 * calls need the application object and check for it.
 */
#include "game/engine3d/frame/EngineStartup.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/engine3d/frame/Video.h"
#include "game/engine3d/frame/ViewerMode.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/DebugPoints.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/screen/TimedTexts.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/EngineCommandFile.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/Window.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstring>

namespace {

char g_engineIni[kMaxPath] = "m3d.ini";
char g_levelPath[kMaxPath] = "";
Vector3 g_levelScale{1, 1, 1};
CSprite2D* g_loadingSprite = nullptr;

const char* HostLevel(const char* (*source)()) {
  const char* name = source ? source() : nullptr;
  return name ? name : "";
}

// Registered as a function, so the host is asked for the names at each call and not once at
// registration.
LevelNames LoadingNames() { return {HostLevel(gEngineHost.currentLevel), HostLevel(gEngineHost.requestedLevel)}; }

// The process-wide settings the engine sets from its GVars and level files
// while it runs, as its start found them: its end puts them back, so that
// whatever runs after it in the process finds them as it left them.
struct FoundSettings {
  float collisionEpsilon = 0;
  MapRenderSettingsData map;
  RenderEngineSettings render;
  LevelSettingsData level;

  void Take() {
    collisionEpsilon = CollisionEpsilon;
    map = MapRenderSettings;
    render = gRenderSettings;
    level = LevelSettings();
  }
  void Restore() const {
    CollisionEpsilon = collisionEpsilon;
    MapRenderSettings = map;
    gRenderSettings = render;
    SetLevelSettings(level);
  }
};
FoundSettings gFoundSettings;

void ReportFatal(const char* text) { report_error(kErrPlainText, 1, "%s", text); }

// Bits per pixel of a display format; 0 for one that is no display mode.
int ModeBitsPerPixel(D3DFORMAT format) {
  switch (format) {
  case D3DFMT_A8R8G8B8:
  case D3DFMT_X8R8G8B8: return 32;
  case D3DFMT_R5G6B5:
  case D3DFMT_X1R5G5B5:
  case D3DFMT_A1R5G5B5: return 16;
  default: return 0;
  }
}

} // namespace

void SetEngineHost(const EngineHost& host) {
  gEngineHost = host;
  SetLoadingLevelNames(LoadingNames);
}

// World creation reads the path and the scale, so they must be set before the level is created.
// The path carries no extension, because ReadLevelIni gets ".ini" separately.
void SetLevelPath(const char* folder, const char* name, float scaleX, float scaleY, float scaleZ) {
  StrFormat(g_levelPath, sizeof g_levelPath, "%s/%s", folder, name);
  g_levelScale = {scaleX, scaleY, scaleZ};
}

const char* GetLevelPath() { return g_levelPath; }

void SetEngineIniName(const char* name) {
  StrCopy(g_engineIni, name, sizeof g_engineIni);
  const char* slash = std::max(std::strrchr(g_engineIni, '/'), std::strrchr(g_engineIni, '\\'));
  // Only the part after the last separator is searched for a dot: "data.v2/m3d" becomes
  // "data.v2/m3d.ini", while "m3d.cfg" stays as it is.
  if (!std::strchr(slash ? slash : g_engineIni, '.')) {
    char withExtension[kMaxPath];
    StrFormat(withExtension, sizeof withExtension, "%s.ini", g_engineIni);
    StrCopy(g_engineIni, withExtension, sizeof g_engineIni);
  }
}

const char* GetEngineIniName() { return g_engineIni; }

// Before the application exists the configured wish is the answer; afterwards the actual state is,
// which may differ from it.
bool IsFullScreen() {
  if (!g_pD3DApp) return gvFullScreen.value != 0;
  return !g_pD3DApp->m_bWindowed;
}

void InitEngine3D() {
  Check(!g_pD3DApp);
  // Taken before anything below can change these settings, since EndEngine3D restores this very
  // copy.
  gFoundSettings.Take();
  LogPrint("Engine 3D initializing (Version %d)\n", kEngineVersion);
  set_error_handler(engine_error_handler);
  bEngineDedicated = gEngineHost.dedicated;
  gRenderFramework.dedicated = bEngineDedicated;
  SetLoadingLevelNames(LoadingNames);
  TimerQPFreq(nullptr);
  CreateMotor3D(nullptr, GetMainWindow(), CreateWorld, EngineFrame2D, DestroyWorld, false);
  g_pD3DApp->m_bStartFullscreen = gvFullScreen.value != 0;
  g_pD3DApp->m_dwCreationWidth = DWORD(gvVideoWidth.value);
  g_pD3DApp->m_dwCreationHeight = DWORD(gvVideoHeight.value);
  g_pD3DApp->m_dwCreationBPP = DWORD(gvVideoBPP.value);
  if (FAILED(g_pD3DApp->Create(nullptr))) ReportFatal("Engine3D initialization error");
  if (!bEngineDedicated) {
    static const char* const kIntro[] = {"Video/Corvane.avi", "Video/Distrib.avi", "Video/Halmerig.avi"};
    for (const char* video : kIntro) play_video(video, nullptr);
    // The short version plays whenever the long one did not reach its end, whatever the reason.
    if (play_video("Video/KQZ.avi", nullptr) != kVideoPlayedToEnd) play_video("Video/KQZ-Short.avi", nullptr);
  }
  PlayInitVideo(true);
  ShowStartScreens();
  LogPrint("Engine 3D initialized\n");
}

// The end screens are shown while the application is still whole; Cleanup and the removal of the
// engine object follow. The settings are restored after both, so that nothing in the teardown can
// overwrite them.
void EndEngine3D() {
  Check(g_pD3DApp);
  ShowEndScreens();
  g_pD3DApp->Cleanup();
  CreateMotor3D(nullptr, nullptr, nullptr, nullptr, nullptr, true);
  ResetDebugPoints();
  texto_clear();
  gFoundSettings.Restore();
  bEngineDedicated = gRenderFramework.dedicated = false;
  LogPrint("Engine 3D closed\n");
}

void LevelInitEngine3D() {
  Check(g_pD3DApp);
  bDrawProgressBar = true;
  ResetProgressSteps();
  DrawProgressBar(0);
  // World creation loads data without making device objects.
  Direct3DDevice8* device = g_pD3DApp->m_pd3dDevice;
  g_pD3DApp->m_pd3dDevice = nullptr;
  gRenderFramework.device = nullptr;
  HRESULT hr = g_pD3DApp->InitScene();
  // The device is put back before the result is tested, so a failure is also reported with the
  // pointers restored. CreateDeviceObjects below then makes what loading left out.
  g_pD3DApp->m_pd3dDevice = device;
  g_pD3DApp->PublishDevice();
  if (FAILED(hr)) ReportFatal("ERROR: LevelInitEngine3D()");
  if (FAILED(g_pD3DApp->CreateDeviceObjects())) ReportFatal("ERROR: LevelInitEngine3D()");
  if (EngineCallback levelFrame = GetEngineCallback(3)) {
    for (int i = 0; i < 2; ++i) DrawCallbackFrame(levelFrame);
  }
}

void LevelEndEngine3D() {
  Check(g_pD3DApp);
  if (FAILED(g_pD3DApp->ReleaseDeviceObjects()) || FAILED(g_pD3DApp->ReleaseScene()))
    ReportFatal("ERROR: LevelEndEngine3D()");
  ShowSplashImage("2D/Loading/00Black.dds", false, 0, false);
  if (*gvPlayVideo.Str()) {
    if (FAILED(g_pD3DApp->ResetDevice())) CEngineLog::Error("ERROR: 'ResetDevice()' failed");
    PlayInitVideo(true);
  }
  ShowSplashImage(nullptr, true, 0, false);
}

void ResetEngine3D_All() {
  LogPrint("ResetEngine3D_All\n");
  Check(g_pD3DApp && g_pD3DApp->m_pd3dDevice);
  ShowSplashImage("2D/Loading/00Reset.dds", true, 500, false);
  g_pD3DApp->m_bVSync = gvVSync.value != 0;
  // Direct3D 8 accepts only the default interval in a window, so the immediate one is left to
  // fullscreen with VSync off.
  g_pD3DApp->m_d3dpp.FullScreen_PresentationInterval =
      g_pD3DApp->m_bWindowed || g_pD3DApp->m_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
  if (FAILED(g_pD3DApp->ResetEnvironment())) FatalError("ERROR: ResetEngine3D_All()");
}

void ResetEngine3D_Textures() {
  LogPrint("ResetEngine3D_Textures\n");
  Check(g_pD3DApp && g_pD3DApp->m_pd3dDevice);
  textures_release_device();
  ListaMat.ReleaseTextures();
  ListaMat.LoadTextures(g_pD3DApp->m_pd3dDevice);
}

// A negative index or a null text just asks for the number of modes. A valid index, from 0 to the
// count less 1, also fills the text, which must have room for 256 characters.
int GetVideoModes(int index, char* text) {
  Check(g_pD3DApp);
  D3DDeviceInfo& device = g_pD3DApp->CurrentDevice();
  int count = int(device.dwNumModes);
  if (index < 0 || !text) return count;
  Check(index < count);
  const D3DModeInfo& mode = device.modes[index];
  StrFormat(text, 256, "%dx%d (%d bpp)", int(mode.Width), int(mode.Height), ModeBitsPerPixel(mode.Format));
  return count;
}

int GetVideoCurrentMode() {
  Check(g_pD3DApp);
  return int(g_pD3DApp->CurrentDevice().dwCurrentMode);
}

void SetVideoCurrentMode(int index) {
  Check(g_pD3DApp);
  D3DDeviceInfo& device = g_pD3DApp->CurrentDevice();
  // A script may ask for any number: a wrong one is refused, not fatal.
  if (index < 0 || index >= int(device.dwNumModes)) {
    CEngineLog::Error("ERROR: SetVideoCurrentMode: no video mode %d", index);
    return;
  }
  const D3DModeInfo& mode = device.modes[index];
  // The variables are updated together with the device's mode and the presentation parameters, so
  // the three agree when the requested reset runs. An 800 by 600 mode in R5G6B5 stores 800, 600
  // and 16.
  gvVideoWidth = int(mode.Width);
  gvVideoHeight = int(mode.Height);
  gvVideoBPP = ModeBitsPerPixel(mode.Format);
  device.dwCurrentMode = DWORD(index);
  D3DPRESENT_PARAMETERS& pp = g_pD3DApp->m_d3dpp;
  pp.BackBufferWidth = mode.Width;
  pp.BackBufferHeight = mode.Height;
  pp.BackBufferFormat = mode.Format;
  pp.AutoDepthStencilFormat = mode.DepthStencilFormat;
  RequestVideoReset();
}

// The answer tells whether a video was set on entry; with play false it is a mere question. After
// playing, the name is emptied unless the variable is read-only, so a later call finds nothing to
// play.
bool PlayInitVideo(bool play) {
  if (!*gvPlayVideo.Str()) return false;
  if (play) {
    play_video(gvPlayVideo.Str(), nullptr);
    if (!gvPlayVideo.IsReadOnly()) gvPlayVideo.value.Assign("");
  }
  return true;
}

bool CreateWorld() {
  CollisionEpsilon = gvCollisionEpsilon.value;
  MapRenderSettings.lightmapOnly = gvRenderLightmap.value == 2;
  MapRenderSettings.noLightmap = gvRenderLightmap.value == 0;
  MapRenderSettings.floorFacesPerSquare = 8000000;
  StartLevelSettings(g_levelPath, GVarIntValue("R_StencilShadows") > 0);
  // The starting values come first, then the engine's file, then the level's, going from general
  // to specific; LevelSettings is read below only after these three steps.
  ReadLevelIni(g_engineIni, nullptr);
  ReadLevelIni(g_levelPath, ".ini");
  OpenParticlesIni(nullptr, nullptr);
  OpenParticlesIni(g_levelPath, "particles.ini");
  OpenParticlesIni("bmp/particles", ".ini");
  gMundo = new CMundo;
  // No sprite may exist yet. DestroyWorld makes the same check at its end, so a sprite that
  // outlives one world is noticed there or here.
  Check(CountSprite2D == 0);
  const LevelSettingsData& level = LevelSettings();
  if (*level.skyPath) gMundo->LoadSky(level.skyPath);
  gMundo->LoadFloor(level.rutaM3d, g_levelScale);
  gMundo->SetSkyParallax(level.skyParallax);
  gMundo->SetSkyRotationOffset(level.skyRotation);
  gMundo->SetCameraClip(level.forceClipNear, level.forceClipFar);
  CNiebla& fog = gMundo->niebla;
  fog.Enabled = level.fogOn;
  fog.SetRange(level.fogStart, level.fogEnd);
  fog.TableWanted = level.fogTable;
  fog.Density = level.fogDensity;
  fog.Mode = level.fogLinear ? D3DFOG_LINEAR : D3DFOG_EXP;
  // With an intensity of 0 the fog keeps the color it already has.
  if (level.fogColor.intensity != 0)
    fog.SetColor(level.fogColor.r, level.fogColor.g, level.fogColor.b, level.fogColor.a,
                 level.fogColor.intensity);
  LoadFonts();
  lee_cmd("engine.txt");
  SetVirtualScreen(640, 480);
  CreateViewerCamera();
  g_loadingSprite = new CSprite2D("bmp/norm1.alpha.psa", 0);
  return true;
}

CSprite2D* GetLoadingSprite() { return g_loadingSprite; }

// Undoes CreateWorld. The active camera is cleared before the viewer camera is destroyed, so that
// it cannot point at a dead object, and the loading sprite, fonts and world must be gone before
// the sprite count is checked.
bool DestroyWorld() {
  delete g_loadingSprite;
  g_loadingSprite = nullptr;
  SetActiveCamera(nullptr);
  DestroyViewerCamera();
  FreeFonts();
  delete gMundo;
  gMundo = nullptr;
  Check(CountSprite2D == 0);
  OpenParticlesIni(nullptr, nullptr);
  return true;
}
