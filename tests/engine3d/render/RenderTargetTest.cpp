// The render targets on a 640 x 480 device: the self-tests, the chain of
// post effects read back from the back buffer, split screen, the news panel
// and the credits.

#include "RenderFixture.h"

#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/render/RenderTarget.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/engine3d/texture/NewsPanelTarget.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// How many lines of the log hold `part`.
int Count(const LogCapture& log, const std::string& part) {
  int n = 0;
  for (const LogCapture::Line& line : log.Lines()) n += line.text.find(part) != std::string::npos;
  return n;
}

class RenderTargetTest : public RenderTest {
public:
  explicit RenderTargetTest(UINT width = 640, UINT height = 480) : RenderTest(width, height) {}

  void SetUp() override {
    RenderTest::SetUp();
    // The hooks in use are kept and replaced by empty ones, so a test starts with none and
    // installs only what it needs. TearDown puts the old ones back after the base class has
    // finished.
    savedHooks_ = RenderTargetHooksInUse();
    SetRenderTargetHooks({});
  }
  void TearDown() override {
    RenderTest::TearDown();
    SetRenderTargetHooks(savedHooks_);
  }

  // Makes the device objects again with the settings as they stand now.
  void Rebuild() {
    // The tests change their settings first and call this afterwards, because the self-tests and
    // the effects are decided while the device objects are made.
    RenderFinD3D();
    RenderIniD3D();
  }
  // The scene target on without its self-test, with the given effects.
  void Effects(int bloom, float motion, float blur, int distortion = 0) {
    gvR_SceneRTarget = -1;
    gvR_SceneBloomRTarget = bloom;
    // One argument feeds two settings: any motion above 0 switches the trail on before the
    // rebuild, and its value is set after it.
    gvR_SceneMotionBlurRTarget = motion > 0.0f;
    gvR_SceneBlurValue = blur;
    gvR_SceneDuDvRTarget = distortion;
    Rebuild();
    gvR_SceneMotionBlurValue = motion;
  }

  // One frame in the engine's order: the scene target opens before the
  // clear and closes after the 3D drawing. Answers whether it redirected.
  bool Frame(const std::function<void()>& draw, D3DCOLOR background = 0xFF000000) {
    ++gRenderFramework.frameNumber;
    // The same colour is given here and to the clear below, so what the target code is told about
    // the background matches what is in the picture.
    RenderTargetSceneBackground(background);
    const bool redirected = RenderTargetBegin("Scene");
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, background, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
    draw();
    // The passes that closing the target may run are draw calls, so this has to come before the
    // scene ends.
    RenderTargetEnd("Scene");
    EndScene();
    return redirected;
  }

  // Draws a texture over the pixel rectangle with a material of its own.
  void DrawTexture(Direct3DTexture8* texture, float l, float t, float r, float b, float z = 0.5f) {
    // ASSERT_EQ returns from this helper only. If the material can't be bound, nothing is drawn
    // and the calling test carries on with a recorded failure.
    ASSERT_EQ(MatLog(Loaded(NewMaterial("picture", texture)), 0), 0);
    DrawRect(l, t, r, b, 0xFFFFFFFF, z);
  }
  void DrawSolid(D3DCOLOR colour, float l, float t, float r, float b) { DrawTexture(SolidTexture(colour), l, t, r, b); }

  // Hands the material back so that creating, loading and binding can be nested in one expression.
  CMaterial* Loaded(CMaterial* material) {
    material->LoadTextures(dev_);
    return material;
  }
  // Rgb carries no alpha, so the shift alone leaves the red byte.
  int Red(int x, int y) { return static_cast<int>(Rgb(x, y) >> 16); }

  // What each test sets is put back afterwards.
  ScopedGVar<GVarInt, int> bloom_{gvR_SceneBloomRTarget, 0}, motion_{gvR_SceneMotionBlurRTarget, 0},
      distortion_{gvR_SceneDuDvRTarget, 0}, passes_{gvR_SceneBloomBlurPasses, 2}, swap_{gvR_SceneRTargetSwap, 1},
      pow2_{gvR_SceneDuDvPow2, 0}, forced_{gvR_SceneDuDvForced, 0}, texels_{gvR_SceneForceLinNonPow2, -1},
      split_{gvR_SplitScreen, 0}, splitCamera_{gvR_SplitScreenCamera, 0}, splitUpdate_{gvR_SplitScreenUpdate, 0},
      credits_{gvR_CreditsRTarget, 0}, creditsAlpha_{gvR_CreditsAlpha, 0}, creditsClear_{gvR_CreditsClear, 1},
      creditsPhase_{gvR_CreditsPhase, 0};
  // As members, these scoped settings take hold when the fixture is constructed, before SetUp, and
  // go back when it is destroyed, after TearDown.
  ScopedGVar<GVarFloat, float> blur_{gvR_SceneBlurValue, 0.0f}, motionValue_{gvR_SceneMotionBlurValue, 0.0f};
  RenderTargetHooks savedHooks_;
};

TEST_F(RenderTargetTest, WithoutAnActiveEffectTheFrameDrawsStraightIntoTheBackBuffer) {
  // The scene target is enabled here, but with all effects at zero there is nothing to redirect
  // for.
  Effects(0, 0.0f, 0.0f);
  Direct3DSurface8 *back = nullptr, *during = nullptr;
  dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_FALSE(Frame([&] {
    // Asked in the middle of the frame, the only time a redirection would show. Surface pointers
    // can be compared directly.
    dev_->GetRenderTarget(&during);
    DrawSolid(0xFF00FF00, 10, 10, 20, 20);
  }));
  EXPECT_EQ(during, back);
  EXPECT_EQ(RenderTargetFind(nullptr), kRenderTargetNone);
  EXPECT_EQ(Rgb(15, 15), 0x00FF00u);
  // Both getters added a reference to the surface, so each one is released, even though the
  // pointers are equal.
  during->Release();
  back->Release();
}

TEST_F(RenderTargetTest, ABlackSceneWithNothingDrawnRunsOnlyThePassesThatChangeIt) {
  struct Case {
    const char* name;
    int bloom;
    float motion, blur;
    D3DCOLOR background;
    bool passes;
    int redLow, redHigh;  // the red shown afterwards
  };
  // Black stays black through bloom and blur, so those passes can be skipped. The grey is too dark
  // to glow but still has to be carried to the screen unchanged. The trail mixes in the white
  // frame before it, so its red may be anything.
  const Case cases[] = {
      {"bloom and blur of black", 1, 0.0f, 1.0f, 0xFF000000, false, 0, 0},
      {"bloom of a grey below its filter", 1, 0.0f, 0.0f, 0xFF404040, true, 0x40, 0x40},
      {"the motion trail, which carries earlier frames", 0, 1.0f, 0.0f, 0xFF000000, true, 0, 255},
  };
  for (const Case& c : cases) {
    Effects(c.bloom, c.motion, c.blur);
    // A white frame first, so that anything left over from it would show in the frame under test.
    Frame([&] { DrawSolid(0xFFFFFFFF, 0, 0, 640, 480); });
    // The second frame draws nothing of its own, so any rise in this count comes from the passes.
    const DWORD draws = dev_->DrawCount();
    // The frame is redirected in each case, even where the passes are then skipped.
    EXPECT_TRUE(Frame([] {}, c.background)) << c.name;
    EXPECT_EQ(dev_->DrawCount() > draws, c.passes) << c.name;
    EXPECT_GE(Red(320, 240), c.redLow) << c.name;
    EXPECT_LE(Red(320, 240), c.redHigh) << c.name;
  }
}

TEST_F(RenderTargetTest, SelfTestsPassOnThisDeviceAndRunAgainOnlyWhenAsked) {
  struct Case {
    const char* name;
    int swap, pow2;
  };
  // Without swapping every pass reads the texture it draws into.
  const Case cases[] = {{"swapping", 1, 0}, {"in place", 0, 0}, {"power-of-two copy", 1, 1}};
  // Static, so that the hook below can reach it without capturing anything.
  static int screenshots = 0;
  RenderTargetHooks hooks;
  hooks.saveScreenshot = [](Direct3DSurface8* image) {
    D3DSURFACE_DESC desc{};
    image->GetDesc(&desc);
    // Adds 1 for a 256 x 256 image and 0 for other sizes. Each of the two self-tests is expected
    // to save one.
    screenshots += desc.Width == 256 && desc.Height == 256;
    return true;
  };
  SetRenderTargetHooks(hooks);
  for (const Case& c : cases) {
    LogCapture log;
    screenshots = 0;
    gvR_SceneRTargetSwap = c.swap;
    gvR_SceneDuDvPow2 = c.pow2;
    // 3 asks for the self-test, unlike the -1 used by Effects.
    gvR_SceneRTarget = 3;
    gvR_SceneDuDvRTarget = 3;
    gvR_SceneBloomRTarget = 1;
    Rebuild();
    EXPECT_EQ(Count(log, "WARN: Checking RenderTarget Caps. Result: 1"), 1) << c.name << log.All();
    EXPECT_EQ(Count(log, "WARN: Checking DuDv Caps. Result: 1"), 1) << c.name;
    EXPECT_EQ(screenshots, 2) << c.name;
    // The sum falls from 3 + 3 + 1 = 7 to 3, as it does when each setting ends at 1.
    EXPECT_EQ(gvR_SceneRTarget.value + gvR_SceneDuDvRTarget.value + gvR_SceneBloomRTarget.value, 3) << c.name;
    // The same device again (its name is the last device's now): no test.
    Rebuild();
    // The total covers both rebuilds. Two of the four lines are the results checked above, and
    // running a test again would raise it.
    EXPECT_EQ(Count(log, "Checking"), 4) << c.name;
  }
}

TEST_F(RenderTargetTest, FailedSelfTestsTurnTheirEffectsOffAndTheGameGoesOn) {
  // A game root with a copy of the sample's images and shaders.
  const std::filesystem::path data = std::filesystem::current_path();
  ScopedTempDir root;
  struct Case {
    const char* name;
    std::function<void()> damage;
    int scene, distortion;
    const char* warning;
  };
  // The two numbers are the scene and distortion settings expected after the rebuild. Trouble with
  // the test image or with addressing takes both down to 0, while a bad expected image costs only
  // the distortion.
  const Case cases[] = {
      {"missing test image", [&] { std::filesystem::remove(root.File("bmp/DuDvTest.dds")); }, 0, 0,
       "WARN: Checking RenderTarget Caps. Can't read bmp/DuDvTest.dds"},
      {"damaged expected image", [&] { WriteWholeFile(root.File("bmp/DuDvTestResult.dds"), "DDS |"); }, 1, 0,
       "WARN: Checking DuDv Caps. Can't read bmp/DuDvTestResult.dds"},
      {"wrong expected image",
       [&] { std::filesystem::copy_file("bmp/DuDvTest.dds", "bmp/DuDvTestResult.dds",
                                        std::filesystem::copy_options::overwrite_existing); },
       1, 0, "WARN: Checking DuDv Caps. PixelCount: "},
      // Texel addressing forced on a device that addresses by fractions.
      {"texel coordinates", [] { gvR_SceneForceLinNonPow2 = 1; }, 0, 0, "Different Square Pixels"},
  };
  for (const Case& c : cases) {
    // Each damage edits the files, so every case starts from a fresh copy.
    std::filesystem::remove_all(root.File("bmp"));
    std::filesystem::copy(data / "bmp", root.File("bmp"), std::filesystem::copy_options::recursive);
    LogCapture log;
    // Reset before the damage is done, because one of the cases works by changing this very
    // setting.
    gvR_SceneForceLinNonPow2 = -1;
    c.damage();
    gvR_SceneRTarget = 3;
    gvR_SceneDuDvRTarget = 3;
    gvR_SceneBloomRTarget = 1;
    gvR_SceneMotionBlurRTarget = 1;
    Rebuild();
    EXPECT_EQ(gvR_SceneRTarget.value, c.scene) << c.name;
    EXPECT_EQ(gvR_SceneDuDvRTarget.value, c.distortion) << c.name;
    // Bloom and motion blur need the scene target, so they are switched off with it and stay on
    // when only the distortion fails.
    EXPECT_EQ(gvR_SceneBloomRTarget.value, c.scene) << c.name;
    EXPECT_EQ(gvR_SceneMotionBlurRTarget.value, c.scene) << c.name;
    EXPECT_GE(Count(log, c.warning), 1) << c.name;
    // The frame still reaches the screen.
    Frame([&] { DrawSolid(0xFF00FF00, 10, 10, 20, 20); });
    EXPECT_EQ(Rgb(15, 15), 0x00FF00u) << c.name;
  }
}

TEST_F(RenderTargetTest, BloomAddsTheBlurredGlowOfBrightPartsOnly) {
  struct Case {
    int bloom, passes;
    bool glowFourPixelsOut;
    int greyShows, centre;
  };
  // The grey square is 0x64 = 100. It is too dark for the bloom filter, so it shows as 100 where
  // the scene is displayed and as 0 where only the bloom is.
  const Case cases[] = {
      {1, 2, true, 100, 255},  // scene plus glow
      {2, 2, true, 0, 100},    // the blurred bloom alone
      {2, 0, false, 0, 100},   // no blur passes: the filtered texture itself
  };
  for (const Case& c : cases) {
    // Set before Effects, which rebuilds the device objects with it.
    gvR_SceneBloomBlurPasses = c.passes;
    Effects(c.bloom, 0.0f, 0.0f);
    EXPECT_TRUE(Frame([&] {
      DrawSolid(0xFFFFFFFF, 300, 220, 340, 260);
      DrawSolid(0xFF646464, 100, 100, 140, 140);
    }));
    const std::string name = "bloom " + std::to_string(c.bloom) + ", passes " + std::to_string(c.passes);
    // The white square starts at x = 300, so this pixel is four outside it and can be lit only by
    // the blur passes.
    EXPECT_EQ(Red(296, 240) > 0, c.glowFourPixelsOut) << name;
    EXPECT_EQ(Red(120, 120), c.greyShows) << name;
    EXPECT_GE(Red(320, 240), c.centre) << name;
    // Far from both squares, where even the spread glow must not reach.
    EXPECT_EQ(Rgb(500, 400), 0u) << name;
  }
}

TEST_F(RenderTargetTest, MotionTrailOfAPausedWorldStepsEveryFrameWithWeightFifteenHundredths) {
  const EngineHost savedHost = gEngineHost;
  EngineHost paused = gEngineHost;
  // A speed of 0 stands for the paused world. The rest of the host is kept as it was.
  paused.worldTimeSpeed = [] { return 0.0f; };
  SetEngineHost(paused);
  const EngineTimeData savedTime = EngineTime;
  // The test moves the clock only this once, before the first frame, so the steps below follow
  // from the frames and not from passing time.
  EngineTime.scaledTimeMs += 100000;
  // The trail alone reaches the screen.
  Effects(0, 1.0f, 0.0f);
  Frame([&] { DrawSolid(0xFFFFFFFF, 0, 0, 640, 480); });
  EXPECT_EQ(Red(320, 240), 255) << "the first step after the pause takes the frame as it is";
  // Each black frame leaves 0.85 of the trail: 255 * 0.85 = 217, then 184, then 157. The tolerance
  // of 2 allows for rounding at each step.
  for (const int expected : {217, 184, 157}) {
    Frame([] {});
    EXPECT_NEAR(Red(320, 240), expected, 2);
  }
  // The checks above are EXPECT rather than ASSERT, so a failure still gets here and the globals
  // are restored.
  EngineTime = savedTime;
  SetEngineHost(savedHost);
}

// A pass draws the pixels of its rectangle inside the viewport and no
// others, and over the whole viewport (one triangle then) reads the texel of
// each pixel, the far corner included.
TEST_F(RenderTargetTest, PassRectangleDrawsItsOwnPixelsTexelForPixel) {
  // Red and green give a texel's column and row; blue marks a drawn pixel.
  auto texel = [](int x, int y) { return uint32_t((x & 255) << 16 | (y & 255) << 8 | 0xFF); };
  // Columns and rows are stored modulo 256. Texel (401, 299) has red 401 - 256 = 145, green 299 -
  // 256 = 43 and blue 255.
  Direct3DTexture8* ramp = MakeTexture(640, 480, [&](UINT x, UINT y) { return 0xFF000000u | texel(int(x), int(y)); });
  CMaterial* material = Loaded(NewMaterial("ramp", ramp));
  struct Point {
    int x, y;
    bool drawn;
  };
  struct Case {
    const char* name;
    D3DVIEWPORT8 viewport;
    PassRect rect;
    std::vector<Point> points;
  };
  // Right and bottom edges are exclusive. A viewport at x = 320 that is 200 wide ends with pixel
  // 519, and a rectangle from 100 to 300 ends with pixel 299. The points lie on both sides of
  // these edges.
  const Case cases[] = {
      {"whole viewport",
       {0, 0, 640, 480, 0.0f, 1.0f},
       {0, 0, 640, 480},
       {{0, 0, true}, {639, 0, true}, {0, 479, true}, {639, 479, true}, {320, 240, true}, {401, 299, true}}},
      {"viewport inside the rectangle",
       {320, 240, 200, 100, 0.0f, 1.0f},
       {0, 0, 640, 480},
       {{320, 240, true}, {519, 339, true}, {319, 240, false}, {320, 239, false}, {520, 339, false},
        {519, 340, false}}},
      {"rectangle inside the viewport",
       {0, 0, 640, 480, 0.0f, 1.0f},
       {100, 50, 300, 200},
       {{100, 50, true}, {299, 199, true}, {99, 50, false}, {100, 49, false}, {300, 199, false}, {299, 200, false},
        {500, 400, false}}},
  };
  for (const Case& c : cases) {
    BeginScene();
    dev_->SetViewport(&c.viewport);
    ASSERT_EQ(MatLog(material, 0), 0);
    // Point filtering takes one texel without blending, so being off by a single texel changes the
    // colour that is compared.
    BindPassStage(0, ramp, D3DTEXF_POINT);
    const PassTap tap = HalfTexelTap({640.0f, 480.0f, false});
    DrawPassRect(c.rect, PassShowColour(255), &tap, 1);
    for (const Point& p : c.points) {
      const uint32_t shown = Rgb(p.x, p.y);
      // Pixels that weren't drawn keep the black of the clear. With a rectangle 640 wide, one
      // texel falls on one pixel and the exact colour is known; for the smaller rectangle only the
      // blue mark is checked.
      if (!p.drawn)
        EXPECT_EQ(shown, 0u) << c.name << " at " << p.x << ", " << p.y;
      else if (c.rect.right - c.rect.left == 640.0f)
        EXPECT_EQ(shown, texel(p.x, p.y)) << c.name << " at " << p.x << ", " << p.y;
      else
        EXPECT_EQ(shown & 0xFF, 0xFFu) << c.name << " at " << p.x << ", " << p.y;
    }
    UnbindPassStages(0, 0);
    const D3DVIEWPORT8 whole{0, 0, 640, 480, 0.0f, 1.0f};
    dev_->SetViewport(&whole);
    EndScene();
  }
}

TEST_F(RenderTargetTest, BlurAloneBlursTheSceneIntoTheBackBuffer) {
  for (const int swap : {1, 0}) {
    // Both ways of running the passes are tried, with swapped textures and in place, and must meet
    // the same checks.
    gvR_SceneRTargetSwap = swap;
    Effects(0, 0.0f, 1.0f);
    EXPECT_TRUE(Frame([&] { DrawSolid(0xFFFFFFFF, 320, 0, 321, 480); }));
    // Taps 1.5 pixels to each side: the line spreads to its neighbours.
    EXPECT_GT(Red(320, 240), Red(319, 240)) << swap;
    EXPECT_GT(Red(319, 240), 0) << swap;
    EXPECT_GT(Red(321, 240), 0) << swap;
    // Columns 318 and 322 both lie two pixels from the line at 320, so equal values show that the
    // blur isn't shifted to one side. Column 324 is beyond its reach.
    EXPECT_EQ(Red(318, 240), Red(322, 240)) << swap;
    EXPECT_EQ(Red(324, 240), 0) << swap;
  }
}

// The picture of each column names the column: red is x % 256, green x / 256.
class DistortionTest : public RenderTargetTest {
public:
  void SetUp() override {
    RenderTargetTest::SetUp();
    // Four rows are enough, since the colour depends on the column alone and the texture is
    // stretched over the full height.
    columns_ = MakeTexture(640, 4, [](UINT x, UINT) { return 0xFF000000u | (x & 255) << 16 | (x >> 8) << 8; });
    // The neutral offset byte is 0x80. Green at 0x90 is 16 steps above it and moves the sample
    // sideways; blue at 0x80 adds no movement.
    offsets_ = Loaded(NewMaterial("offsets", SolidTexture(0xFFFF9080)));
    // The drawing hook gets no argument that leads back to the test, so the running fixture is
    // published here and withdrawn in TearDown.
    Current() = this;
  }
  void TearDown() override {
    Current() = nullptr;
    RenderTargetTest::TearDown();
  }
  void DrawColumns() { DrawTexture(columns_, 0, 0, 640, 480); }
  int ColumnShownAt(int x, int y) {
    const uint32_t c = Rgb(x, y);
    // Reverses the coding of the columns texture: red 145 with green 1 means column 145 + 256 =
    // 401.
    return static_cast<int>((c >> 16 & 255) | (c >> 8 & 255) << 8);
  }
  static DistortionTest*& Current() {
    // Returned by reference, so one function serves both to set the pointer and to read it.
    static DistortionTest* test = nullptr;
    return test;
  }
  // Distortion geometry: offsets of 16 steps to the right over a square.
  static void DrawOffsets() {
    MatLog(Current()->offsets_, 0);
    // Depth 0.1 puts the square in front of the picture, which is drawn at 0.5.
    Current()->DrawRect(100, 100, 200, 200, 0xFFFFFFFF, 0.1f);
  }

  Direct3DTexture8* columns_ = nullptr;
  CMaterial* offsets_ = nullptr;
};

TEST_F(DistortionTest, GeometryMovesTheSceneOnlyInTheFramesThatDrawIt) {
  gvR_SceneRTarget = -1;
  gvR_SceneDuDvRTarget = 1;
  Rebuild();
  RenderTargetHooks hooks;
  hooks.drawDistortionGeometry = DrawOffsets;
  SetRenderTargetHooks(hooks);
  Frame([&] { DrawColumns(); });
  // 16 steps of the offset byte move the sample 12 pixels on a 640 screen.
  EXPECT_EQ(ColumnShownAt(150, 150), 162);
  // Outside the square from 100 to 200, so the pixel shows its own column.
  EXPECT_EQ(ColumnShownAt(250, 150), 250);
  // With no geometry left to draw, two more frames must show the picture unmoved, so offsets from
  // the earlier frame can't linger.
  SetRenderTargetHooks({});
  for (int frame = 0; frame < 2; ++frame) {
    Frame([&] { DrawColumns(); });
    EXPECT_EQ(ColumnShownAt(150, 150), 150) << frame;
  }
}

TEST_F(DistortionTest, WithoutGeometryTheSceneGoesOnUnchanged) {
  // Alone, and before a blur that then reads the unchanged scene.
  for (const float blur : {0.0f, 1.0f}) {
    gvR_SceneRTarget = -1;
    gvR_SceneBlurValue = blur;
    gvR_SceneDuDvRTarget = 0;
    Rebuild();
    Frame([&] { DrawColumns(); });
    // The reference is taken with the distortion off. The second point lies on the left edge of
    // the screen, where a shifted sample would run off the picture.
    const uint32_t plain = Rgb(150, 150), edge = Rgb(0, 10);
    gvR_SceneDuDvRTarget = 1;
    Rebuild();
    for (int frame = 0; frame < 3; ++frame) {
      Frame([&] { DrawColumns(); });
      EXPECT_EQ(Rgb(150, 150), plain) << blur << " " << frame;
      EXPECT_EQ(Rgb(0, 10), edge) << blur << " " << frame;
    }
  }
}

TEST_F(DistortionTest, ForcedDistortionRunsItsPassesEveryFrame) {
  // Shown as the map itself: neutral offsets wherever nothing distorts.
  gvR_SceneRTarget = -1;
  gvR_SceneDuDvRTarget = 1;
  Rebuild();
  // Switched to 2 after the rebuild, so the objects are made for 1 and only the display changes to
  // the map.
  gvR_SceneDuDvRTarget = 2;
  // Without forcing, no geometry means no distortion passes, and the scene appears instead of the
  // map. Forcing fills the screen with the neutral map, 0xFF8080.
  for (const int forced : {0, 1}) {
    gvR_SceneDuDvForced = forced;
    for (int frame = 0; frame < 3; ++frame) Frame([&] { DrawColumns(); });
    if (forced)
      EXPECT_EQ(Rgb(150, 150), 0xFF8080u);
    else
      EXPECT_EQ(ColumnShownAt(150, 150), 150);
  }
}

TEST_F(RenderTargetTest, SplitScreenShowsEachHalfFromItsOwnFrame) {
  gvR_SplitScreen = 1;
  gvR_SplitScreenUpdate = 1;
  gvR_SceneRTargetSwap = 0;
  // The motion trail is never made in split screen: the halves stay pure.
  Effects(0, 1.0f, 1.0f);
  // Two full-screen frames, red then green. The first supplies the upper half and the second the
  // lower, so a mixed colour would mean that one frame leaked into the other.
  for (const D3DCOLOR colour : {0xFFFF0000u, 0xFF00FF00u})
    Frame([&] { DrawSolid(colour, 0, 0, 640, 480); });
  EXPECT_EQ(Rgb(320, 100), 0xFF0000u);
  EXPECT_EQ(Rgb(320, 380), 0x00FF00u);
  // The camera number is back at its start after two frames, one for each half.
  EXPECT_EQ(gvR_SplitScreenCamera.value, 0);
}

TEST_F(RenderTargetTest, NewsPanelTakesTheDrawingBetweenItsBeginAndEnd) {
  Direct3DTexture8* panel = GetNewsPanelTarget();
  ASSERT_NE(panel, nullptr);
  BeginScene();
  ASSERT_TRUE(RenderTargetBegin("NewsPanel"));
  // While the panel is open the renderer reports the panel's width, and after the end it reports
  // the screen's again.
  EXPECT_EQ(obt_ancho_render(), 128u);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  EXPECT_TRUE(RenderTargetEnd(nullptr));
  EXPECT_EQ(obt_ancho_render(), 640u);
  EndScene();
  // The red clear went to the panel only, so the back buffer is still black here.
  EXPECT_EQ(Rgb(64, 64), 0u);
  Direct3DSurface8 *level = nullptr, *image = nullptr;
  panel->GetSurfaceLevel(0, &level);
  D3DSURFACE_DESC desc{};
  level->GetDesc(&desc);
  // The panel is copied into an image surface of the same size and format, because that kind can
  // be locked for reading. The mask below then drops the top byte, which isn't colour.
  ASSERT_EQ(dev_->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image), D3D_OK);
  ASSERT_EQ(dev_->CopyRects(level, nullptr, 0, image, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits) & 0xFFFFFF, 0xFF0000u);
  image->UnlockRect();
  image->Release();
  level->Release();
}

TEST_F(RenderTargetTest, CreditsWithoutAlphaPairBeginAndEndButDrawNothing) {
  gvR_CreditsRTarget = 1;
  BeginScene();
  // The fixture leaves the credits alpha at 0. Begin answers false, yet the target counts as open,
  // so the caller still has to call RenderTargetEnd.
  EXPECT_FALSE(RenderTargetBegin("Credits"));
  EXPECT_EQ(RenderTargetFind(nullptr), kRenderTargetCredits);
  EXPECT_TRUE(RenderTargetEnd("Credits"));
  EXPECT_EQ(RenderTargetFind(nullptr), kRenderTargetNone);
  EndScene();
  EXPECT_EQ(Rgb(10, 10), 0u);
}

// One step of the credits: the text drawn (a clear of `text` rows) when given,
// then the glow and the texture added onto a black screen.
class CreditsTest : public RenderTargetTest {
public:
  explicit CreditsTest(UINT width = 640, UINT height = 480) : RenderTargetTest(width, height) {}
  void SetUp() override {
    RenderTargetTest::SetUp();
    savedTime_ = EngineTime;
    gvR_CreditsRTarget = 1;
    gvR_CreditsAlpha = 255;
  }
  void TearDown() override {
    EngineTime = savedTime_;
    RenderTargetTest::TearDown();
  }
  void Step(const RECT* text) {
    EngineTime.scaledTimeMs += 100;
    // Without text the clear is turned off, so the step goes on from the picture left by the
    // earlier ones.
    gvR_CreditsClear = text != nullptr;
    BeginScene();
    ASSERT_TRUE(RenderTargetBegin("Credits"));
    // The rectangle stands in for text: a white clear limited to it.
    if (text) dev_->Clear(1, text, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    RenderTargetEnd(nullptr);
    EndScene();
  }
  EngineTimeData savedTime_;
};

TEST_F(CreditsTest, PhaseTwoMovesTheTextUpOnePixelPerGlowStep) {
  gvR_CreditsPhase = 2;
  const RECT bar{0, 100, 512, 104};
  auto centre = [&] {
    // The mean row weighted by brightness. A glow that spreads evenly up and down leaves it in
    // place, so it follows the movement alone, even by parts of a pixel.
    double sum = 0, weighted = 0;
    for (int y = 60; y < 140; ++y) {
      sum += Red(256, y);
      weighted += y * Red(256, y);
    }
    return weighted / sum;
  };
  Step(&bar);
  const double first = centre();
  Step(nullptr);
  const double second = centre();
  Step(nullptr);
  // Rows count downwards, so text moving up makes the later centre smaller and the difference
  // positive.
  EXPECT_NEAR(first - second, 1.0, 0.15);
  EXPECT_NEAR(second - centre(), 1.0, 0.15);
}

class LargeCreditsTest : public CreditsTest {
public:
  LargeCreditsTest() : CreditsTest(1024, 768) {}
};

TEST_F(LargeCreditsTest, RectangleIsScaledFromTheSixFortyScreen) {
  const RECT all{0, 0, 512, 256};
  Step(&all);
  // 512 x 256 on 640 x 480 is 819.2 x 409.6 on 1024 x 768, from (0, 0).
  EXPECT_GT(Red(0, 0), 200);
  // Pixel (819, 409) is the last one below 819.2 and 409.6. Column 820 and row 410 are already
  // outside and stay black.
  EXPECT_GT(Red(819, 409), 200);
  EXPECT_EQ(Red(820, 200), 0);
  EXPECT_EQ(Red(400, 410), 0);
}

} // namespace
