// The collection of shadow volumes from drawn meshes, and where their
// points are extruded to, without a device: the renderer's pending world
// matrix stands for the device's.
#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Luz.h"
#include "game/global/GVarsCore.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A 2-unit cube about the origin, every face's triangles turned outwards.
MallaTri* MakeCube(CMaterial* material) {
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
  return MakeMesh(v,
                  {{4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}, {1, 3, 7}, {1, 7, 5},
                   {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}},
                  material);
}

Matrix4 At(float x, float y, float z, float scale = 1) {
  Matrix4 m;
  m.SetIdentity();
  m.m[0][0] = m.m[1][1] = m.m[2][2] = scale;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

class StencilVolumesTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = bSombrasStencil;
    bSombrasStencil = 1;
    StencilBeginCapture(true);
    Matrix4 camera;
    RenderSetView(camera.SetIdentity()); // the camera at the origin
    light_ = std::make_unique<Luz>();
    light_->kind = LUZ_OMNI;
    light_->attenEnd = 100;
  }
  void TearDown() override {
    StencilClearVolumes();
    StencilBeginCapture(false);
    StencilSetLight(nullptr);
    bSombrasStencil = saved_;
    light_.reset();
    RenderSetWorld(kIdentityMatrix, true);
  }

  // A device mesh with its shadow tables, in a scene of its own.
  MallaD3D* Mesh(MallaTri* source) {
    scenes_.push_back(std::make_unique<SceneRef>());
    CEscena* scene = scenes_.back()->get();
    Nodo3D* n = AddNode(scene, "mesh", nullptr, source);
    scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
    return obj3D_cast<MallaD3D>(n->obj3D);
  }

  MallaD3D* Triangle() { return Mesh(MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}, &material_)); }

  // Offers the mesh drawn at `world` to the light at `lightAt`.
  void Offer(MallaD3D* mesh, const Matrix4& world, const Vector3& lightAt) {
    light_->d3d.Position = {lightAt.x, lightAt.y, lightAt.z};
    StencilSetLight(light_.get());
    mesh->nodo->world = world;
    RenderSetWorld(world, true);
    StencilAddMesh(mesh, nullptr);
  }

  int saved_ = 0;
  CMaterial material_;
  std::vector<std::unique_ptr<SceneRef>> scenes_;
  std::unique_ptr<Luz> light_;
};

TEST_F(StencilVolumesTest, SilhouetteAndCapsOfClosedAndOpenMeshes) {
  MallaD3D* cube = Mesh(MakeCube(&material_));
  ASSERT_EQ(cube->nTriSeg, 12);
  // Before the +Z face: its four edges outline the shadow, the other five
  // faces are the caps.
  Offer(cube, At(0, 0, 10), {0, 0, 15});
  EXPECT_EQ(num_segs, 4);
  EXPECT_EQ(num_tri_inv, 10);
  ASSERT_EQ(nStencilBlock, 1);
  const StencilBlock& g = gStencilBlock[0];
  EXPECT_EQ(g.Light, light_.get());
  EXPECT_EQ(g.useg, 4);
  EXPECT_EQ(g.utri_inv, 10);
  EXPECT_FLOAT_EQ(g.localLightPos.z, 5); // the light in the cube's coordinates
  EXPECT_FLOAT_EQ(g.range, 110);         // 1.1 x the light's
  for (int i = 0; i < 2 * num_segs; ++i) EXPECT_FLOAT_EQ(StencilSegmentPoints()[i].z, 1) << i;
  // Diagonally before a corner, three faces are lit: a loop of six edges.
  Offer(cube, At(0, 0, 10), {5, 5, 15});
  EXPECT_EQ(num_segs - 4, 6);
  EXPECT_EQ(num_tri_inv - 10, 6);
  EXPECT_EQ(nStencilBlock, 2);
  EXPECT_EQ(gStencilBlock[1].useg, 10);

  // An open triangle: lit, its borders close the volume; turned away, it
  // has no lit side and casts nothing.
  StencilClearVolumes();
  MallaD3D* triangle = Triangle();
  const Vector3 normal = triangle->pTriSeg[0].normal;
  Offer(triangle, At(0, 0, 10), {normal.x * 5, normal.y * 5, 10 + normal.z * 5});
  EXPECT_EQ(num_segs, 3);
  EXPECT_EQ(num_tri_inv, 0);
  Offer(triangle, At(0, 0, 10), {-normal.x * 5, -normal.y * 5, 10 - normal.z * 5});
  EXPECT_EQ(num_segs, 3);
  EXPECT_EQ(nStencilBlock, 1);
}

TEST_F(StencilVolumesTest, MeshesCastWithinTheirDistanceTimesTheMultiplier) {
  MallaD3D* cube = Mesh(MakeCube(&material_));
  struct Case {
    float multiplier, z;
    bool casts;
  } cases[] = {{1, 4000, true}, {1, 4001, false}, {2, 8000, true}, {2, 8001, false}, {0.5f, 2001, false}};
  for (const Case& c : cases) {
    ScopedGVar<GVarFloat, float> mult(gvR_StencilMult, c.multiplier);
    StencilBeginCapture(true); // the frame takes the multiplier when it starts
    StencilClearVolumes();
    Offer(cube, At(0, 0, c.z), {0, 0, c.z + 5});
    EXPECT_EQ(nStencilBlock, c.casts ? 1 : 0) << c.multiplier << " " << c.z;
  }
}

TEST_F(StencilVolumesTest, WhatDoesNotFitAddsNothing) {
  MallaD3D* cube = Mesh(MakeCube(&material_));
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  struct Case {
    const char* what;
    int segs, caps, groups;
    Matrix4 world;
  } cases[] = {
      {"segment buffer full mid-mesh", MAX_SEGS - 2, 0, 0, At(0, 0, 10)},
      {"cap buffer full mid-mesh", 0, TAPAS_MAXTRI - 5, 0, At(0, 0, 10)},
      {"no group left", 0, 0, MAX_STENCIL_BLOCK, At(0, 0, 10)},
      {"singular world matrix", 0, 0, 0, At(0, 0, 10, 0)},
  };
  for (const Case& c : cases) {
    num_segs = c.segs;
    num_tri_inv = c.caps;
    nStencilBlock = c.groups;
    Offer(cube, c.world, {0, 0, 15});
    Offer(cube, c.world, {0, 0, 15});
    EXPECT_EQ(num_segs, c.segs) << c.what;
    EXPECT_EQ(num_tri_inv, c.caps) << c.what;
    EXPECT_EQ(nStencilBlock, c.groups) << c.what;
  }
  EXPECT_EQ(LogLines::Count("more than 1024 shadow groups"), 1);
  // A smaller mesh after the overflow still fits.
  StencilClearVolumes();
  num_segs = MAX_SEGS - 3;
  MallaD3D* triangle = Triangle();
  const Vector3 normal = triangle->pTriSeg[0].normal;
  Offer(cube, At(0, 0, 10), {0, 0, 15});
  Offer(triangle, At(0, 0, 10), {normal.x * 5, normal.y * 5, 10 + normal.z * 5});
  EXPECT_EQ(num_segs, MAX_SEGS);
  EXPECT_EQ(nStencilBlock, 1);
}

TEST_F(StencilVolumesTest, PointsGoToTheLightsReachOrStay) {
  StencilBlock omni{};
  omni.range = 10;
  StencilBlock spot = omni;
  spot.spot = 1;
  spot.localLightDir = {0, 0, 1};
  spot.spotCos = std::cos(0.4f);
  StencilBlock sun{};
  sun.directional = 1;
  sun.localLightPos = {0, 100, 0};
  struct Case {
    const char* what;
    const StencilBlock* group;
    Vector3 p, expected;
  } cases[] = {
      {"to the range sphere", &omni, {3, 4, 0}, {6, 8, 0}},
      {"beyond the range", &omni, {0, 0, 20}, {0, 0, 20}},
      {"at the light", &omni, {0, 0, 0}, {0, 0, 0}},
      {"inside the cone", &spot, {0, 1, 5}, {0, 10 / std::sqrt(26.0f), 50 / std::sqrt(26.0f)}},
      {"outside the cone", &spot, {5, 0, 1}, {5, 0, 1}},
      {"directional", &sun, {0, 0, 0}, {0, -2000, 0}},
  };
  for (int fast : {0, 1}) {
    ScopedGVar<GVarInt, int> fisq(gvR_StencilFisq, fast);
    for (const Case& c : cases) {
      const Vector3 out = StencilExtrude(*c.group, c.p);
      const float tolerance = fast ? 0.01f * (std::fabs(c.expected.x) + std::fabs(c.expected.y) +
                                              std::fabs(c.expected.z) + 1)
                                   : 1e-4f;
      EXPECT_NEAR(out.x, c.expected.x, tolerance) << c.what << " fast " << fast;
      EXPECT_NEAR(out.y, c.expected.y, tolerance) << c.what << " fast " << fast;
      EXPECT_NEAR(out.z, c.expected.z, tolerance) << c.what << " fast " << fast;
    }
  }
}

} // namespace
