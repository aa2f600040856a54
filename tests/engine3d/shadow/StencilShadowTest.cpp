// Stencil shadows on a device: the switch by the depth format's stencil
// bits, and frames of a crate on a floor under a lamp, drawn as the engine's
// frame draws them, read back.
#include "M3DFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/shadow/StencilPass.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/global/GVarsCore.h"

#include <memory>

namespace {

class StencilShadowTest : public RenderTest {
protected:
  static constexpr UINT kW = 160, kH = 120;
  explicit StencilShadowTest(D3DFORMAT depth = D3DFMT_D24S8) : RenderTest(kW, kH, depth) {}

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    savedLevelUse_ = LevelStencilSettings().use;
    savedShadows_ = gvR_StencilShadows.value;
    LevelStencilSettings().use = true;
  }
  void TearDown() override {
    StencilReleaseDeviceObjects();
    StencilEnable(false);
    gvR_StencilShadows.value = savedShadows_;
    LevelStencilSettings().use = savedLevelUse_;
    RenderTest::TearDown();
  }

  bool savedLevelUse_ = false;
  int savedShadows_ = 1;
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
};

// The switch, by depth format and settings.
struct SwitchCase {
  D3DFORMAT depth;
  int shadowsBefore;
  bool levelUse;
  bool on;
  int shadowsAfter;
  const char* warning;
};

class StencilSwitchTest : public StencilShadowTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
  StencilSwitchTest() : StencilShadowTest(GetParam().depth) {}
};

TEST_P(StencilSwitchTest, DeviceObjectsSwitchShadowsByStencilBitsAndSettings) {
  const SwitchCase& c = GetParam();
  LogLines log;
  gvR_StencilShadows.value = c.shadowsBefore;
  LevelStencilSettings().use = c.levelUse;
  StencilCreateDeviceObjects();
  EXPECT_EQ(bSombrasStencil, c.on ? 1 : 0);
  EXPECT_EQ(StencilVolumeBuffersReady(), c.shadowsAfter >= 0);
  EXPECT_EQ(gvR_StencilShadows.value, c.shadowsAfter);
  EXPECT_EQ(LogLines::Count(c.on ? "Stencil shadows ON" : "Stencil shadows OFF"), 1);
  if (c.warning) {
    EXPECT_EQ(LogLines::Count(c.warning), 1);
  }
  // A later request finds the bits lacking again.
  EXPECT_EQ(StencilEnable(true), c.shadowsAfter >= 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, StencilSwitchTest,
                         ::testing::Values(SwitchCase{D3DFMT_D15S1, 1, true, false, -1, "Not enought stencil bits\n"},
                                           SwitchCase{D3DFMT_D16, 1, true, false, -1, "No stencil bits\n"},
                                           SwitchCase{D3DFMT_D24X4S4, 1, true, true, 1, nullptr},
                                           SwitchCase{D3DFMT_D24S8, -1, true, true, 1, nullptr},
                                           SwitchCase{D3DFMT_D24S8, 0, true, false, 0, nullptr},
                                           SwitchCase{D3DFMT_D24S8, 1, false, false, 1, nullptr}));

// Without the volumes' device buffers (none made, or gone with the device)
// shadows stay off with a logged line, so that no pass meets a missing buffer.
TEST_F(StencilShadowTest, ShadowsWithoutTheVolumesBuffersStayOffWithALoggedLine) {
  StencilCreateDeviceObjects();
  ASSERT_EQ(bSombrasStencil, 1);
  StencilReleaseDeviceObjects();
  EXPECT_EQ(bSombrasStencil, 0);
  LogLines log;
  EXPECT_FALSE(StencilEnable(true));
  EXPECT_EQ(LogLines::Count("the shadow volumes have no device buffers"), 1);
  EXPECT_EQ(LogLines::Count("Stencil shadows OFF"), 1);
  StencilRender(); // a frame's pass finds shadows off and draws nothing
  EXPECT_EQ(bSombrasStencil, 0);
}

// A crate on a floor (a flattened crate), a lamp up and to its right, and a
// camera looking down on them from the front: the crate's shadow falls to
// its left.
class ShadowSceneTest : public StencilShadowTest, public ::testing::WithParamInterface<D3DFORMAT> {
protected:
  ShadowSceneTest() : StencilShadowTest(GetParam()) {}

  void SetUp() override {
    StencilShadowTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = std::make_unique<ScopedTempDir>();
    CopySample("Models");
    OpenPackFile("Data", "", 0);
    constexpr int kFlags = ESCENA_COMPARTIR | ESCENA_AUTOINIC;
    crate_ = create_model_unscaled("Models/Misc/Crate.M3D", nullptr, kFlags);
    floor_ = create_model_scaled("Models/Misc/Crate.M3D", nullptr, {10, 0.05f, 10}, kFlags);
    ASSERT_TRUE(crate_ && floor_);
    crate_->MakeNodesUnique();
    floor_->MakeNodesUnique();
    floor_->position = {0, -5, 0};
    Nodo3D* node = AddNode(lampScene_.get(), "lamp");
    node->flags |= NODO_RT_SHADOWS;
    node->world.SetIdentity();
    node->world.m[3][0] = 150;
    node->world.m[3][1] = 300;
    lamp_ = std::make_unique<Luz>();
    lamp_->kind = LUZ_OMNI;
    lamp_->shadow = 1;
    lamp_->attenEnd = 2000;
    lamp_->SetNode(node);
    savedAmbient_ = RenderAmbient;
    RenderAmbient = 0;
    camera_.position = {0, 400, -500};
    camera_.target = {0, 0, 0};
    camera_.farClip = 5000;
    StencilCreateDeviceObjects();
    ASSERT_EQ(bSombrasStencil, 1);
  }
  void TearDown() override {
    lamp_.reset();
    models_delete_all();
    ClosePacks();
    dir_.reset();
    RenderAmbient = savedAmbient_;
    StencilShadowTest::TearDown();
  }

  // A frame in the engine's order: collection open, models drawn and
  // flushed, then the stencil pass. Answers the draws of the pass.
  DWORD Frame() {
    BeginScene();
    RenderSetView(camera_.GetViewMatrix());
    RenderSetProjection(camera_.GetProjMatrix());
    UpdateVisibilityPlanes(RenderGetView(), RenderGetProjection());
    StencilBeginCapture(true);
    lamp_->Update(nullptr);
    render_model_list();
    RenderFlush();
    const DWORD before = _pd3dDevice->DrawCount();
    StencilRender();
    const DWORD passDraws = _pd3dDevice->DrawCount() - before;
    EndScene();
    return passDraws;
  }
  // Two frames (the pass's node filters hold from the second on), and the
  // colour at the pixel where the world point is seen.
  uint32_t Seen(const Vector3& p) {
    Frame();
    Frame();
    Matrix4 viewProj;
    viewProj.Multiply(RenderGetView(), RenderGetProjection());
    float x, y, w;
    viewProj.TransformPointParts(p, &x, &y, nullptr, &w);
    return Rgb(int((x / w + 1) * 0.5f * kW), int((1 - y / w) * 0.5f * kH));
  }

  static int Sum(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

  std::unique_ptr<ScopedTempDir> dir_;
  CModelo* crate_ = nullptr;
  CModelo* floor_ = nullptr;
  SceneRef lampScene_;
  std::unique_ptr<Luz> lamp_;
  Camara camera_;
  DWORD savedAmbient_ = 0;
};

const Vector3 kInShadow{-100, 0, 0};
const Vector3 kLit{-100, 0, 250};
const Vector3 kSprite{-100, 20, 0}; // over the shadow

TEST_P(ShadowSceneTest, TheFloorUnderTheCrateIsDarkerThanTheLitFloor) {
  StencilEnable(false);
  const uint32_t shadowOff = Seen(kInShadow), litOff = Seen(kLit);
  ASSERT_GT(Sum(shadowOff), 40) << "the lamp lights the floor";
  StencilEnable(true);
  const uint32_t shadowed = Seen(kInShadow), lit = Seen(kLit);
  EXPECT_LT(Sum(shadowed), Sum(shadowOff) / 4) << std::hex << shadowed;
  EXPECT_PRED3(Near, lit, litOff, 2);
  EXPECT_GT(nStencilBlockMax, 0);
  EXPECT_EQ(nStencilBlock, 0) << "the pass empties the frame's volumes";

  // Shown volumes are added on top: nothing gets darker.
  ScopedGVar<GVarInt, int> show(gvR_ShowStencil, 2);
  const uint32_t shown = Seen(kInShadow);
  for (int shift : {0, 8, 16}) EXPECT_GE(shown >> shift & 0xFF, shadowOff >> shift & 0xFF) << std::hex << shown;
}

INSTANTIATE_TEST_SUITE_P(StencilBits, ShadowSceneTest, ::testing::Values(D3DFMT_D24S8, D3DFMT_D24X4S4));

class ShadowPassTest : public ShadowSceneTest {};

TEST_P(ShadowPassTest, SpritesAreDrawnOnceAfterTheShadows) {
  // A faint additive sprite over the shadow, on a node of the crate (drawn
  // after the farther floor, so that the floor does not cover it).
  ScopedGVar<GVarInt, int> noSectors(gvR_SpriteSector, 0);
  CEscena* scene = crate_->Escena;
  auto* sprite = new Grafico3D;
  Nodo3D* node = AddNode(scene, "sprite01", nullptr, sprite);
  node->iNodeTab = scene->CountNodes() - 1;
  node->pos = kSprite;
  sprite->SetNode(node);
  sprite->SetMaterial(nullptr, nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x40);
  sprite->width = sprite->height = 40;
  crate_->MakeNodesUnique();
  auto added = [&](bool shadows) {
    StencilEnable(shadows);
    node->flags |= NODO_HIDDEN;
    const uint32_t without = Seen(kSprite);
    node->flags &= ~NODO_HIDDEN;
    const uint32_t with = Seen(kSprite);
    EXPECT_LT(Sum(with), 3 * 255);
    return Sum(with) - Sum(without);
  };
  EXPECT_NEAR(added(false), 3 * 0x40, 6);
  EXPECT_NEAR(added(true), 3 * 0x40, 6) << "once, over the shadow";
  EXPECT_EQ(RenderFilter.classMask, 0xA70000E0u);
  StencilEnable(false);
  EXPECT_EQ(RenderFilter.classMask, 0u) << "switching off draws every node again";
}

TEST_P(ShadowPassTest, AToggleRequestSwitchesOnceAndAFrameWithoutGroupsDrawsNoShadow) {
  const uint32_t shadowed = Seen(kInShadow);
  gvR_StencilTog.value = 1;
  const uint32_t toggled = Seen(kInShadow);
  EXPECT_EQ(gvR_StencilTog.value, 0);
  EXPECT_EQ(bSombrasStencil, 0);
  EXPECT_GT(Sum(toggled), 2 * Sum(shadowed) + 50);
  // On again, but the lamp casts nothing: the redraw leaves every pixel.
  StencilEnable(true);
  lamp_->shadow = 0;
  EXPECT_PRED3(Near, Seen(kInShadow), toggled, 2);
}

TEST_P(ShadowPassTest, APassWithoutVolumesDrawsNothing) {
  Seen(kInShadow);
  EXPECT_GT(Frame(), 0u) << "volumes and the shadowed redraw";
  // No caster: every stencil count stays 0, so neither the volumes nor the
  // shadowed redraw have a pixel to change.
  lamp_->shadow = 0;
  Frame();
  EXPECT_EQ(Frame(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pass, ShadowPassTest, ::testing::Values(D3DFMT_D24S8));

} // namespace
