// 3D sprites: their "SPR3" block, their materials, and the portals' test of
// whether they can be seen.
#include "SceneFixture.h"
#include "SectorFixture.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"

namespace {

class SpriteBlockTest : public BlockFileTest {
protected:
  void TearDown() override {
    ListaMat.DeleteAll();
    textures_delete_all();
    BlockFileTest::TearDown();
  }
  // A sprite on a node named "sprite01" of a scene of its own, as the model
  // reader makes it.
  Grafico3D* Sprite() {
    scenes_.push_back(std::make_unique<SceneRef>());
    auto* sprite = new Grafico3D;
    Nodo3D* node = AddNode(scenes_.back()->get(), "sprite01", nullptr, sprite);
    sprite->SetNode(node);
    return sprite;
  }
  static bool Save(Grafico3D* sprite, CArchIO* f) {
    ObjFileCtx ctx{nullptr, sprite->nodo};
    return sprite->SaveObject3D(f, &ctx);
  }
  static bool Load(Grafico3D* sprite, CArchIO* f) {
    ObjFileCtx ctx{nullptr, sprite->nodo};
    return sprite->LoadObject3D(f, &ctx);
  }

  std::vector<std::unique_ptr<SceneRef>> scenes_;
};

TEST_F(SpriteBlockTest, BlockRoundTripsByteForByteAndSharesTheMaterial) {
  Grafico3D* sprite = Sprite();
  sprite->SetMaterial("glow.bmp", "mask.bmp", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 204);
  sprite->position = {1, 2, 3};
  sprite->width = 4;
  sprite->height = 5;
  const std::string first = WriteFile("a.blk", [&](CArchIO* f) { EXPECT_TRUE(Save(sprite, f)); });
  ASSERT_EQ(first.substr(0, 4), std::string("SPR3", 4));
  EXPECT_EQ(first.size(), 8 + 4 + 20 + (4 + 9) + (4 + 9) + 4u);

  Grafico3D* copy = Sprite();
  {
    CArchIO in("a.blk", "rb");
    ASSERT_TRUE(Load(copy, &in));
  }
  EXPECT_FLOAT_EQ(copy->position.z, 3);
  EXPECT_FLOAT_EQ(copy->height, 5);
  EXPECT_EQ(copy->Mat, sprite->Mat) << "equal sprites share one material";
  EXPECT_EQ(WriteFile("b.blk", [&](CArchIO* f) { EXPECT_TRUE(Save(copy, f)); }), first);

  // No image: a material without a map-0 file.
  Grafico3D* plain = Sprite();
  plain->SetMaterial(nullptr, nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 10);
  WriteFile("c.blk", [&](CArchIO* f) { EXPECT_TRUE(Save(plain, f)); });
  Grafico3D* plainCopy = Sprite();
  CArchIO in("c.blk", "rb");
  ASSERT_TRUE(Load(plainCopy, &in));
  EXPECT_EQ(plainCopy->Mat->obt_Nombre_mapa(MAPA_TEXTURA), nullptr);
  EXPECT_EQ(plainCopy->Mat->params.diffuse.a, 10);
}

TEST_F(SpriteBlockTest, StaleOrDamagedBlocksAreRefused) {
  Grafico3D* sprite = Sprite();
  sprite->SetMaterial("glow.bmp", nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 204);
  const std::string good = WriteFile("a.blk", [&](CArchIO* f) { EXPECT_TRUE(Save(sprite, f)); });
  constexpr size_t kImageName = 8 + 4 + 20;
  ExpectFaults({{"version", Patched(good, 8, 2), "f->lee_int() == 1"},
                {"name past its buffer", Patched(good, kImageName, 300), "(unsigned int)tam <= nbytes"},
                {"cut short", good.substr(0, good.size() - 3), "CArchIO: block size mismatch: SPR3"}},
               [&](CArchIO* in) { return Load(Sprite(), in); });
  // A cache read while the device exists is stale: the model file is read instead.
  RenderFramework saved = gRenderFramework;
  gRenderFramework.device = reinterpret_cast<Direct3DDevice8*>(&saved);
  ExpectFaults({{"device exists", good, "!g_pD3DApp->m_pd3dDevice"}},
               [&](CArchIO* in) { return Load(Sprite(), in); });
  gRenderFramework = saved;
}

TEST_F(SpriteBlockTest, AnAnimatedImageRunsOnEachSpritesOwnClock) {
  // The list's material of the sprite's look, its image animated.
  CMaterial look;
  look.Nombre.Set("anim.bmp");
  CMapaMat* map = look.SetMapFile(MAPA_TEXTURA, "anim.bmp");
  map->filter = 0;
  map->tiling = 0;
  look.params.diffuse.a = 255;
  look.params.lighting = 0;
  look.params.dif_alpha = 1;
  look.params.orig = D3DBLEND_SRCALPHA;
  look.params.dest = D3DBLEND_ONE;
  look.params.zwrite = 0;
  CMaterial* shared = share_material(&look, true);
  CMapaMat* sharedMap = shared->obt_mapa(MAPA_TEXTURA);
  sharedMap->AnimMat = new CFrameCounter;
  sharedMap->AnimMat->nFrames = 4;
  Grafico3D* a = Sprite();
  Grafico3D* b = Sprite();
  a->SetMaterial("anim.bmp", nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 255);
  b->SetMaterial("anim.bmp", nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 255);
  ASSERT_EQ(a->Mat, shared);
  ASSERT_NE(a->frameCounter, nullptr);
  EXPECT_NE(a->frameCounter, b->frameCounter);
  EXPECT_NE(a->frameCounter, sharedMap->AnimMat);
  EXPECT_EQ(a->frameCounter->nFrames, 4);
  EXPECT_TRUE(a->frameCounter->running);
}

// Two rooms, A at x 0..100 and B at x 100..200, joined by a door 40 wide at
// z 30..70; the camera in A looks through it along +x.
class SpriteSectorTest : public SectorTest {
protected:
  void SetUp() override {
    SectorTest::SetUp();
    Nodo3D* a = Room("RoomA", 0, 0, 100, 100);
    Nodo3D* b = Room("RoomB", 100, 0, 200, 100);
    Door("Door", {100, 30, 50}, 40, 60, a, b);
    Finish();
  }
  // The frame's walk and the renderer's view from the eye.
  void Look(const Vector3& eye, const Vector3& target) {
    Walk(0, View(eye, target));
    Camara camera;
    camera.position = eye;
    camera.target = target;
    camera.nearClip = 1;
    camera.farClip = 10000;
    camera.fov = 1.5707964f;
    camera.aspect1 = camera.aspect2 = 1;
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
  }
};

TEST_F(SpriteSectorTest, ASpriteIsSeenThroughTheDoorBySphereOfHalfItsLargerSide) {
  Look({20, 30, 50}, {100, 30, 50});
  // The sprite stands in room B beyond the door's edge on screen by three
  // quarters of what a sphere of radius 1 covers at its depth: one of radius
  // 1 reaches into the door, one of 0.5 does not.
  Matrix4 viewProj;
  viewProj.Multiply(RenderGetView(), RenderGetProjection());
  float x = 0, w = 0;
  viewProj.TransformPointParts({150, 30, 51}, &x, nullptr, nullptr, &w);
  const float perUnit = x / w, k = 1 / w;
  const ZonaPintar* door = Painted(1);
  ASSERT_NE(door, nullptr);
  const float beyond = perUnit > 0 ? door->rect.Max.x + 0.75f * k : door->rect.Min.x - 0.75f * k;
  struct Case {
    float width, height;
    int setting;
    bool seen;
  } cases[] = {{2, 1, 1, true}, {1, 2, 1, true}, {1, 1, 1, false}, {1, 1, 0, true}};
  for (const Case& c : cases) {
    ScopedGVar<GVarInt, int> setting(gvR_SpriteSector, c.setting);
    Grafico3D sprite;
    sprite.position = {150, 30, 50 + beyond / perUnit};
    sprite.width = c.width;
    sprite.height = c.height;
    EXPECT_EQ(sprite.PassesSectorTest(), c.seen) << c.width << " x " << c.height << " setting " << c.setting;
  }
  // Looking away, room B is not reached: only the test's absence shows it.
  Look({80, 30, 50}, {0, 30, 50});
  for (int setting : {1, 0}) {
    ScopedGVar<GVarInt, int> on(gvR_SpriteSector, setting);
    Grafico3D sprite;
    sprite.position = {150, 30, 50};
    EXPECT_EQ(sprite.PassesSectorTest(), setting == 0);
  }
}

} // namespace
