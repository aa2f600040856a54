// Model effects drawn on the sample crate, read back from the screen, and
// the mesh effect's overlay switch.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/core/EngineKeys.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/MeshEffect.h"
#include "game/engine3d/fx/ModelFX.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/NodoR.h"

#include "game/global/Random.h"

#include <memory>
#include <vector>

namespace {

class ModelEffectsTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    sample_ = std::make_unique<SampleModelsFolder>();
    modelfx_create_materials();
    savedAmbient_ = RenderAmbient;
    RenderAmbient = 0xFFFFFFFF;
    crate_ = std::make_unique<CEngModel>("Models/Misc/Crate.M3D");
    crate_->Model->AlwaysVisible = 1;
    crate_->SetPos(Vector3{0, -50, 0});
    Camara camera;
    camera.position = {0, 0, -300};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
  }
  void TearDown() override {
    efec_malla_clear();
    crate_.reset();
    modelfx_release();
    models_delete_all();
    sample_.reset();
    RenderAmbient = savedAmbient_;
    RenderTest::TearDown();
  }
  // The crate's middle drawn with an effect over a grey background.
  uint32_t Draw(int effect, float p) {
    crate_->SetRenderEffect(effect);
    crate_->SetRenderEffectParam(0, p);
    BeginScene(0xFF404040);
    crate_->Model->Render();
    RenderFlush();
    EndScene();
    return Rgb(kWidth / 2, kHeight / 2);
  }
  static int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
  // Pixels of the middle row that differ from the background.
  int DrawnAcrossTheMiddle() {
    int drawn = 0;
    for (int x = 0; x < static_cast<int>(kWidth); ++x) drawn += Rgb(x, kHeight / 2) != 0x404040u;
    return drawn;
  }
  // A seed whose first number does (or does not) squash an interference draw.
  static unsigned SeedThatSquashes(bool squash) {
    for (unsigned seed = 0;; ++seed) {
      SeedRandom(seed);
      if (((Random15() & 63) == 0) == squash) return seed;
    }
  }
  // The model's matrix and its render nodes' world matrices.
  std::vector<float> Placement() const {
    std::vector<float> all(&crate_->Model->world.m[0][0], &crate_->Model->world.m[0][0] + 16);
    const TabNodoR* nodes = crate_->Model->tabNodoR;
    for (int i = 0; nodes && i < nodes->n; ++i) all.insert(all.end(), &nodes->p[i].world.m[0][0], &nodes->p[i].world.m[0][0] + 16);
    return all;
  }

  std::unique_ptr<SampleModelsFolder> sample_;
  std::unique_ptr<CEngModel> crate_;
  DWORD savedAmbient_ = 0;
  LogLines log_;
};

} // namespace

TEST_F(ModelEffectsTest, FadesDrawTheModelOpaqueAtZeroAndNotAtOne) {
  const uint32_t plain = Draw(0, 0);
  ASSERT_NE(plain, 0x404040u);
  EXPECT_TRUE(Near(Draw(2, 0), plain, 3)) << std::hex << Draw(2, 0) << " " << plain;
  EXPECT_EQ(Draw(2, 1), 0x404040u);
  // Without dynamic lighting a fade is all or nothing at the half.
  crate_->Model->dynamicLighting = 0;
  const uint32_t unlit = Draw(0, 0);
  EXPECT_EQ(Draw(3, 0.4f), unlit);
  EXPECT_EQ(Draw(3, 0.6f), 0x404040u);
}

TEST_F(ModelEffectsTest, TheNoiseDissolveIsHalfOpaqueAtHalf) {
  const uint32_t plain = Draw(0, 0);
  // Its glow darkened, the dissolve's fading pass shows alone: the crate at
  // 127 / 255 over the background.
  CMaterial* noise = nullptr;
  for (CMaterial* m = ListaMat.pri; m; m = m->sig)
    if (m->Nombre.Get() && std::string(m->Nombre.Get()).rfind("fx_Noise", 0) == 0) noise = m;
  ASSERT_NE(noise, nullptr);
  noise->mapa[MAPA_TEXTURA]->SetTexture(SolidTexture(0xFF000000), false);
  // The dissolve's opacity jitters about one frame in eight: the generator's
  // seed picks a frame without the jitter, whatever ran before.
  SeedRandom(1);
  const uint32_t dissolved = Draw(8, 0.5f);
  for (int shift : {0, 8, 16}) {
    const int expected = (Channel(plain, shift) * 127 + 0x40 * 128) / 255;
    EXPECT_NEAR(Channel(dissolved, shift), expected, 4) << std::hex << dissolved << " " << plain;
  }
}

TEST_F(ModelEffectsTest, ShaderEffectsNeedPixelShaders) {
  const uint32_t plain = Draw(0, 0);
  const uint32_t electric = Draw(6, 1);
  EXPECT_NE(electric, plain) << "the overlay adds to the model";
  {
    ScopedGVar<GVarInt, int> off(gvR_PShaders, 0);
    for (int effect : {6, 7, 8}) EXPECT_EQ(Draw(effect, 1), plain) << effect;
  }
  // An effect out of range or without its material draws the model as it is.
  crate_->Model->renderEffect = 9;
  BeginScene(0xFF404040);
  crate_->Model->Render();
  RenderFlush();
  EndScene();
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), plain);
  modelfx_release();
  EXPECT_EQ(Draw(6, 1), plain);
  // The glow adds green to the model.
  modelfx_create_materials();
  const uint32_t glow = Draw(5, 1);
  EXPECT_GT(Channel(glow, 8), Channel(plain, 8)) << std::hex << glow << " " << plain;
}

// The interference look lights the model blue over what is behind it, and
// its overlays stay on the model; drawn as a wireframe it covers only the
// edges.
TEST_F(ModelEffectsTest, TheInterferenceIsABlueLookOnTheModelAndItsWireframeOnlyTheEdges) {
  const uint32_t plain = Draw(0, 0);
  const int solid = DrawnAcrossTheMiddle();
  SeedRandom(SeedThatSquashes(false));
  const uint32_t blue = Draw(1, 0);
  EXPECT_GT(Channel(blue, 0), Channel(blue, 16) + 32) << std::hex << blue;
  EXPECT_GT(Channel(blue, 0), 0x40) << "added to the background";
  EXPECT_NE(blue, plain);
  EXPECT_NEAR(DrawnAcrossTheMiddle(), solid, solid / 10) << "as wide as the model";
  EXPECT_EQ(Rgb(2, 2), 0x404040u) << "the noise overlay stays off the background";
  SeedRandom(SeedThatSquashes(false));
  Draw(4, 0);
  const int wire = DrawnAcrossTheMiddle();
  EXPECT_GT(wire, 0);
  EXPECT_LT(wire, solid / 4) << "the edges only";
}

// An interference draw that squashes the model puts it back for the later
// passes of the frame (the shadows use the nodes' matrices as they are).
TEST_F(ModelEffectsTest, ASquashedInterferenceDrawLeavesTheModelAsItStands) {
  Draw(0, 0);
  const std::vector<float> placed = Placement();
  int& transforms = RenderStats.counters[kStatNodeTransforms];
  int counted[2];
  for (bool squash : {false, true}) {
    SeedRandom(SeedThatSquashes(squash));
    const int before = transforms;
    Draw(1, 0);
    counted[squash] = transforms - before;
    EXPECT_EQ(Placement(), placed) << (squash ? "squashed" : "plain");
  }
  EXPECT_GT(counted[1], counted[0]) << "the seed squashed the model";
}

TEST_F(ModelEffectsTest, CtrlMSwitchesTheMeshOverlay) {
  EXPECT_TRUE(efec_malla_add_model(crate_->Model));
  crate_->Disable();
  const bool before = efec_malla_overlay();
  for (int press = 1; press <= 2; ++press) {
    EngineKeyTable[kEngineKeyCtrl] = 1;
    engine_key_event(kEngineKeyM, true);
    BeginScene(0xFF404040);
    efec_malla_render();
    EndScene();
    EXPECT_EQ(efec_malla_overlay(), press == 1 ? !before : before);
    EXPECT_EQ(EngineKeyTable[kEngineKeyM], 0) << "the press is taken once";
    EXPECT_NE(Rgb(kWidth / 2, kHeight / 2), 0x404040u) << "the registered model is drawn";
    EXPECT_FALSE(crate_->IsEnabled());
  }
  engine_key_event(0x9D, false); // right Ctrl counts as the left one
  EXPECT_EQ(EngineKeyTable[kEngineKeyCtrl], 0);
  // Ten of each at most; a model that goes leaves the tables.
  for (int i = 1; i < MAX_MODELOS; ++i) EXPECT_TRUE(efec_malla_add_model(crate_->Model));
  EXPECT_FALSE(efec_malla_add_model(crate_->Model));
  EXPECT_EQ(LogLines::Count("EFEC_MALLA: no room"), 1);
  crate_.reset();
  EXPECT_EQ(efec_malla_count(), 0);
}
