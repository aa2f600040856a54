#include "MenuFixture.h"
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/render/Render.h"
#include "game/entities/Camera/Cam.h"
#include "game/global/StrUtil.h"
#include "game/menu/ScorerDebugOverlay.h"
#include "game/menu/ScorerTexts.h"
#include "game/menu/ScreenEffects.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>

namespace {

int Grey(uint32_t c) { return int(c & 0xFF); }

// Two player cameras in a world of the test's own.
class MenuViews : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    g_World = new World();
    for (const char* name : {"ViewA", "ViewB"}) g_World->CreateEntity(name, 0, 0, 0, "Cam");
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    MenuTest::TearDown();
  }
  static Cam* Camera(const char* name) { return static_cast<Cam*>(g_World->FindEntity(name)); }
  static void PlaceCamera(const char* name, float height) {
    double x = 0, y = height, z = 0;
    Camera(name)->GetSetVector("camPos", &x, &y, &z, true);
  }
};

TEST_F(MenuViews, CloudsShadeTheViewByTheHeightOfItsCorners) {
  const float limit = gvAtmosphereLimit;
  EXPECT_EQ(CameraCloudAlphaAt(limit + 300), 240) << "inside the layer";
  EXPECT_EQ(CameraCloudAlphaAt(limit - 2500), 120) << "half way out";
  EXPECT_EQ(CameraCloudAlphaAt(limit + 4600), 0);

  ASSERT_EQ(g_World->SetCam(0, "ViewA"), 0);
  // Level camera: the top corners of the plane lie 1000 above it, the bottom
  // ones 1000 below, and the gradient runs from the upper to the lower alpha.
  PlaceCamera("ViewA", limit + 2000);
  Step(0.05f);
  const int upper = 64 + 191 * 90 / 255, lower = 64 + 191 * 210 / 255;
  EXPECT_NEAR(Grey(Pixel(320, 1)), upper, 3);
  EXPECT_NEAR(Grey(Pixel(320, 478)), lower, 3);
  EXPECT_NEAR(Grey(Pixel(320, 240)), (upper + lower) / 2, 3);

  gvCameraCloudDistance = 0;
  Step(0.05f);
  EXPECT_EQ(Ink(Screen()).count, 0) << "no cloud distance, no clouds";
  gvCameraCloudDistance = 4000;
  PlaceCamera("ViewA", limit + 7000);
  Step(0.05f);
  EXPECT_EQ(Ink(Screen()).count, 0) << "far from the layer";

  // A new level's scorers set the clouds back.
  gvCameraCloudAlpha = 7;
  DoneScorers();
  InitScorers();
  scorer_ = GetScorer(0);
  EXPECT_EQ(gvCameraCloudAlpha.value, 240);
}

// A native callback that notes which camera the view is drawn with.
NativeCallback kNoteCamera("TestNoteCamera", [](cAbstractFile* p) {
  int32_t player = 0;
  p->Read(&player, 4);
  std::string name = "none";
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("Cam") && &static_cast<Cam*>(e)->EngineCamera() == GetActiveCamera()) name = e->GetName();
  MenuTest::Calls().push_back({std::to_string(player) + ":" + name, MenuTest::Now()});
});

TEST_F(MenuViews, EachSplitViewDrawsWithItsPlayersCameraInItsHalf) {
  gvSplitScreen = 1;
  ASSERT_EQ(g_World->SetCam(0, "ViewA"), 0);
  ASSERT_EQ(g_World->SetCam(1, "ViewB"), 0);
  for (int player = 0; player < 2; ++player) {
    ScorerItem* probe = GetScorer(player)->AddItem("Probe", "Sprite", true);
    Set(probe, "OnRender", "!TestNoteCamera");
    Set(probe, "Alpha", 0);
  }
  // Only the second player's camera flies in the clouds.
  PlaceCamera("ViewA", gvAtmosphereLimit + 20000);
  PlaceCamera("ViewB", gvAtmosphereLimit);
  Step(0.05f);
  EXPECT_EQ(MenuTest::Texts(), "0:ViewA;1:ViewB;");
  EXPECT_EQ(GetActiveCamera(), nullptr) << "the camera before the views is back";
  const Box clouds = Ink(Screen());
  EXPECT_EQ(clouds.top, 240);
  EXPECT_EQ(clouds.bottom, 479);
  EXPECT_EQ(clouds.count, 640 * 240);

  // The first player's camera is deleted and its name taken by an entity of
  // another kind: that view is logged and drawn with the camera it has.
  ASSERT_EQ(g_World->SetCam(2, "ViewA"), 0);
  ASSERT_TRUE(Camera("ViewA")->Delete());
  g_World->Update(0.01f);
  g_World->CreateEntity("ViewA", 0, 0, 0, "Entity");
  MenuTest::Calls().clear();
  Step(0.05f);
  EXPECT_EQ(MenuTest::Texts(), "0:none;1:ViewB;");
  EXPECT_EQ(LogLines::Count("camera 'ViewA' of player 0 is no camera"), 1);
}

// The logic overlay's lines come from the HUD's debug pass, after the
// scene, in 0xRRGGBB with no alpha: they still show, through the view's
// camera.
void DrawLineAcrossTheView(bool) {
  const Matrix4& camera = RenderGetViewInverse();
  const Vector3 eye{camera.m[3][0], camera.m[3][1], camera.m[3][2]};
  const Vector3 ahead{camera.m[2][0] * 500, camera.m[2][1] * 500, camera.m[2][2] * 500};
  const Vector3 side{camera.m[0][0] * 200, camera.m[0][1] * 200, camera.m[0][2] * 200};
  DebugLine(Vector3{eye.x + ahead.x - side.x, eye.y + ahead.y - side.y, eye.z + ahead.z - side.z},
            Vector3{eye.x + ahead.x + side.x, eye.y + ahead.y + side.y, eye.z + ahead.z + side.z}, 0xFF0000);
}

bool OverlayRed(uint32_t c) { return (c & 0xFFFF) == 0 && (c >> 16) >= 0xF0; }

TEST_F(MenuViews, LogicOverlayLinesShowOverTheView) {
  struct KeptHook {
    LogicStatesDrawer saved = LogicStatesDrawHook;
    ~KeptHook() { LogicStatesDrawHook = saved; }
  } kept;
  LogicStatesDrawHook = DrawLineAcrossTheView;
  PlaceCamera("ViewA", gvAtmosphereLimit + 20000);
  ASSERT_EQ(g_World->SetCam(0, "ViewA"), 0);
  gvCShow = 4;
  Step(0.05f);
  const Box line = Find(Screen(), OverlayRed);
  EXPECT_GT(line.count, 200) << "the line across the middle of the view";
  EXPECT_NEAR(line.top, 240, 1);
  EXPECT_NEAR(line.bottom, 240, 1);
  EXPECT_NEAR((line.left + line.right) / 2.0, 320, 2);

  gvCShow = 0;
  Step(0.05f);
  EXPECT_EQ(Find(Screen(), OverlayRed).count, 0) << "no overlay without CShow";
}

// Black at half alpha over the grey background.
bool Dimmed(uint32_t c) { return c == (c & 0xFF) * 0x010101u && (c & 0xFF) >= 0x1E && (c & 0xFF) <= 0x21; }

TEST_F(MenuTest, ConsoleOverlaysDarkenTheirBands) {
  GVarFloat* saving = static_cast<GVarFloat*>(FindGVar("XboxSavingMsg"));
  ASSERT_NE(saving, nullptr);
  saving->value = 1;
  Step(0.05f);
  std::vector<uint32_t> screen = Screen();
  Box band = Find(screen, Dimmed);
  EXPECT_EQ(band.top, 100);
  EXPECT_EQ(band.bottom, 179);
  EXPECT_NEAR(saving->value, 0.95f, 1e-4f) << "the band counts its time down";

  saving->value = 0;
  static_cast<GVarInt*>(FindGVar("XboxNoPadMsg"))->value = 2;
  Step(0.05f);
  band = Find(Screen(), Dimmed);
  EXPECT_EQ(band.top, 350) << "lower on the menu level";
  EXPECT_EQ(band.bottom, 429);

  // In split screen the views keep the coordinates of the whole screen: the
  // first view's message stands high in the upper half, the second's in the
  // lower half.
  static_cast<GVarInt*>(FindGVar("XboxNoPadMsgP"))->value = 1;
  gvSplitScreen = 1;
  Step(0.05f);
  screen = Screen();
  band = Find(screen, Dimmed);
  EXPECT_EQ(band.top, 70);
  EXPECT_EQ(band.bottom, 389);
  EXPECT_EQ(band.count, 2 * 640 * 80);
  EXPECT_FALSE(Dimmed(screen[200 * kWidth + 10]));
}

TEST(ScorerTexts, LanguageTextsFormatOnlyTheirNumber) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {
      {"Connect pad %d", "Connect pad 3"},
      {"%d%% ready", "3% ready"},
      {"no number", "no number"},
      {"%s %n %x", "%s %n %x"},
  };
  for (const Case& c : cases) {
    char out[64];
    FormatLangNumber(out, sizeof out, c.text, 3);
    EXPECT_STREQ(out, c.out) << c.text;
  }
  char small[6];
  EXPECT_EQ(FormatLangNumber(small, sizeof small, "pad %d", 12345), 5);
  EXPECT_STREQ(small, "pad 1");
}

TEST_F(MenuTest, MemoryStatisticsShowInTheTopLeftCorner) {
  gvCShow = 5;
  Step(0.05f);
  const Box text = Ink(Screen());
  EXPECT_GE(text.left, 50);
  EXPECT_LT(text.left, 60);
  EXPECT_GE(text.top, 35);
  EXPECT_LT(text.bottom, 125);
  EXPECT_GT(text.count, 200);
}

} // namespace
