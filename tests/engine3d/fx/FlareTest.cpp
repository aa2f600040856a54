// Flares on model nodes (line of sight, fades, colour) and lens flares (the
// edge band, occlusion, the list of eight, the drawn sprites).
#include "CollisionFixture.h"

#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/fx/LensFlare.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/texture/MultiSprite.h"

#include <memory>
#include <vector>

namespace {

// A flare on a node at the origin, seen by a camera at (10, 0, 0) looking at
// it; a wall in the plane x = 5 can stand between them.
class FlareTest : public CollisionTest {
protected:
  void SetUp() override {
    CollisionTest::SetUp();
    savedTime_ = EngineTime;
    EngineTime = EngineTimeData();
    node_ = AddNode(scene_.get(), "flare01");
    flare_ = new Flare;
    flare_->CreateGraphic("bmp/rgb_white.tga", nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 200);
    flare_->SetNode(node_);
    node_->SetObj3D(flare_);
    Look({0, 0, 0});
  }
  void TearDown() override {
    EngineTime = savedTime_;
    CollisionTest::TearDown();
  }
  // The camera at (10, 0, 0) looking at `target`.
  void Look(const Vector3& target) {
    Camara camera;
    camera.position = {10, 0, 0};
    camera.target = target;
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
  }
  // One drawing step `ms` after the last.
  void Step(int ms) {
    EngineTime.timeMs += static_cast<float>(ms);
    flare_->Render(nullptr, nullptr);
  }

  EngineTimeData savedTime_;
  Nodo3D* node_ = nullptr;
  Flare* flare_ = nullptr;
  ScopedGVar<GVarInt, int> shown_{gvR_SkipFlares, 0};
};

// A lens-flare world: the engine world's camera and a renderer whose view
// and projection are the identity, so that positions are clip coordinates.
class LensFlareTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    savedWorld_ = gMundo;
    gMundo = &world_;
    savedTime_ = EngineTime;
    EngineTime = EngineTimeData();
    lensflares_init();
    lensflares_create_device_objects();
    RenderSetView(kIdentityMatrix);
    RenderSetProjection(kIdentityMatrix);
  }
  void TearDown() override {
    lensflares_shutdown();
    sprite_atlases_free();
    gMundo = savedWorld_;
    EngineTime = savedTime_;
    RenderTest::TearDown();
  }
  // One step of a lens flare at clip point (x, y).
  float VisibilityAt(CLensFlare& f, float x, float y) {
    f.SetPosition(x, y, 0.5f);
    BeginScene();
    f.Draw(kIdentityMatrix, kIdentityMatrix);
    EndScene();
    return f.visibility;
  }

  CMundo world_;
  CMundo* savedWorld_ = nullptr;
  EngineTimeData savedTime_;
};

} // namespace

TEST_F(FlareTest, FadesOutFasterWhenBlockedThanWhenOffScreen) {
  Build({WallX(5, -5, 5, -5, 5)});
  struct Case {
    bool blocked;
    std::vector<float> fades; // after steps of 100 ms from a fade of 1
  };
  const Case cases[] = {
      {true, {0.2f, 0.04f, 0.0f}},  // rate 8, then linear below 0.2
      {false, {0.9f, 0.81f, 0.729f}}, // off screen with a clear view: rate 1
  };
  for (const Case& c : cases) {
    node_->world.m[3][2] = c.blocked ? 0.0f : 1000.0f;
    world_.suelo = c.blocked ? floor_ : nullptr;
    flare_->testTime = 0;
    Step(1000);
    flare_->fade = 1;
    for (float expected : c.fades) {
      Step(100);
      EXPECT_NEAR(flare_->fade, expected, 1e-4) << (c.blocked ? "blocked" : "off screen");
      EXPECT_EQ(flare_->clear, c.blocked ? 0 : 1);
    }
  }
  world_.suelo = floor_;
  // With a clear view on screen it fades in at 1 a second, dimmed by the
  // node's visibility.
  world_.suelo = nullptr;
  node_->world.m[3][2] = 0;
  flare_->fade = 0.5f;
  flare_->intensity = 128 / 255.0f;
  Step(100);
  EXPECT_NEAR(flare_->fade, 0.6f * 128 / 255.0f, 1e-4);
}

TEST_F(FlareTest, StaysAsItWasWhenSkippedOrOutOfDepth) {
  Step(1000);
  const float fade = flare_->fade = 0.7f;
  const unsigned tested = flare_->testTime;
  {
    ScopedGVar<GVarInt, int> skip(gvR_SkipFlares, 1);
    Step(500);
    EXPECT_EQ(flare_->testTime, tested);
    EXPECT_EQ(flare_->fade, fade);
  }
  Look({20, 0, 0}); // the flare behind the camera
  Step(100);
  EXPECT_EQ(flare_->fade, fade);
  EXPECT_EQ(flare_->visible, 0);
}

TEST_F(FlareTest, AdditiveFlaresAreGreyOthersAlphaOverWhite) {
  Step(1000);
  flare_->fade = 1;
  Step(0);
  EXPECT_EQ(flare_->color, 200u << 24 | 0xFFFFFF);
  flare_->CreateGraphic("bmp/rgb_white.tga", nullptr, D3DBLEND_ONE, D3DBLEND_ONE, 200);
  Step(0);
  EXPECT_EQ(flare_->color, 200u * 0x01010101u);
}

TEST_F(LensFlareTest, TheEdgeBandFadesItOut) {
  CLensFlare f;
  struct Case {
    float x, y, k;
  };
  const Case cases[] = {{0.5f, 0, 1}, {1.0f, 0, 1}, {1.1f, 0, 0.5f}, {-1.1f, 0, 0.5f}, {1.1f, 1.1f, 0}, {1.2f, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(VisibilityAt(f, c.x, c.y), c.k, 1e-5) << c.x << ", " << c.y;
  // Beyond the band nothing changes, not even the fade.
  f.occlusionPeriod = 1;
  f.fade = 0.3f;
  VisibilityAt(f, 1.3f, 0);
  EXPECT_EQ(f.fade, 0.3f);
  f.type = 4;
  EXPECT_EQ(VisibilityAt(f, 0, 0), 0) << "an unknown layout draws nothing";
}

TEST_F(LensFlareTest, OcclusionStepsCoverTheTimeAway) {
  CLensFlare f;
  EXPECT_EQ(VisibilityAt(f, 0, 0), 1);
  EXPECT_EQ(f.clear, 0) << "no period: never tested";
  f.occlusionPeriod = 1;
  f.fade = 0.2f;
  f.countdown = 0.3f;
  EngineTime.timeMs = 5000;
  f.lastTime = 4500;
  EXPECT_NEAR(VisibilityAt(f, 0, 0), 0.7f, 1e-5);
  EXPECT_EQ(f.clear, 1) << "nothing in the way without a floor";
  EXPECT_EQ(f.countdown, 1);
}

TEST_F(LensFlareTest, EightAreListedAndDrawn) {
  std::vector<std::unique_ptr<CEngLensFlare>> flares;
  for (int i = 0; i < MAX_LENSFLARE_RENDER + 1; ++i) {
    flares.push_back(std::make_unique<CEngLensFlare>());
    flares.back()->SetPos({0, 0, 0.5f});
    flares.back()->SetActive(true);
  }
  EXPECT_EQ(lensflares_listed(), MAX_LENSFLARE_RENDER);
  CLensFlare* ninth = flares.back()->lensflare;
  EXPECT_EQ(ninth->IndiceRender, -1);
  flares[0]->SetActive(false);
  EXPECT_EQ(ninth->IndiceRender, -1) << "a free place does not bring it in";
  EXPECT_EQ(lensflares_listed_at(0), flares[MAX_LENSFLARE_RENDER - 1]->lensflare);
  BeginScene();
  lensflares_render();
  EndScene();
  EXPECT_EQ(lensflares_last_sprites(), 7 * 10) << "seven listed flares of ten sprites";
  EXPECT_NE(Rgb(kWidth / 2, kHeight / 2), 0u);
  {
    ScopedGVar<GVarInt, int> off(gvR_LensFlare, 0);
    BeginScene();
    lensflares_render();
    EndScene();
    EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0u);
  }
  lensflares_shutdown();
  for (auto& f : flares) EXPECT_EQ(f->lensflare->IndiceRender, -1);
  for (int i = 0; i < MAX_LENSFLARE_RENDER; ++i) EXPECT_EQ(flares[i]->lensflare->active, 0);
}
