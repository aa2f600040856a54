// Ribbon trails: the ring of points, the per-texture lists, the geometry of
// the four modes and the frame's trail pass, and the trail handle.
#include "RenderFixture.h"

#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/fx/EffectVertex.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/scene/Camara.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A trail whose sides follow the fixed direction +Y, so that its geometry
// does not depend on a camera.
std::unique_ptr<CEngTrails> Trail(int capacity, int points) {
  auto t = std::make_unique<CEngTrails>();
  t->SetSegments(capacity);
  t->SetFacing(0, 1, 0, 2);
  for (int i = 1; i <= points; ++i) t->AddPoint({static_cast<float>(10 * i), 0, 0});
  return t;
}

struct Geometry {
  std::vector<EffectVertex> vertices = std::vector<EffectVertex>(256);
  std::vector<uint16_t> indices = std::vector<uint16_t>(384);
  int nv = 0, ni = 0;
  explicit Geometry(const CTrailSys& t) { nv = trail_geometry(t, vertices.data(), indices.data(), &ni); }
};

class TrailsTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    trails_init();
  }
  void TearDown() override {
    trails_shutdown();
    trails_release_device_objects();
    RenderTest::TearDown();
  }
};

} // namespace

TEST(TrailRing, ACapacityOfFourKeepsTheThreeNewestPoints) {
  auto t = Trail(4, 6);
  const CTrailSys& s = *t->trailsys;
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.PointBack(0).x, 60);
  EXPECT_EQ(s.PointBack(2).x, 40);
  EXPECT_TRUE(t->IsActive());
  Geometry g(s);
  EXPECT_EQ(g.nv, 6) << "two segments: a start pair and two end pairs";
  EXPECT_EQ(g.ni, 12);
  // Shown two: only P5-P6, as wide as the tail plus one step of (head - tail) / 3.
  t->SetWidth(1, 4);
  t->SetVisibleSegments(2);
  Geometry two(s);
  ASSERT_EQ(two.nv, 4);
  EXPECT_EQ(two.vertices[0].pos.x, 50);
  EXPECT_FLOAT_EQ(two.vertices[0].pos.y, -1) << "half of width 2 on each side";
  EXPECT_FLOAT_EQ(two.vertices[1].pos.y, 1);
  EXPECT_EQ(two.vertices[3].pos.x, 60);
  // Asking for the capacity again clears the points, not the ring.
  TrailPoint* ring = s.m_pTrails;
  t->SetSegments(4);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.m_pTrails, ring);
  EXPECT_FALSE(t->IsActive());
}

TEST(TrailRing, PointsChangeFromTheNewestBackAndTheTailGoesFirst) {
  auto t = Trail(8, 3);
  const CTrailSys& s = *t->trailsys;
  const Vector3 moved{0, 7, 0};
  t->SetPoint(3, &moved, nullptr, nullptr); // as many places back as there are points: nothing
  t->SetPoint(2, &moved, nullptr, nullptr);
  EXPECT_EQ(s.PointBack(2).y, 7);
  const uint32_t red = 0x00FF0000;
  t->SetHeadValues(nullptr, nullptr, &red);
  EXPECT_EQ(s.PointBack(0).color, red);
  EXPECT_EQ(s.PointBack(0).x, 30);
  t->RemoveTail();
  t->RemoveTail();
  EXPECT_TRUE(t->IsActive());
  t->RemoveTail();
  EXPECT_FALSE(t->IsActive()) << "the last point gone";
  t->RemoveTail();
  EXPECT_EQ(s.count, 0);
  auto other = Trail(8, 5);
  other->SetDrawMode(3);
  t->CopyFrom(other.get());
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.mode, 3);
  EXPECT_TRUE(t->IsActive());
}

TEST(TrailRing, BezierCurvesRunFromTheFirstControlPointToTheLast) {
  const Vector3 control[4] = {{0, 0, 0}, {10, 20, 0}, {30, 20, 0}, {40, 0, 5}};
  Vector3 weighted[4], p;
  CEngTrails::BezierPrepare(4, control, weighted);
  EXPECT_EQ(weighted[1].x, 30) << "C(3, 1) = 3";
  CEngTrails::BezierPoint(4, weighted, &p, 0);
  EXPECT_EQ(p.x, 0);
  CEngTrails::BezierPoint(4, weighted, &p, 1);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.z, 5);
  CEngTrails::BezierPoint(4, weighted, &p, 0.5f);
  EXPECT_FLOAT_EQ(p.y, 15);
}

TEST(TrailGeometry, EachModeWritesItsShape) {
  struct Case {
    int mode, capacity, points, visible;
    bool smooth;
    int vertices, indices;
  };
  const Case cases[] = {
      {0, 8, 5, 8, false, 10, 24}, // four segments
      {0, 8, 5, 8, true, 12, 30},  // one more pair past the last point
      {1, 8, 5, 8, false, 4, 6},   // a fan round the newest over the older ones but the oldest
      {2, 8, 5, 8, false, 20, 48}, // two crossed ribbons
      {3, 8, 5, 8, false, 8, 12},  // two quads; the oldest point unused
      {3, 8, 5, 1, false, 8, 12},  // whatever is shown
      {0, 8, 1, 8, false, 0, 0},   // one point draws nothing
      {0, 8, 5, 0, false, 0, 0},   // neither does nothing shown
      {5, 8, 5, 8, false, 0, 0},   // nor an unknown mode
  };
  for (const Case& c : cases) {
    auto t = Trail(c.capacity, c.points);
    t->SetDrawMode(c.mode);
    t->SetSmooth(c.smooth);
    t->SetVisibleSegments(c.visible);
    Geometry g(*t->trailsys);
    EXPECT_EQ(g.nv, c.vertices) << "mode " << c.mode << " smooth " << c.smooth << " shown " << c.visible;
    EXPECT_EQ(g.ni, c.indices) << "mode " << c.mode;
    for (int i = 0; i < g.ni; ++i) EXPECT_LT(g.indices[i], g.nv);
  }
  auto quads = Trail(8, 5);
  quads->SetDrawMode(3);
  Geometry g(*quads->trailsys);
  for (int i = 0; i < g.nv; ++i) EXPECT_NE(g.vertices[i].pos.x, 10) << "P1 is not used";
}

TEST(TrailGeometry, ColoursCarryTransparencyFadeAndPremultipliedAlpha) {
  struct Case {
    uint32_t color;
    int transparency;
    bool fade, premultiplied;
    D3DCOLOR older, newer; // the first and last vertex of a two-point ribbon
  };
  const Case cases[] = {
      {0x00FFFFFF, 0, false, false, 0xFFFFFFFF, 0xFFFFFFFF}, // opaque white
      {0xFFFFFFFF, 0, false, false, 0x00FFFFFF, 0x00FFFFFF}, // the default colour: invisible
      {0x00FF8040, 128, false, false, 0x7FFF8040, 0x7FFF8040},
      {0x80FF8040, 0, false, true, 0x7F7F3F1F, 0x7F7F3F1F},
      {0x00FFFFFF, 0, true, false, 0x00FFFFFF, 0x7FFFFFFF}, // 255 / 2 per step
  };
  const bool mod4x = gRenderSettings.diffuseMod4x;
  gRenderSettings.diffuseMod4x = false;
  for (const Case& c : cases) {
    CEngTrails t;
    t.SetSegments(4);
    t.SetFacing(0, 1, 0, 2);
    t.SetTransparency(c.transparency);
    t.SetFade(c.fade);
    t.SetPremultAlpha(c.premultiplied);
    t.AddPointColor({0, 0, 0}, c.color);
    t.AddPointColor({10, 0, 0}, c.color);
    Geometry g(*t.trailsys);
    ASSERT_EQ(g.nv, 4);
    EXPECT_EQ(g.vertices[0].diffuse, c.older) << std::hex << c.color << " " << g.vertices[0].diffuse;
    EXPECT_EQ(g.vertices[3].diffuse, c.newer) << std::hex << c.color << " " << g.vertices[3].diffuse;
  }
  // With colours kept at a quarter the colour bytes are divided, not the alpha.
  gRenderSettings.diffuseMod4x = true;
  CEngTrails t;
  t.SetSegments(4);
  t.SetFacing(0, 1, 0, 2);
  t.AddPointColor({0, 0, 0}, 0x00FF8040);
  t.AddPointColor({10, 0, 0}, 0x00FF8040);
  EXPECT_EQ(Geometry(*t.trailsys).vertices[0].diffuse, 0xFF3F2010u);
  gRenderSettings.diffuseMod4x = mod4x;
}

TEST(TrailLists, ATextureListTakesTwoHundredAndFiftySixTrails) {
  trails_init();
  std::vector<std::unique_ptr<CEngTrails>> trails;
  for (int i = 0; i < MAX_TRAILS_RENDER + 1; ++i) trails.push_back(Trail(4, 2));
  EXPECT_EQ(trails_listed(0), MAX_TRAILS_RENDER);
  CTrailSys* extra = trails.back()->trailsys;
  EXPECT_TRUE(extra->active) << "active but not drawn";
  EXPECT_EQ(extra->IndiceRender, -1);
  trails[0]->Reset();
  EXPECT_EQ(trails_listed(0), MAX_TRAILS_RENDER - 1);
  EXPECT_EQ(extra->IndiceRender, -1) << "a free place does not bring it in";
  EXPECT_EQ(trails_listed_at(0, 0), trails[MAX_TRAILS_RENDER - 1]->trailsys) << "the last moved into the gap";
  EXPECT_EQ(trails_listed_at(0, 0)->IndiceRender, 0);
  extra->SetTexture(3);
  EXPECT_EQ(extra->IndiceRender, 0) << "moved to a slot with room";
  EXPECT_EQ(trails_listed(3), 1);
  trails_shutdown();
  for (int slot = 0; slot < MAX_TRAILS_TEXTURES; ++slot) EXPECT_EQ(trails_listed(slot), 0);
  for (auto& t : trails) {
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(t->trailsys->count, 0);
  }
}

TEST_F(TrailsTest, ThePassDrawsEachSlotAndBatchInOneCall) {
  ASSERT_EQ(trails_create_device_objects(), S_OK);
  Camara camera;
  camera.position = {0, 0, -10};
  RenderSetView(camera.GetViewMatrix());
  RenderSetProjection(camera.GetProjMatrix());
  std::vector<std::unique_ptr<CEngTrails>> trails;
  for (int slot : {0, 0, 3}) {
    auto t = std::make_unique<CEngTrails>();
    t->SetSegments(4);
    t->SetTexture(slot);
    t->SetWidth(2, 2);
    for (float x : {-3.0f, 0.0f, 3.0f}) t->AddPointColor({x, slot == 0 ? 0.0f : 3.0f, 0}, 0x00FFFFFF);
    trails.push_back(std::move(t));
  }
  BeginScene();
  trails_render(-1);
  EndScene();
  EXPECT_EQ(trails_last_pass().draws, 2);
  EXPECT_EQ(trails_last_pass().trails, 3);
  EXPECT_NE(Rgb(kWidth / 2, kHeight / 2), 0u) << "the ribbon across the middle";
  EXPECT_EQ(Rgb(kWidth / 2, kHeight - 2), 0u);
  // The distortion slot is drawn only by its own pass.
  trails[2]->SetTexture(kDistortionTrailSlot);
  BeginScene();
  trails_render(-1);
  EXPECT_EQ(trails_last_pass().trails, 2);
  trails_render(kDistortionTrailSlot);
  EXPECT_EQ(trails_last_pass(kDistortionTrailSlot).trails, 1);
  EXPECT_EQ(trails_last_pass().trails, 2) << "the frame's figures outlive the distortion pass";
  EXPECT_EQ(trails_last_pass().draws, 1);
  EndScene();
  // Many long trails: batches of what fits, each one draw.
  for (int i = 0; i < 120; ++i) {
    auto t = std::make_unique<CEngTrails>();
    t->SetSegments(31);
    for (int k = 0; k < 31; ++k) t->AddPoint({static_cast<float>(k), 0, 5});
    trails.push_back(std::move(t));
  }
  BeginScene();
  trails_render(-1);
  EndScene();
  const TrailsPassStats& s = trails_last_pass();
  EXPECT_EQ(s.trails, 122);
  // A batch ends when a trail might not fit: the fewest draws the buffers
  // allow, at most one more.
  const int least = std::max((s.vertices + MAX_TRAILS_VB - 1) / MAX_TRAILS_VB, (s.indices + MAX_TRAILS_IB - 1) / MAX_TRAILS_IB);
  EXPECT_GE(s.draws, least);
  EXPECT_LE(s.draws, 1 + std::max((s.vertices + MAX_TRAILS_VB - 257) / (MAX_TRAILS_VB - 256),
                                  (s.indices + MAX_TRAILS_IB - 385) / (MAX_TRAILS_IB - 384)));
  ScopedGVar<GVarInt, int> off(gvR_Trails, 0);
  BeginScene();
  trails_render(-1);
  EndScene();
  EXPECT_EQ(trails_last_pass().draws, 0);
}

TEST(TrailRing, PointsBehindTheNewestAreFoundAfterTheRingWraps) {
  auto t = Trail(4, 3);
  const CTrailSys& s = *t->trailsys;
  for (int k = 0; k < 6; ++k) t->AddPoint(Vector3{100.0f + float(k), 0, 0}); // wraps the ring of four
  ASSERT_EQ(s.count, 3);
  for (int back = 0; back < s.count; ++back) {
    const float width = 10.0f + float(back);
    t->SetPoint(back, nullptr, &width, nullptr);
    EXPECT_EQ(s.PointBack(back).width, width) << back;
    EXPECT_EQ(s.PointBack(back).x, 105.0f - float(back)) << back;
  }
}
