#pragma once

// The engine object: the one framework instance the game creates. It owns the
// global scene and defines the fixed order in which a frame is drawn.

#include "game/engine3d/core/EngineSettings.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/world/EngCamera.h"

class CEscena;
class CEngCamera;
class CEntrada;
class ListaGrf2D;
struct PlatformWindow;

using EngineCallback = bool (*)();

constexpr int kEngineVersion = 5624;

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
// The per-frame 2D callback the engine object runs (the game's 2D drawing
// first, then the engine's own 2D work).
bool EngineFrame2D();
// The music streams' per-frame step, run by EngineFrame2D after the 2D
// drawing; the sound system hands it over while its streams run (null clears).
void SetEngineMusicUpdate(EngineCallback update);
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
