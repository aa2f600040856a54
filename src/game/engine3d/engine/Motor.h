#pragma once

// The engine object: the one framework instance the game creates. It owns the
// global scene and defines the fixed order in which a frame is drawn.

#include "game/engine3d/engine/D3DApp.h"

class CEscena;
class CEngCamera;
class CEntrada;
class ListaGrf2D;
struct PlatformWindow;

using EngineCallback = bool (*)();

constexpr int kEngineVersion = 5624;

// The engine's frame clock, written by Render and MoveFrame only.
struct EngineTimeData {
  int frame = 0;               // incremented at the start of every Render
  float timeMs = 0;            // application time x 1000
  float frameDelta = 0;        // seconds since the previous MoveFrame
  double time = 0;             // application time in seconds
  int timeMsInt = 0;
  float elapsed = 0;           // the framework's elapsed time of this frame
  float scaledStep = 0;        // world speed x elapsed, at most 0.1
  double scaledTime = 0;
  int scaledTimeMs = 0;
  float fps = 30.0f;
  int deviceObjectCreations = 0;
  int deviceRestores = 0;
};
extern EngineTimeData EngineTime;

enum RenderStatIndex {
  kStatTriangles,
  kStatVertices,
  kStatTextureBinds,
  kStatMaterialChanges,
  kStatNodesRendered,
  kStatNodeTransforms,
  kStatParticles,
  kStatTrails,
  kStatSpare1,
  kStatSpare2,
  kRenderStatCount
};
struct RenderStatsData {
  int counters[kRenderStatCount] = {};
};
extern RenderStatsData RenderStats;

// Set while the application runs as a dedicated server: no screen output.
extern bool bEngineDedicated;

// Keys of the engine settings file (default "m3d.ini"), with their defaults.
struct MotorSettings {
  bool texPersp = true, tramas = true, filtrado = true, usarTexturas = true, usarEnvMap = true;
  bool usarHWEnvMap = true, usarBumpMap = true, usarGlowMap = true, diffuseMod4x = true;
  bool sharpen = false, errDif = false;
  int textBPP = 16, textOpBPP = 32;
  bool gamma2x = false, sobredib = false, tricolis = false, bufferw = false;
  float limitaFPS = 0.0f, despMipmap = 0.0f;
  bool linearMipmap = false;
  int maxAnisoFlt = 2;
  bool consolaWnd = false, consolaTxt = false, ilumSpec = false;
  int stencil = 0, depth = 16;
  float sombras = 0.35f;
  int objetoIni = 0, objetoFin = 2147483647;
  bool modifVnorm = true, procObjetos = true;
  char nombreLuz[64] = "";
  bool ratonExcl = true, usarDi = true, ratonInvX = false, ratonInvY = false, ratonInvZ = false;
  int sueloCarasCuadr = 80;
};

class CMotor : public CD3DApp {
 public:
  CMotor();
  ~CMotor() override;

  HRESULT CheckDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format) override;
  HRESULT InitScene() override;
  HRESULT CreateDeviceObjects() override;
  HRESULT RestoreDevice() override;
  HRESULT MoveFrame() override;
  HRESULT Render() override;
  HRESULT ReleaseDeviceObjects() override;
  HRESULT ReleaseScene() override;

  // Reads the engine settings file; missing keys keep their defaults.
  void ReadIni(const char* name, const char* folder);
  void CreateGlobalScene();
  void ReleaseGlobalScene();
  void ApplyRenderSettings();
  void LimitFrameRate();
  // The statistics page chosen by R_ShowInfo (0 none).
  void DrawStats();

  CEscena* EscenaGlobal = nullptr;
  MotorSettings settings;
  bool wBufferSupported = false;
  bool wBufferUse = false;
  bool vertexSpecular = false;
  int mipFilter = 1;
  CEntrada* input = nullptr;
  // Screen quads drawn each frame with the scene, before its post effects.
  ListaGrf2D* lista2D = nullptr;
  EngineCallback createWorld = nullptr, frame2D = nullptr, destroyWorld = nullptr;
  // The frame-rate limiter's base, in thirds of a millisecond.
  uint32_t limiterBase = 0;
  double lastMoveTime = 0;
  double lastFpsTime = 0;
  int framesSinceFps = 0;
  bool screenshotRequested = false;
};

extern CMotor* Motor3D;

// Drops the statistics page's graphic before the level's materials go.
void ReleaseStatsGraph();

// Creates the engine object on the game's window, or (destroy true) destroys it.
void CreateMotor3D(void* instance, PlatformWindow* window, EngineCallback createWorld, EngineCallback frame2D,
                   EngineCallback destroyWorld, bool destroy);
// Types: 1 the game's 2D drawing, 2 the per-frame 3D hook, 3 the level-start
// frames, 4 frames at loading steps without a progress bar. Null clears.
void SetEngineCallback(EngineCallback callback, int type);
EngineCallback GetEngineCallback(int type);
// One frame outside the frame order: scene begin, the renderer's frame, the
// callback, frame end, present.
void DrawCallbackFrame(EngineCallback callback);
void SetActiveCamera(CEngCamera* camera);
CEngCamera* GetActiveCamera();
// The per-frame 2D callback the engine object runs (the game's 2D drawing
// first, then the engine's own 2D work).
bool EngineFrame2D();
// One drawn frame: the active camera again, the framework's frame step, then
// a video reset when one was asked for.
void RenderEngine3D();
// Asks for a device reset after the current frame (video mode change).
void RequestVideoReset();
bool VideoResetRequested();
void ClearVideoResetRequest();
// The frame-rate limiter's period in thirds of a millisecond for the two
// limits (0 when none applies).
uint32_t FrameLimitPeriod(float settingsLimit, float gvarLimit);
