#include "CollisionFixture.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/map/CollisionDebug.h"
#include "game/engine3d/render/Render.h"

// A floor of one square and one wall drawn by the collision debug views,
// seen from above and in front.
class CollisionDebugTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    savedWorld_ = gMundo;
    gMundo = &world_;
    // The floor faces up as the map's floors do (clockwise seen from above).
    FloorMesh ground = Square(0, 0, 10, 10, 0);
    for (Tri& t : ground.tris) std::swap(t[1], t[2]);
    const FloorMesh floor = Joined({ground, WallX(5, 2, 8, 0, 4)});
    Nodo3D* root = AddNode(scene_.get(), "root");
    root->flags |= NODO_ROOT;
    AddNode(scene_.get(), "floor", root, MakeMesh(floor.verts, floor.tris, nullptr));
    ASSERT_TRUE(scene_->convertir_a_suelo());
    world_.suelo = static_cast<Suelo*>(scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO)->obj3D);
    Camara& camera = world_.camera;
    camera.position = {5, 12, -6};
    camera.target = {5, 0, 5};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
  }
  void TearDown() override {
    MapRenderSettings.collisionDisplay = 0;
    world_.suelo = nullptr;
    gMundo = savedWorld_;
    RenderTest::TearDown();
  }
  // Every other pixel of the frame with the view in `mode`.
  std::vector<uint32_t> Frame(int mode) {
    MapRenderSettings.collisionDisplay = mode;
    BeginScene();
    render_collision_debug();
    EndScene();
    std::vector<uint32_t> pixels;
    for (UINT y = 0; y < kHeight; y += 2)
      for (UINT x = 0; x < kWidth; x += 2) pixels.push_back(Rgb(x, y));
    return pixels;
  }
  static int Lit(const std::vector<uint32_t>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
  }

  SceneRef scene_;
  CMundo world_;
  CMundo* savedWorld_ = nullptr;
  LogLines log_;
};

TEST_F(CollisionDebugTest, TrianglesAreDrawnOnlyWhileTheViewIsOn) {
  EXPECT_EQ(Lit(Frame(0)), 0);
  // Without queries the touched view shows only the collision box.
  const int box = Lit(Frame(1));
  EXPECT_GT(box, 0);
  const std::vector<uint32_t> all = Frame(2);
  EXPECT_GT(Lit(all), box + static_cast<int>(kWidth * kHeight / 32));
  // The solid view shades and tints what the flat view outlines.
  ScopedGVar<GVarInt, int> solid(gvShowMapSolid, 1);
  EXPECT_NE(Frame(2), all);
  EXPECT_EQ(gvShowMapSolid.value, 1);
  Frame(0);
  EXPECT_EQ(gvShowMapSolid.value, 0);
}

TEST_F(CollisionDebugTest, TheTouchedViewShowsOnlyWhatQueriesTestedSinceTheLastFrame) {
  const std::vector<uint32_t> box = Frame(1);
  // A segment down onto the floor, left of the wall.
  const Vector3 from{2, 3, 5}, to{2, -1, 5};
  Vector3 hit;
  ASSERT_TRUE(WorldLineTest(&from, &to, &hit, nullptr));
  EXPECT_GT(Lit(Frame(1)), Lit(box));
  EXPECT_EQ(Frame(1), box);
}

TEST_F(CollisionDebugTest, QuadBoxesTheScreenClearAndTheGapCheck) {
  {
    ScopedGVar<GVarInt, int> quads(gvShowMapQuads, 1);
    EXPECT_GT(Lit(Frame(0)), 0);
  }
  ScopedGVar<GVarInt, int> solid(gvShowMapSolid, 0);
  const std::vector<uint32_t> cleared = Frame(7);
  EXPECT_EQ((cleared[0] >> 8) & 0xFF, 0x80u);
  EXPECT_EQ(gvShowMapSolid.value, 2);
  gvAnalizeQuads = 1;
  Frame(0);
  EXPECT_EQ(LogLines::Count("SECTORES CORRECTOS"), 1);
  EXPECT_EQ(gvAnalizeQuads.value, 0);
  gvAnalizeQuads = 2;
  Frame(0);
  EXPECT_EQ(gvAnalizeQuads.value, 2);
  gvAnalizeQuads = 0;
}
