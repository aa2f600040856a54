/*
 * Starts, resets, reloads and closes the engine on a test window and checks the outcome by log
 * lines, single pixels and global variables. A level change runs in a fixed order:
 * LevelEndEngine3D shows the loading screen, SetLevelPath names the new level, LevelInitEngine3D
 * loads it and ProgressBarCount ends the loading. Other tests call helpers without a device, such
 * as the frame period, the colour conversion and the bar percentages. Settings, host functions and
 * the log are global and outlive a test, so many tests put back what they change or clear the log
 * between phases.
 */
#include "EngineFixture.h"
#include "ReportCapture.h"
#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/frame/EngineWindowHooks.h"
#include "game/engine3d/frame/RenderModes.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/world/Mundo.h"
#include "platform/device/Device.h"
#include "platform/input/InputDevices.h"

namespace {

TEST_F(EngineTest, StartsDrawsTheGlobalSceneAndCloses) {
  InitEngine3D();
  EXPECT_EQ(LogLines::Count("Engine 3D initializing (Version 5624)"), 1);
  EXPECT_EQ(LogLines::Count("HAL (hw vp): "), 1);
  EXPECT_EQ(LogLines::Count("Mode: 640x480 X8R8G8B8"), 1);
  EXPECT_EQ(LogLines::Count("ZBuf: 640x480 D24S8"), 1);
  EXPECT_EQ(LogLines::Count("SplashScreen: 2D/Loading/00Legal.dds"), 1);
  EXPECT_EQ(LogLines::Count("Engine 3D initialized"), 1);
  ASSERT_NE(Motor3D, nullptr);
  ASSERT_NE(Motor3D->EscenaGlobal, nullptr);
  // The level's map is the global scene.
  EXPECT_STREQ(Motor3D->EscenaGlobal->Name(), "Levels/Menu/Map/Map3D.m3d");
  EXPECT_FALSE(IsFullScreen());

  // The clear colour shows where neither the level's sky nor its map is drawn.
  ScopedGVar<GVarInt, int> noSky(gvRenderSky, 0), noMap(gvRenderMap, 0);
  Motor3D->EscenaGlobal->background = {0x20, 0x80, 0x40, 0xFF, 1.0f};
  int frame = EngineTime.frame;
  DrawFrame();
  EXPECT_EQ(EngineTime.frame, frame + 1);
  EXPECT_EQ(Pixel(0, 0), 0x208040u);
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), 0x208040u);
  // Half intensity halves every byte.
  Motor3D->EscenaGlobal->background = {0x20, 0x80, 0x40, 0xFF, 0.5f};
  DrawFrame();
  EXPECT_EQ(Pixel(320, 240), 0x104020u);

  EndEngine3D();
  EXPECT_EQ(LogLines::Count("Engine 3D closed"), 1);
  EXPECT_EQ(g_pD3DApp, nullptr);
  EXPECT_EQ(Motor3D, nullptr);
}

TEST_F(EngineTest, LevelChangeShowsTheLoadingScreenAndTheProgressBar) {
  InitEngine3D();
  // The screen shown at the end of a level is for the level that comes next, so its name is set
  // before the call.
  next_ = "Levels/Other";
  LevelEndEngine3D();
  EXPECT_EQ(LogLines::Count("SplashScreen: 2D/Loading/00Black.dds"), 1);
  EXPECT_EQ(LogLines::Count("SplashScreen: 2D/Loading/Default.dds"), 1);
  // Default.dds: dark blue with a light band across the middle.
  EXPECT_EQ(Pixel(320, 50), 0x183050u);
  EXPECT_EQ(Pixel(320, 240), 0x30A0E0u);

  SetLevelPath("Levels/Other", "Map/Map3D.m3d", 1, 1, 1);
  // The bar is scaled to a reference number of steps; 200 is fixed here so that the expected width
  // can be computed below.
  ScopedGVar<GVarInt, int> reference(gvProgressBar, 200);
  LevelInitEngine3D();
  EXPECT_TRUE(bDrawProgressBar);
  // Files read while loading advance the bar too; go on to a step that draws.
  do DrawProgressBar(-1);
  while (!ProgressBarStepDraws(ProgressStepCount()));
  int steps = ProgressStepCount();
  int percent = ProgressBarPercent(steps, 200);
  // The bar is laid out on a screen 1024 high: 920 * 480 / 1024 is 431, and one more row lies
  // inside the bar. Across, it runs from 58 to 582, so 50 percent would end at 58 + 262 = 320.
  int barY = 920 * kHeight / 1024 + 1;
  int barRight = 58 + (582 - 58) * percent / 100;
  EXPECT_NE(Pixel(60, barY), 0x183050u);
  EXPECT_NE(Pixel(barRight - 2, barY), 0x183050u);
  EXPECT_EQ(Pixel(barRight + 2, barY), 0x183050u);
  EXPECT_EQ(Pixel(60, barY - 4), 0x183050u);  // the screen stays behind the bar
  ProgressBarCount();
  EXPECT_FALSE(bDrawProgressBar);
  EXPECT_EQ(LogLines::Count("ProgressBarCount: " + std::to_string(steps) + " (200)"), 1);
  // Ending the count has also drawn the bar to its full width: x = 578 lies just short of the
  // right end at 582. The samples sit a few pixels inside, hence the tolerances against the pure
  // end colours.
  uint32_t left = Pixel(60, barY), right = Pixel(578, barY);
  EXPECT_NEAR(int(left >> 16), 255, 2);  // 0xFFC800 at the left edge ...
  EXPECT_NEAR(int((left >> 8) & 255), 200, 2);
  EXPECT_NEAR(int(right >> 16), 200, 3);  // ... (200, 255, 0) at the right one
  EXPECT_NEAR(int((right >> 8) & 255), 255, 3);
  DrawFrame();
  // Black where the bar was: the first frame of the new level replaces the loading screen.
  EXPECT_EQ(Pixel(60, barY), 0u);
  next_ = "Levels/Menu";
}

TEST_F(EngineTest, LostDeviceAndVideoModeResetAreSurvived) {
  InitEngine3D();
  ScopedGVar<GVarInt, int> noSky(gvRenderSky, 0), noMap(gvRenderMap, 0);
  Motor3D->EscenaGlobal->background = {0, 0, 0xFF, 0xFF, 1.0f};
  DrawFrame();
  ASSERT_EQ(Pixel(10, 10), 0x0000FFu);
  int restores = EngineTime.deviceRestores;
  // The colour changes before the device is lost, so red after the reset proves a newly drawn
  // frame; blue would be the old one.
  Motor3D->EscenaGlobal->background = {0xFF, 0, 0, 0xFF, 1.0f};
  g_pD3DApp->m_pd3dDevice->SimulateDeviceLoss();
  int frame = EngineTime.frame;
  RenderEngine3D();  // lost: nothing drawn
  RenderEngine3D();  // reset: nothing drawn either
  EXPECT_EQ(EngineTime.frame, frame);
  EXPECT_EQ(EngineTime.deviceRestores, restores + 1);
  DrawFrame();
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);

  char text[256];
  int count = GetVideoModes(-1, nullptr);
  int mode800 = -1;
  for (int i = 0; i < count; ++i) {
    GetVideoModes(i, text);
    if (std::string(text) == "800x600 (32 bpp)") mode800 = i;
  }
  ASSERT_GE(mode800, 0);
  // This records the wish; the back buffer is reset after the next frame, so one more frame is
  // needed before a pixel at 799, 599 can be checked.
  SetVideoCurrentMode(mode800);
  EXPECT_EQ(g_pD3DApp->m_d3dsdBackBuffer.Width, 640u);  // only after the frame
  DrawFrame();
  EXPECT_EQ(LogLines::Count("ResetEngine3D_All"), 1);
  EXPECT_EQ(g_pD3DApp->m_d3dsdBackBuffer.Width, 800u);
  EXPECT_EQ(gvVideoWidth.value, 800);
  DrawFrame();
  EXPECT_EQ(Pixel(799, 599), 0xFF0000u);
  // The valid indices end at count - 1, so this is the first one outside.
  SetVideoCurrentMode(count);  // refused with a log line, not fatal
  EXPECT_EQ(LogLines::Count("no video mode"), 1);
  gvVideoWidth = gvVideoWidth.def;
  gvVideoHeight = gvVideoHeight.def;
}

TEST_F(EngineTest, ProjectionMatchesTheVirtualScreen) {
  InitEngine3D();
  gMundo->camera.position = Vector3{0, 0, 0};
  gMundo->camera.target = Vector3{0, 0, 1};
  gMundo->SetCamera(&gMundo->camera);
  RenderSetWorldCamera();
  // The world camera: at the origin looking along +Z, 45 degree horizontal
  // field of view, 4:3; xs = 1 / tan(22.5 degrees), ys = xs * 4 / 3.
  const float xs = 2.4142136f, ys = xs * 4.0f / 3.0f;
  // For (1, 1, 10) the screen position is (1 + 0.24142) * 320 = 397.25 and (1 - 0.32190) * 240 =
  // 162.74; y grows downwards. A point off the screen or behind the camera is reported as not
  // visible and moved to a border, such as x = 640 for (100, 0, 10).
  struct Case {
    Vector3 point;
    bool visible;
    float x, y;
  } cases[] = {
      {{0, 0, 10}, true, 320, 240},
      {{1, 1, 10}, true, (1 + xs / 10) * 320, (1 - ys / 10) * 240},
      {{0, 0, -10}, false, 320, 0},   // straight behind: the top edge
      {{-5, 0, -10}, false, 0, 240},  // behind and to the left: the left edge
      {{100, 0, 10}, false, 640, 240},
  };
  for (const Case& c : cases) {
    float screen[2], depth = -1;
    EXPECT_EQ(WorldToScreen(c.point, screen, &depth), c.visible) << c.point.x << " " << c.point.z;
    EXPECT_NEAR(screen[0], c.x, 0.01f);
    EXPECT_NEAR(screen[1], c.y, 0.01f);
    if (c.visible) {
      EXPECT_NEAR(depth, 1.0f / c.point.z, 1e-5f);
    }
  }
  float edge[2];
  // Divided by depth the point is at (0.3, 0.4), which normalised is (0.6, 0.8). The result lies
  // on the unit circle, an ellipse on the screen, and not on the rectangular border: x = 1.6 * 320
  // = 512 and y = 0.2 * 240 = 48.
  WorldToScreenEdge({3 / xs, 4 / ys, 10}, edge);  // direction (3, 4) / 5 on the screen
  EXPECT_NEAR(edge[0], 1.6f * 320, 0.01f);
  EXPECT_NEAR(edge[1], 0.2f * 240, 0.01f);

  // A 2D viewport of the top-left quarter covers that quarter of the device.
  Direct3DDevice8* device = g_pD3DApp->m_pd3dDevice;
  device->BeginScene();
  RenderBeginScene();
  SetViewport2D(0, 0, 320, 240);
  D3DVIEWPORT8 vp;
  device->GetViewport(&vp);
  EXPECT_EQ(vp.X, 0u);
  EXPECT_EQ(vp.Width, 320u);
  EXPECT_EQ(vp.Height, 240u);
  ResetViewport2D();
  RenderEndScene();
  device->EndScene();
}

TEST(EngineSettings, FrameLimitPeriodTakesTheLargerLimit) {
  // The period is 3000 divided by the larger limit, cut to an integer: 3000 / 60 = 50, and 3000 /
  // 7 = 428.57 gives 428. A limit as small as 0.1 gives 0, as zero does, and not a period of
  // 30000.
  struct Case {
    float settings, gvar;
    uint32_t period;
  } cases[] = {{60, 30, 50}, {30, 60, 50}, {0.1f, 0.05f, 0}, {0, 0, 0}, {0, 120, 25}, {7, 0, 428}};
  for (const Case& c : cases) EXPECT_EQ(FrameLimitPeriod(c.settings, c.gvar), c.period) << c.settings;
}

TEST(EngineSettings, ColorIntensityBecomesArgb) {
  // Intensity scales alpha along with the colours, and the result is capped at 255: 200 * 2 is 400
  // and becomes 0xFF.
  struct Case {
    ColorIntensity color;
    D3DCOLOR argb;
  } cases[] = {
      {{0x12, 0x34, 0x56, 0x78, 1.0f}, 0x78123456},
      {{255, 128, 0, 255, 0.5f}, 0x80804000},  // 127.5 and 64 round to even
      {{200, 200, 200, 200, 2.0f}, 0xFFFFFFFF},
      {{10, 20, 30, 40, 0.0f}, 0x00000000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.color.ToArgb(), c.argb) << c.color.intensity;
}

TEST(EngineSettings, ProgressBarGrowsBySteps) {
  // Reference 1000 and 400 steps: 2 percent up to step 25, 39 at step 393
  // (the last step that draws).
  EXPECT_EQ(ProgressBarPercent(1, 1000), 2);
  // The percentage is steps * 100 / reference without its fraction, held between 2 and 98: 25
  // steps give 2.5 and so 2, 393 give 39, and 5000 would give 500 but stop at 98.
  EXPECT_EQ(ProgressBarPercent(25, 1000), 2);
  EXPECT_EQ(ProgressBarPercent(393, 1000), 39);
  EXPECT_EQ(ProgressBarPercent(5000, 1000), 98);
  EXPECT_TRUE(ProgressBarStepDraws(393));
  // Not every step draws, which is why the loading test counts on until it meets one that does.
  EXPECT_FALSE(ProgressBarStepDraws(400));
  EXPECT_TRUE(ProgressBarStepDraws(1));
}

TEST(EngineSettings, IniNameGetsItsExtension) {
  SetEngineIniName("custom");
  EXPECT_STREQ(GetEngineIniName(), "custom.ini");
  SetEngineIniName("dir.v2/other.cfg");
  EXPECT_STREQ(GetEngineIniName(), "dir.v2/other.cfg");
  // The name is global, so m3d.ini goes back for the tests that follow.
  SetEngineIniName("m3d.ini");
}

TEST_F(EngineTest, ShortIntroPlaysOnlyWhenTheLongOneDidNot) {
  WriteWholeFile("Video/KQZ-Short.avi", "x");
  InitEngine3D();
  EXPECT_EQ(LogLines::Count("video file not found [Video/KQZ.avi]"), 1);
  EXPECT_EQ(LogLines::Count("VIDEO: Video/KQZ-Short.avi"), 1);
  EndEngine3D();
  WriteWholeFile("Video/KQZ.avi", "x");
  // The log still holds the short film of the first start, which would upset the zero count below.
  LogLines::Lines().clear();
  InitEngine3D();
  EXPECT_EQ(LogLines::Count("VIDEO: Video/KQZ.avi"), 1);
  EXPECT_EQ(LogLines::Count("KQZ-Short"), 0);
}

TEST_F(EngineTest, DedicatedServerShowsNoVideoAndNoScreens) {
  EngineHost host;
  host.dedicated = true;
  // The host is set before the start, because the engine takes the dedicated flag from it while
  // starting.
  SetEngineHost(host);
  // The film exists, so the absence of a VIDEO line comes from the dedicated mode and not from a
  // missing file.
  WriteWholeFile("Video/KQZ.avi", "x");
  InitEngine3D();
  EXPECT_TRUE(bEngineDedicated);
  EXPECT_EQ(LogLines::Count("VIDEO:"), 0);
  EXPECT_EQ(LogLines::Count("video file not found"), 0);
  EXPECT_EQ(LogLines::Count("SplashScreen"), 0);
  EndEngine3D();
  EXPECT_FALSE(bEngineDedicated);
  SetEngineHost(EngineHost());
}

} // namespace


namespace {

TEST_F(EngineTest, SkipKeyCutsTheHoldOfAScreen) {
  InitEngine3D();
  constexpr int kSpace = 0x39;
  // The key is down before the screen appears, so the hold ends as soon as the key is polled; the
  // 20000 asked for would far exceed the limit of 5 seconds.
  InjectKey(kSpace, true);
  auto start = std::chrono::steady_clock::now();
  ShowSplashImage("2D/Loading/Default.dds", false, 20000, false);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  InjectKey(kSpace, false);
  EXPECT_LT(seconds, 5.0);
  EXPECT_EQ(Pixel(320, 240), 0x30A0E0u);
  // Screens are off: nothing is read or shown.
  ScopedGVar<GVarInt, int> off(gvShowSplashScreen, 0);
  ShowSplashImage("2D/Loading/00Black.dds", false, 0, false);
  EXPECT_EQ(Pixel(320, 240), 0x30A0E0u);
  EXPECT_EQ(LogLines::Count("SplashScreen: 2D/Loading/00Black.dds"), 0);
}

} // namespace

namespace {

TEST_F(EngineTest, WindowCommandsToggleFullscreenAndKeepTheDevice) {
  InitEngine3D();
  ScopedGVar<GVarInt, int> noSky(gvRenderSky, 0), noMap(gvRenderMap, 0);
  // Kept to show that neither switching to full screen and back nor the refused change replaces
  // the device object.
  Direct3DDevice8* device = g_pD3DApp->m_pd3dDevice;
  EngineCommand(40003);
  EXPECT_TRUE(IsFullScreen());
  EXPECT_EQ(g_pD3DApp->m_d3dsdBackBuffer.Width, 800u);  // the preferred 800 x 600 mode
  Motor3D->EscenaGlobal->background = {0x11, 0x22, 0x33, 0xFF, 1.0f};
  DrawFrame();
  EXPECT_EQ(Pixel(799, 599), 0x112233u);
  EngineCommand(40003);
  EXPECT_FALSE(IsFullScreen());
  EXPECT_EQ(g_pD3DApp->m_d3dsdBackBuffer.Width, 640u);
  // Changing the device asks first; without a display the answer is no.
  EngineCommand(40002);
  EXPECT_TRUE(g_pD3DApp->m_bReady);
  EXPECT_EQ(g_pD3DApp->m_pd3dDevice, device);
  EngineCommand(40022);
  EXPECT_EQ(GetRenderMode(256), 1);
  EngineCommand(40022);
  EXPECT_EQ(GetRenderMode(256), 0);
  DrawFrame();
  EXPECT_EQ(Pixel(639, 479), 0x112233u);
}

} // namespace

namespace {

// At namespace scope so that the lambda below can read it without a capture; the test changes it
// between frames.
float g_speed = 1.0f;

TEST(EngineClock, ScaledStepNeverExceedsATenth) {
  EngineHost host;
  host.worldTimeSpeed = [] { return g_speed; };
  SetEngineHost(host);
  CMotor motor;
  // The step is elapsed time times speed, capped at 0.1: 5.0 gives 0.1, and 0.05 at speed 10 would
  // be 0.5 and gives 0.1 too. Speed 0 stops the scaled clock, while frameDelta keeps the real
  // 0.05.
  struct Case {
    float speed, elapsed, step;
  } cases[] = {{1, 0.02f, 0.02f}, {1, 5.0f, 0.1f}, {10, 0.05f, 0.1f}, {0, 0.05f, 0.0f}, {0.5f, 0.1f, 0.05f}};
  double time = 0;
  for (const Case& c : cases) {
    g_speed = c.speed;
    time += c.elapsed;
    motor.m_fTime = float(time);
    motor.m_fElapsedTime = c.elapsed;
    // scaledTime runs on from case to case, so its growth is compared and not its value.
    double before = EngineTime.scaledTime;
    motor.MoveFrame();
    EXPECT_FLOAT_EQ(EngineTime.scaledStep, c.step) << c.speed << " " << c.elapsed;
    EXPECT_NEAR(EngineTime.scaledTime - before, c.step, 1e-6);
    EXPECT_NEAR(EngineTime.frameDelta, c.elapsed, 1e-5);
  }
  SetEngineHost(EngineHost());
}

} // namespace

namespace {

TEST(LevelIni, KeysOverrideTheDefaultsAndBadColoursAreRefused) {
  ScopedTempDir dir;
  LogLines log;
  OpenPackFile("Data", "", 16384);  // no archive: files come from the disk
  WriteWholeFile("Levels/A/Map/Map3D.m3d.ini",
                 "[suelo]\nmodel_ambient = 10 20 30 0.5\n"
                 "[niebla]\nactiva = si\nrango_ini = 0.25\ncolor = red\n"
                 "[camara]\nforzar_clipFar = 5000\n"
                 "[texturas]\nruta1 = bmp/a\nruta3 = bmp/c\n");
  SetLevelPath("Levels/A", "Map/Map3D.m3d", 1, 1, 1);
  // Texture paths collect in a global list; clearing it makes the count below depend on this file
  // alone.
  clear_texture_paths();
  ReadLevelIni(GetLevelPath(), ".ini");
  const LevelSettingsData& level = LevelSettings();
  EXPECT_EQ(level.modelAmbient.g, 20);
  EXPECT_FLOAT_EQ(level.modelAmbient.intensity, 0.5f);
  EXPECT_TRUE(level.fogOn);
  EXPECT_FLOAT_EQ(level.fogStart, 0.25f);
  EXPECT_FLOAT_EQ(level.fogEnd, 1.0f);  // missing: the default
  // A colour that cannot be parsed gets intensity 0 and a log line; the other keys of its section
  // still apply.
  EXPECT_FLOAT_EQ(level.fogColor.intensity, 0.0f);
  EXPECT_EQ(LogLines::Count("is not 'r g b intensity': red"), 1);
  EXPECT_FLOAT_EQ(level.forceClipFar, 5000.0f);
  // ruta2 is missing, and ruta3 is read all the same: a gap does not end the search.
  EXPECT_EQ(texture_path_count(), 2);
  clear_texture_paths();
  // A missing file changes nothing.
  ReadLevelIni("Levels/None/Map/Map3D.m3d", ".ini");
  EXPECT_TRUE(LevelSettings().fogOn);
  ClosePacks();
}

} // namespace

namespace {

TEST_F(EngineTest, RenderSwitchesReachTheRendererEveryFrame) {
  InitEngine3D();
  ScopedGVar<GVarFloat, float> epsilon(gvCollisionEpsilon, 2.5f);
  ScopedGVar<GVarInt, int> models(gvRenderModels, 0);
  ScopedGVar<GVarInt, int> buffers(gvRenderUseVB, 0);
  // The w-buffer needs both the device's support and the wish; with either one missing the frame
  // uses a z-buffer, D3DZB_TRUE.
  struct Case {
    bool supported, wanted, used;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    Motor3D->wBufferSupported = c.supported;
    Motor3D->wBufferUse = c.wanted;
    DrawFrame();
    EXPECT_EQ(gRenderSettings.wBuffer, c.used) << c.supported << c.wanted;
    DWORD z = 0;
    g_pD3DApp->m_pd3dDevice->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, DWORD(c.used ? D3DZB_USEW : D3DZB_TRUE));
  }
  EXPECT_FLOAT_EQ(CollisionEpsilon, 2.5f);
  EXPECT_FALSE(gRenderSettings.renderModels);
  EXPECT_FALSE(gRenderSettings.useVB);
  gvRenderModels = 1;
  gvRenderUseVB = 1;
  DrawFrame();
  EXPECT_TRUE(gRenderSettings.renderModels);
  EXPECT_TRUE(gRenderSettings.useVB);
}

// A scene that does not come up leaves the framework without a device.
class FailingSceneApp : public CD3DApp {
 public:
  HRESULT InitScene() override { return E_FAIL; }
  HRESULT CreateDeviceObjects() override {
    ++deviceObjects;
    return S_OK;
  }
  int deviceObjects = 0;
};

TEST_F(EngineTest, StartUpStopsAtAFailedScene) {
  // Has to exist before Create runs, so that the one report of the failure lands in it.
  ReportCapture reports;
  FailingSceneApp app;
  app.m_hWnd = window_;
  EXPECT_TRUE(FAILED(app.Create(nullptr)));
  EXPECT_EQ(app.m_pd3dDevice, nullptr);
  EXPECT_EQ(app.deviceObjects, 0);
  EXPECT_FALSE(app.m_bReady);
  ASSERT_EQ(ReportCapture::Reports().size(), 1u);
  EXPECT_EQ(ReportCapture::Reports()[0].severity, 1);
}

// Level A sets fog, flares and a far clip plane; level B has no INI file of
// its own: the clip plane is cleared at the new world, the rest stays.
TEST_F(EngineTest, NewWorldClearsOnlyThePreviousLevelsPlaceSettings) {
  WriteWholeFile("Levels/A/Map/Map3D.m3d.ini",
                 "[niebla]\nactiva = si\ncolor = 10 20 30 1.0\n[camara]\nforzar_clipFar = 5000\n"
                 "[flares]\ntam_def = 50\n[cielo]\npath = Sky/a.m3d\n");
  // The path has to be set before the start, since InitEngine3D reads this level's INI file.
  SetLevelPath("Levels/A", "Map/Map3D.m3d", 1, 1, 1);
  InitEngine3D();
  EXPECT_FLOAT_EQ(LevelSettings().forceClipFar, 5000.0f);
  EXPECT_STREQ(LevelSettings().skyPath, "Sky/a.m3d");
  LevelEndEngine3D();
  SetLevelPath("Levels/B", "Map/Map3D.m3d", 1, 1, 1);
  LevelInitEngine3D();
  ProgressBarCount();
  const LevelSettingsData& level = LevelSettings();
  EXPECT_STREQ(level.rutaM3d, "Levels/B/Map/Map3D.m3d");
  // Far plane, sky path and fog colour belong to the place and are back to empty; the fog switch
  // and the flare size are carried over from level A.
  EXPECT_FLOAT_EQ(level.forceClipFar, 0.0f);
  EXPECT_STREQ(level.skyPath, "");
  EXPECT_FLOAT_EQ(level.fogColor.intensity, 0.0f);
  EXPECT_TRUE(level.fogOn);
  EXPECT_FLOAT_EQ(level.flares.defaultSize, 50.0f);
}

} // namespace

namespace {

TEST(LevelIni, LightmapStencilAndFlareKeysAreRead) {
  ScopedTempDir dir;
  // A copy, not a reference: the reads below change the global settings in place.
  const LightmapSettings saved = MapLightSettings();
  OpenPackFile("Data", "", 16384);
  // Every value differs from the default written back further down, so a key that is not read
  // fails its check.
  WriteWholeFile("Levels/L/Map/Map3D.m3d.ini",
                 "[mapa_sombras]\nusar = si\ndlg = no\ncalcular = si\nmultitext = si\nsombras_suaves = si\n"
                 "escr_mapas_temp = si\naten_sombras = 0.25\nescala = 2.5\nresolucion = 0.75\ntext_tam_x = 128\n"
                 "text_tam_y = 64\ngamma = 1.5\nbrillo = 0.5\nradiosidad = si\nilum_global = si\nno_luz_amb = si\n"
                 "modulate4x = si\nrebotes = 3\ncoef_rad = 0.3\ncalc_lmap2 = si\nusar_txf = si\n"
                 "[sombras_stencil]\nusar = si\ndest_alpha = si\n"
                 "[flares]\ntam_def = 100\naten_dist = si\naten_dist_ini = 10\naten_dist_fin = 20\n"
                 "fundido_ent = 2\nfundido_sal = 4\nver_info = si\n");
  ReadLevelIni("Levels/L/Map/Map3D.m3d", ".ini");
  const LightmapSettings& l = LevelSettings().lightmap;
  for (bool on : {l.use, l.compute, l.multitexture, l.softShadows, l.writeTemporaryMaps, l.radiosity,
                  l.globalIllumination, l.noAmbientLight, l.modulate4x, l.calcLmap2, l.useTxf})
    EXPECT_TRUE(on);
  EXPECT_FALSE(l.dialog);
  const float floats[] = {l.shadowAttenuation, l.scale, l.resolution, l.gamma, l.brightness, l.radiosityCoefficient};
  const float wanted[] = {0.25f, 2.5f, 0.75f, 1.5f, 0.5f, 0.3f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(floats[i], wanted[i]) << i;
  EXPECT_EQ(l.textureWidth, 128);
  EXPECT_EQ(l.textureHeight, 64);
  EXPECT_EQ(l.bounces, 3);
  const StencilShadowSettings& s = LevelSettings().stencil;
  EXPECT_TRUE(s.use && s.destAlpha);
  const FlareSettings& f = LevelSettings().flares;
  EXPECT_FLOAT_EQ(f.defaultSize, 100.0f);
  EXPECT_TRUE(f.distanceAttenuation && f.showInfo);
  EXPECT_FLOAT_EQ(f.attenuationStart, 10.0f);
  EXPECT_FLOAT_EQ(f.attenuationEnd, 20.0f);
  EXPECT_FLOAT_EQ(f.fadeIn, 2.0f);
  EXPECT_FLOAT_EQ(f.fadeOut, 4.0f);
  // A key a file lacks keeps its value: the defaults go back for the tests
  // that follow.
  WriteWholeFile("Levels/L/Map/Map3D.m3d.ini",
                 "[mapa_sombras]\nusar = no\ndlg = si\ncalcular = no\nmultitext = no\nsombras_suaves = no\n"
                 "escr_mapas_temp = no\naten_sombras = 0\nescala = 1\nresolucion = 0.5\ntext_tam_x = 256\n"
                 "text_tam_y = 256\ngamma = 1\nbrillo = 1\nradiosidad = no\nilum_global = no\nno_luz_amb = no\n"
                 "modulate4x = no\nrebotes = 1\ncoef_rad = 0.1\ncalc_lmap2 = no\nusar_txf = no\n"
                 "[sombras_stencil]\nusar = no\ndest_alpha = no\n"
                 "[flares]\ntam_def = 200\naten_dist = no\naten_dist_ini = 200\naten_dist_fin = 3000\n"
                 "fundido_ent = 8\nfundido_sal = 8\nver_info = no\n");
  ReadLevelIni("Levels/L/Map/Map3D.m3d", ".ini");
  EXPECT_FALSE(LevelSettings().lightmap.modulate4x);
  EXPECT_FLOAT_EQ(LevelSettings().flares.fadeOut, 8.0f);
  ClosePacks();
  StartLevelSettings("", false);
  // The saved copy goes back last, so that the restart of the level settings cannot overwrite it.
  MapLightSettings() = saved;
}

} // namespace
