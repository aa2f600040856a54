/*
 * Runs the engine object through the framework's overrides. The constructor turns the settings
 * file into render switches, InitScene and ReleaseScene bracket the world and its lists, and
 * CreateDeviceObjects and ReleaseDeviceObjects bracket what hangs on the device. MoveFrame writes
 * the clock to EngineTime, and Render draws the 3D scene into the "Scene" target, then the 2D work
 * over it, then paces the frame. The free functions keep callbacks and the reset request in file
 * statics, so they can be set before an engine object exists.
 */
#include "game/engine3d/frame/Motor.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineInspector.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/RenderModes.h"
#include "game/engine3d/frame/RenderTargetHooks.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/engine3d/frame/ViewerMode.h"
#include "game/engine3d/map/CollisionDebug.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderLock.h"
#include "game/engine3d/render/RenderTarget.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/screen/DebugPoints.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/screen/Fondo2D.h"
#include "game/engine3d/screen/ListaGrf2D.h"
#include "game/engine3d/screen/ScreenCapture.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/screen/TimedTexts.h"
#include "game/engine3d/shadow/StencilPass.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/DataFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/Entrada.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/SceneCameraInfo.h"
#include "game/global/Check.h"
#include "game/global/StrUtil.h"
#include "platform/Clock.h"
#include "platform/device/Device.h"

#include <algorithm>

CMotor* Motor3D = nullptr;

namespace {

// Indexed by the callback type itself, 1 to 4, hence five slots.
EngineCallback g_callbacks[5] = {};
bool g_videoResetRequested = false;

// Goes through an int and writes the bool only when the lookup answers 0, so a failed lookup
// leaves the default in place.
void ReadYesNo(ARCH_DATOS_T* dat, const char* section, const char* key, bool& value) {
  int v;
  if (dat_get_yesno(dat, section, key, &v) == 0) value = v != 0;
}
void ReadInt(ARCH_DATOS_T* dat, const char* section, const char* key, int& value) { dat_get_int(dat, section, key, &value); }
void ReadFloat(ARCH_DATOS_T* dat, const char* section, const char* key, float& value) {
  dat_get_float(dat, section, key, &value);
}

void ReadSettings(ARCH_DATOS_T* dat, MotorSettings& s) {
  const char* v = "video";
  ReadYesNo(dat, v, "TexPersp", s.texPersp);
  ReadYesNo(dat, v, "Tramas", s.tramas);
  ReadYesNo(dat, v, "Filtrado", s.filtrado);
  ReadYesNo(dat, v, "UsarTexturas", s.usarTexturas);
  ReadYesNo(dat, v, "UsarEnvMap", s.usarEnvMap);
  ReadYesNo(dat, v, "UsarHWEnvMap", s.usarHWEnvMap);
  ReadYesNo(dat, v, "UsarBumpMap", s.usarBumpMap);
  ReadYesNo(dat, v, "UsarGlowMap", s.usarGlowMap);
  ReadYesNo(dat, v, "DiffuseMod4x", s.diffuseMod4x);
  ReadYesNo(dat, v, "Sharpen", s.sharpen);
  ReadYesNo(dat, v, "ErrDif", s.errDif);
  ReadInt(dat, v, "TextBPP", s.textBPP);
  ReadInt(dat, v, "TextOpBPP", s.textOpBPP);
  ReadYesNo(dat, v, "gamma2x", s.gamma2x);
  ReadYesNo(dat, v, "sobredib", s.sobredib);
  ReadYesNo(dat, v, "tricolis", s.tricolis);
  ReadYesNo(dat, v, "bufferw", s.bufferw);
  ReadFloat(dat, v, "limitaFPS", s.limitaFPS);
  ReadFloat(dat, v, "despMipmap", s.despMipmap);
  ReadYesNo(dat, v, "LinearMipmap", s.linearMipmap);
  ReadInt(dat, v, "MaxAnisoFlt", s.maxAnisoFlt);
  ReadYesNo(dat, v, "ConsolaWnd", s.consolaWnd);
  ReadYesNo(dat, v, "ConsolaTxt", s.consolaTxt);
  ReadYesNo(dat, v, "IlumSpec", s.ilumSpec);
  ReadInt(dat, v, "Stencil", s.stencil);
  ReadInt(dat, v, "Depth", s.depth);
  ReadFloat(dat, "sombras", "sombras", s.sombras);
  ReadInt(dat, "sombras", "objeto_ini", s.objetoIni);
  ReadInt(dat, "sombras", "objeto_fin", s.objetoFin);
  ReadYesNo(dat, "sombras", "modif_vnorm", s.modifVnorm);
  ReadYesNo(dat, "sombras", "proc_objetos", s.procObjetos);
  dat_get_string(dat, "sombras", "nombre_luz", s.nombreLuz, sizeof s.nombreLuz);
  ReadYesNo(dat, "dinput", "raton_excl", s.ratonExcl);
  ReadYesNo(dat, "dinput", "usar_di", s.usarDi);
  ReadYesNo(dat, "dinput", "raton_inv_x", s.ratonInvX);
  ReadYesNo(dat, "dinput", "raton_inv_y", s.ratonInvY);
  ReadYesNo(dat, "dinput", "raton_inv_z", s.ratonInvZ);
  ReadInt(dat, "suelo", "suelo_caras_cuadr", s.sueloCarasCuadr);
}

// Time in thirds of a millisecond, as the limiter counts it.
uint32_t LimiterNow() { return TickCountMs() * 3u; }

} // namespace

// The higher of the two limits wins, and 0.1 or less means no limit. A limit of 60 gives 3000 / 60
// = 50 thirds, or 16.7 ms. The fraction is cut: 144 gives 20 rather than 20.83, which paces at 150
// frames a second. A limit above 3000 also comes out as 0.
uint32_t FrameLimitPeriod(float settingsLimit, float gvarLimit) {
  float limit = std::max(settingsLimit, gvarLimit);
  if (limit <= 0.1f) return 0;
  return uint32_t(3000.0f / limit);
}

// ReadIni has to run before the copies below it, since each takes its value from the settings
// once. Later changes to those settings do not reach the copied switches by themselves.
CMotor::CMotor() {
  m_strWindowTitle = "OlvexEngine [DX8]";
  m_bUseDepthBuffer = TRUE;
  ReadIni(GetEngineIniName(), "");
  SetEngineFileSettings(&settings);
  SetCaptureRequest(false);
  m_bVSync = gvVSync.value != 0;
  wBufferUse = settings.bufferw;
  vertexSpecular = settings.ilumSpec;
  // The clamp comes before the cast because DWORD is unsigned: a setting of -1 would otherwise ask
  // for 4294967295 bits.
  m_dwMinStencilBits = DWORD(std::max(settings.stencil, 0));
  m_dwMinDepthBits = DWORD(std::max(settings.depth, 0));
  mipFilter = settings.linearMipmap ? 2 : 1;
  gRenderSettings.useHWEnvMap = settings.usarHWEnvMap;
  gRenderSettings.diffuseMod4x = settings.diffuseMod4x;
  gRenderSettings.gamma2x = settings.gamma2x;
  gRenderSettings.textBPP = settings.textBPP;
  gRenderSettings.textOpBPP = settings.textOpBPP;
  gRenderSettings.sharpen = settings.sharpen;
  gRenderSettings.errDif = settings.errDif;
  eng_debug_set_options(settings.consolaWnd, settings.consolaTxt);
  eng_debug_init(m_hWnd);
}

// Withdraws the pointer to the settings member that the constructor published, before that member
// is destroyed.
CMotor::~CMotor() {
  SetEngineFileSettings(nullptr);
  SetCaptureRequest(false);
}

// Folder and name are joined without a separator, so the folder must bring its own; a null folder
// counts as empty. A file that fails to load is logged and leaves the settings as they were, and
// the data object is destroyed on both paths.
void CMotor::ReadIni(const char* name, const char* folder) {
  char path[kMaxPath];
  StrFormat(path, sizeof path, "%s%s", folder ? folder : "", name);
  eng_debug_printf("\nINI: %s", path);
  ARCH_DATOS_T* dat = dat_create();
  if (dat_load(dat, path, 0) != 0) {
    eng_debug_printf("\nINI: no encontrado");
    CEngineLog::Debug1("*INI: [Video,etc.]: %s%s", path, " <not found>");
    CEngineLog::Error("INI: %s%s", path, " <not found>");
  } else {
    ReadSettings(dat, settings);
    CEngineLog::Debug1("*INI: [Video,etc.]: %s%s", path, " <ok>");
  }
  dat_destroy(dat);
}

// Refuses pure devices only; the capabilities and the format play no part. Direct3D 8 does not
// support most state queries on a pure device.
HRESULT CMotor::CheckDevice(D3DCAPS8*, DWORD behavior, D3DFORMAT) {
  return (behavior & D3DCREATE_PUREDEVICE) ? E_FAIL : S_OK;
}

// The world comes first: a createWorld that answers false stops the start-up before anything below
// is built. A null callback is allowed, but gMundo must then already be set. The global scene
// comes last, as it may be taken from the world's floor.
HRESULT CMotor::InitScene() {
  eng_debug_set_command_handler(EngineConsoleCommand);
  eng_debug_printf("\nprg: '%s'", get_module_path());
  if (createWorld && !createWorld()) return E_FAIL;
  ENG_CHECK(gMundo);
  // Any earlier input object is replaced, so a repeated call does not leak it.
  delete input;
  input = new NullEntrada;
  lista2D = new ListaGrf2D;
  InitEngineFonts();
  trails_init();
  lensflares_init();
  scenes_command(1, 0, 0, 0, 0);
  scenes_command(2, 0, 0, 0, 0);
  CreateGlobalScene();
  return S_OK;
}

// Tries the world's floor scene, then the first registered scene, then loads an empty model.
// AddRef takes the engine's own reference, which ReleaseGlobalScene gives back; the check on entry
// keeps a second call from overwriting a reference still held.
void CMotor::CreateGlobalScene() {
  ENG_CHECK(!EscenaGlobal);
  CEscena* scene = gMundo ? gMundo->GetFloorScene() : nullptr;
  if (!scene) scene = scenes_first();
  if (!scene) scene = scenes_load("bmp/vacia.m3d");
  ENG_CHECK(scene);
  EscenaGlobal = scene;
  EscenaGlobal->AddRef();
}

void CMotor::ReleaseGlobalScene() {
  ENG_CHECK(EscenaGlobal);
  EscenaGlobal->Release();
  EscenaGlobal = nullptr;
}

// Runs for each new set of device objects, so everything here must have its counterpart in
// ReleaseDeviceObjects or bear being repeated.
HRESULT CMotor::CreateDeviceObjects() {
  ++EngineTime.deviceObjectCreations;
  // Read again each time because the capabilities belong to the device. Render uses a w-buffer
  // only if this and wBufferUse are both true.
  wBufferSupported = (m_d3dCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
  PublishDevice();
  InstallRenderTargetHooks();
  RenderIniD3D();
  if (gMundo) gMundo->InitDeviceObjects();
  models_init_device_objects();
  StencilCreateDeviceObjects();
  trails_create_device_objects();
  lensflares_create_device_objects();
  particles_create_device_objects();
  modelfx_create_materials();
  fondo2d_Reset();
  ListaMat.LoadTextures(m_pd3dDevice);
  RenderSetWorldCamera();
  RenderSetWorld(kIdentityMatrix, false);
  // Clipping and lighting are set here, not in Render, which sets only its own group of states
  // every frame.
  m_pd3dDevice->SetRenderState(D3DRS_CLIPPING, TRUE);
  m_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
  // The windowed title carries the global scene's name, or an empty one while there is no scene.
  if (m_bWindowed)
    window_set_title(m_hWnd, "%s (%d)%s - [%s]", m_strWindowTitle, kEngineVersion, "",
                     EscenaGlobal ? EscenaGlobal->Name() : "");
  else
    window_set_title(m_hWnd, "Tarnvelde (%d)%s", kEngineVersion, "");
  if (input) input->Inicializa(m_hWnd, nullptr, settings.ratonExcl);
  return S_OK;
}

HRESULT CMotor::RestoreDevice() {
  ++EngineTime.deviceRestores;
  return S_OK;
}

// RenderFinD3D comes last, mirroring RenderIniD3D, which ran before the world and the models made
// their objects. Direct3D 8 refuses to reset a device while resources in the default pool are
// still held, so a new kind of device object needs its release here.
HRESULT CMotor::ReleaseDeviceObjects() {
  if (input) input->Libera();
  textures_release_device();
  ListaMat.ReleaseTextures();
  StencilReleaseDeviceObjects();
  trails_release_device_objects();
  particles_release_device_objects();
  modelfx_release();
  models_delete_device_objects();
  if (gMundo) gMundo->DeleteDeviceObjects();
  RenderFinD3D();
  return S_OK;
}

// The engine's scene reference goes first, since the scene may belong to the world that
// destroyWorld takes down. If that callback answers false, the function ends there and the lists,
// fonts and textures stay allocated. Otherwise the callback must have left gMundo null.
HRESULT CMotor::ReleaseScene() {
  ReleaseGlobalScene();
  if (destroyWorld && !destroyWorld()) return E_FAIL;
  ENG_CHECK(!gMundo);
  FreeEngineFonts();
  ClearDebugPoints();
  delete lista2D;
  // Cleared after the delete because Render tests this pointer before drawing the list.
  lista2D = nullptr;
  models_delete_all();
  trails_shutdown();
  lensflares_shutdown();
  fondo2d_Release();
  ReleaseStatsGraph();
  ListaMat.DeleteAll();
  textures_delete_all();
  sprite_atlases_free();
  clear_texture_paths();
  clear_texture_extensions();
  delete input;
  input = nullptr;
  return S_OK;
}

// Keeps two clocks: the plain one follows m_fTime, while the scaled one adds up steps multiplied
// by the world's time speed.
HRESULT CMotor::MoveFrame() {
  double now = m_fTime;
  EngineTime.frameDelta = float(now - lastMoveTime);
  lastMoveTime = now;
  EngineTime.timeMs = float(now * 1000.0);
  EngineTime.time = now;
  EngineTime.timeMsInt = int(now * 1000.0);
  EngineTime.elapsed = m_fElapsedTime;
  float step = EngineWorldTimeSpeed() * m_fElapsedTime;
  // Caps the scaled step at a tenth of a second: at speed 1 an elapsed 0.25 becomes 0.1, while
  // 0.016 passes unchanged. After a stall the scaled clock therefore falls behind the plain one
  // instead of jumping. The negated test also turns a NaN into 0.1.
  if (!(step < 0.1f)) step = 0.1f;
  EngineTime.scaledStep = step;
  EngineTime.scaledTime += step;
  EngineTime.scaledTimeMs = int(EngineTime.scaledTime * 1000.0);
  gRenderFramework.animTimeMs = EngineTime.timeMs;
  double absolute = app_timer(TIMER_GETABSOLUTETIME);
  // Averages over a little more than a second: 90 frames in 1.5 seconds give 60. Render does the
  // counting, and asking for at least one frame keeps fps above zero for the division in the
  // title.
  if (absolute - lastFpsTime > 1.0 && framesSinceFps > 0) {
    EngineTime.fps = float(framesSinceFps / (absolute - lastFpsTime));
    lastFpsTime = absolute;
    framesSinceFps = 0;
    if (bEngineDedicated)
      window_set_title(m_hWnd, "fps: %.2f (%.2f ms)", EngineTime.fps, 1000.0f / EngineTime.fps);
  }
  return S_OK;
}

// Render calls this every frame before the world is drawn, so a changed GVar shows in that same
// frame.
void CMotor::ApplyRenderSettings() {
  CollisionEpsilon = gvCollisionEpsilon.value;
  gRenderSettings.renderModels = gvRenderModels.value != 0;
  gRenderSettings.useVB = gvRenderUseVB.value != 0;
  MapRenderSettings.collisionDisplay = gvShowMapCollision.value;
  MapRenderSettings.wireframe = gvShowMapWireFrame.value;
  MapRenderSettings.lightmapOnly = gvRenderLightmap.value == 2;
  MapRenderSettings.noLightmap = gvRenderLightmap.value == 0;
  // With pixel shaders off, a level without calcLmap2 is drawn without lightmaps, whatever
  // gvRenderLightmap says.
  if (gvR_PShaders.value == 0 && !LevelSettings().lightmap.calcLmap2) MapRenderSettings.noLightmap = true;
  DWORD ambient = 0;
  bool chosen = false;
  // A nonzero GVar beats the level's ambient. If neither is set, nothing is written and the global
  // scene's ambient, stored by Render just before, stays in force.
  if (gvModelAmbient.value != 0) {
    ambient = DWORD(gvModelAmbient.value);
    chosen = true;
  } else if (LevelSettings().modelAmbient.intensity != 0) {
    ambient = LevelSettings().modelAmbient.ToArgb();
    chosen = true;
  }
  if (chosen) {
    RenderAmbient = ambient;
    m_pd3dDevice->SetRenderState(D3DRS_AMBIENT, ambient);
  }
  // The per-frame 3D hook runs after the settings above, so it can still change them before the
  // world is drawn.
  if (g_callbacks[2]) g_callbacks[2]();
}

// Answers 0 to go on and 1 when frame2D asks to stop. As an HRESULT, 1 is S_FALSE, which still
// passes SUCCEEDED, so a caller must compare the value itself.
HRESULT CMotor::Render() {
  ++EngineTime.frame;
  gRenderFramework.frameNumber = unsigned(EngineTime.frame);
  // Cleared at the start and shown by DrawStats near the end, so the counters cover this frame
  // alone.
  RenderStats = RenderStatsData();
  ++framesSinceFps;
  Direct3DDevice8* device = m_pd3dDevice;
  const D3DCOLOR background = EscenaGlobal ? EscenaGlobal->background.ToArgb() : 0xFF000000u;
  RenderLockFrameStart();
  RenderTargetSceneBackground(background);
  RenderTargetBegin("Scene");
  // The stencil flag is added only when there are stencil bits, because Direct3D fails a Clear
  // that names a stencil the depth buffer lacks.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (RenderGetStencilBits() ? D3DCLEAR_STENCIL : 0),
                background, 1.0f, 0);
  gRenderSettings.wBuffer = wBufferSupported && wBufferUse;
  device->SetRenderState(D3DRS_ZENABLE, gRenderSettings.wBuffer ? D3DZB_USEW : D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_FILLMODE, GetRenderMode(kRenderModeWireframe) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  device->SetRenderState(D3DRS_SPECULARENABLE, vertexSpecular);
  device->SetRenderState(D3DRS_DITHERENABLE, settings.tramas);
  if (EscenaGlobal) RenderAmbient = EscenaGlobal->ambient.ToArgb();

  bool keepRunning = true;
  if (SUCCEEDED(device->BeginScene())) {
    RenderSetWorldCamera();
    RenderBeginScene();
    // The capture opens before the world and the models are drawn, and StencilRender follows once
    // both have been flushed.
    StencilBeginCapture(true);
    bsp_update_camera_sector();
    ApplyRenderSettings();
    if (gMundo) gMundo->Render();
    render_model_list();
    RenderFlush();
    StencilRender();
    bsp_render_debug();
    render_collision_debug();
    efec_malla_render();
    trails_render(-1);
    lensflares_render();
    if (lista2D) lista2D->Render();
    // The list above is still part of the scene target. The background, the game's 2D, debug
    // points, text and statistics are drawn after the target has been closed.
    RenderTargetEnd("Scene");
    RenderFlush();
    fondo2d_Render();
    // A false answer is only remembered: the frame still runs to its end, so that each begin meets
    // its matching end.
    if (frame2D && !frame2D()) keepRunning = false;
    RenderFlush();
    DrawDebugPoints();
    texto_draw();
    DrawStats();
    RenderEndScene();
    RenderLockFrame();
    device->EndScene();
  } else {
    // The target opened before the scene is closed even when nothing is drawn.
    RenderTargetEnd("Scene");
  }
  // Comes after EndScene, when the 2D, the text and the statistics have been drawn too.
  CaptureFrame(device);
  LimitFrameRate();
  timer_fixed_step(gvR_ForceFPS.value);
  return keepRunning ? 0 : 1;
}

// Holds the pace against a base that moves on by one period per frame. With a period of 50 and a
// base of 1000, a frame done at 1020 waits until 1050, which becomes the next base. Because the
// base moves to the due time and not to the time reached, a late frame shortens the next wait and
// the average rate holds.
void CMotor::LimitFrameRate() {
  uint32_t period = FrameLimitPeriod(settings.limitaFPS, gvR_LimitFPS.value);
  // A fixed clock stands still within the frame: it has no pace to hold.
  if (period == 0 || FixedClockRate() > 0) return;
  uint32_t now = LimiterNow();
  // Zero marks a limiter that has not started yet.
  if (limiterBase == 0) limiterBase = now;
  // A period of 50 and 80 thirds since the base report (80 - 50) / 3 = 10 ms.
  if (now - limiterBase >= period)
    CEngineLog::Warning("WARN: LimitFPS: Framerate below fps limit by %d ms", int((now - limiterBase - period) / 3));
  // 15000 thirds are 5 seconds. Beyond that the base restarts at the present; a shorter lag is
  // made up by frames that do not wait.
  if (now - limiterBase > 15000) {
    limiterBase = now;
    CEngineLog::Error("ERROR: LimitFPS: Out of sync (frame exceeded 5 sec)");
  }
  // Spins without sleeping, so the thread stays busy for the wait. The unsigned difference stays
  // right when the counter wraps past 32 bits.
  while (LimiterNow() - limiterBase < period) {
  }
  limiterBase += period;
}

// Motor3D owns the object, and the checks enforce one at a time. With destroy true the other
// arguments are ignored. The callbacks are stored after construction, so the constructor cannot
// rely on them.
void CreateMotor3D(void*, PlatformWindow* window, EngineCallback createWorld, EngineCallback frame2D,
                   EngineCallback destroyWorld, bool destroy) {
  if (!destroy) {
    ENG_CHECK(!Motor3D);
    Motor3D = new CMotor;
    Motor3D->m_hWnd = window;
    Motor3D->createWorld = createWorld;
    Motor3D->frame2D = frame2D;
    Motor3D->destroyWorld = destroyWorld;
    return;
  }
  ENG_CHECK(Motor3D);
  delete Motor3D;
  Motor3D = nullptr;
}

void SetEngineCallback(EngineCallback callback, int type) {
  if (type < 1 || type > 4) eng_assert_fail("0", __FILE__, __LINE__);
  g_callbacks[type] = callback;
}

// Answers null for a type out of range as well as for an empty slot, where the setter asserts.
EngineCallback GetEngineCallback(int type) { return type >= 1 && type <= 4 ? g_callbacks[type] : nullptr; }

// Does nothing without a device. The callback is called without a test, so it must not be null.
// Nothing is cleared here and the frame counters do not move; Present runs even if BeginScene
// failed.
void DrawCallbackFrame(EngineCallback callback) {
  Direct3DDevice8* device = AppDevice();
  if (!device) return;
  if (SUCCEEDED(device->BeginScene())) {
    RenderBeginScene();
    callback();
    RenderEndScene();
    device->EndScene();
  }
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

namespace {
EngineCallback g_musicUpdate = nullptr;
} // namespace

void SetEngineMusicUpdate(EngineCallback update) { g_musicUpdate = update; }

// Always answers true, so as the frame2D callback it never asks Render to stop.
bool EngineFrame2D() {
  if (g_callbacks[1]) g_callbacks[1]();
  animate_model_list(0);
  DrawSceneCameraInfo();
  if (g_musicUpdate) g_musicUpdate();
  if (ViewerModeOn()) ViewerKeys();
  if (CSprite2D* loading = GetLoadingSprite(); loading && gvShowSplashScreen.value == 100) {
    // The black copy, one unit right and down, makes a shadow under the white one. The sprite is
    // left white.
    loading->Color = 0xFF000000;
    loading->Draw(321, 11);
    loading->Color = 0xFFFFFFFF;
    loading->Draw(320, 10);
  }
  return true;
}

// The reset waits until RenderFrame has returned, so the device is not reset in the middle of a
// frame. The flag is cleared after the reset, and several requests in one frame lead to a single
// reset.
void RenderEngine3D() {
  Check(g_pD3DApp);
  Check(!bDrawProgressBar);
  SetActiveCamera(GetActiveCamera());
  g_pD3DApp->RenderFrame();
  if (VideoResetRequested()) {
    ResetEngine3D_All();
    ClearVideoResetRequest();
  }
}

void RequestVideoReset() { g_videoResetRequested = true; }
bool VideoResetRequested() { return g_videoResetRequested; }
void ClearVideoResetRequest() { g_videoResetRequested = false; }
