/*
 * Checks cameras alone, as objects of scene nodes and as stored blocks. The first tests compare
 * angles, view and projection with values worked out by hand. The later ones attach a camera to a
 * node, since instances copy it from there and SaveObject3D is given the node in its context. The
 * block tests write a camera, read it back, and then confirm that a damaged version and a target
 * node are both refused.
 */
#include "SceneFixture.h"

#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/NodoR.h"

#include <cmath>

namespace {

TEST(CamaraTest, TargetCamerasAimAtTheirTarget) {
  struct Case {
    Vector3 target, angles;
  } cases[] = {{{0, 0, 10}, {0, 0, 0}}, {{10, 0, 0}, {0, kPi / 2, 0}}, {{0, -10, 10}, {kPi / 4, 0, 0}}};
  // The angles start at 1 so that stale values show, above all the roll, which aiming must reset
  // to zero. A target below the eye gives a positive pitch: 10 down over 10 ahead is kPi / 4.
  for (const Case& c : cases) {
    Camara camera;
    camera.target = c.target;
    camera.angles = {1, 1, 1};
    camera.AimAtTarget();
    EXPECT_NEAR(camera.angles.x, c.angles.x, 1e-6f);
    EXPECT_NEAR(camera.angles.y, c.angles.y, 1e-6f);
    EXPECT_EQ(camera.angles.z, 0.0f);
  }
}

TEST(CamaraTest, ViewLooksAlongForwardFromTheEye) {
  Camara camera;
  camera.position = {0, 0, -10};
  camera.target = {10, 0, -10}; // looking along +X
  const Matrix4 view = camera.GetViewMatrix();
  Vector3 ahead, side;
  transform_coord(ahead, {5, 0, -10}, view);
  // Facing +X, the right-hand side is -Z, so a point 5 further along +Z lands at x = -5 in view
  // space.
  transform_coord(side, {0, 0, -5}, view); // to the left of the view
  EXPECT_NEAR(ahead.z, 5, 1e-5f);
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  EXPECT_NEAR(side.x, -5, 1e-5f);

  camera.kind = CAMARA_FREE; // free cameras keep their angles
  camera.angles = {0, 0, 0};
  camera.UpdateAxes();
  // With zero angles forward is +Z, so z goes from -10 to -8, and the strafe adds 3 to x and 4 to
  // y.
  camera.MoveForward(2);
  camera.Strafe(3, 4);
  EXPECT_TRUE(Vector3::Equal(camera.position, {3, 4, -8}));
}

TEST(CamaraTest, DefaultProjectionIsAHorizontal45DegreeView) {
  Camara camera;
  Matrix4 p{};
  ASSERT_TRUE(camera.BuildProjection(p));
  // cot(22.5 degrees) = 2.41421 is the horizontal factor; the vertical one is 4/3 of it. With near
  // 1 and far 1000 the depth terms are 1000 / 999 and its negative.
  EXPECT_NEAR(p.m[0][0], 2.41421f, 1e-5f);
  EXPECT_NEAR(p.m[1][1], 3.21895f, 1e-5f);
  EXPECT_NEAR(p.m[2][2], 1000.0f / 999.0f, 1e-6f);
  EXPECT_NEAR(p.m[3][2], -1000.0f / 999.0f, 1e-6f);
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_EQ(p.m[3][3], 0.0f);

  struct Case {
    float nearClip, farClip, fov;
  } degenerate[] = {{1, 1.005f, 0.785f}, {1, 1000, 0}};
  // A clip range only 0.005 deep or a zero angle of view is refused. BuildProjection must then
  // leave the caller's matrix alone, which the 7 proves, while GetProjMatrix still returns a
  // matrix with 1 in its first element.
  for (const Case& c : degenerate) {
    camera.nearClip = c.nearClip;
    camera.farClip = c.farClip;
    camera.fov = c.fov;
    Matrix4 untouched{};
    untouched.m[0][0] = 7;
    EXPECT_FALSE(camera.BuildProjection(untouched));
    EXPECT_EQ(untouched.m[0][0], 7.0f);
    EXPECT_EQ(camera.GetProjMatrix().m[0][0], 1.0f);
  }
}

TEST(CamaraTest, ModelInstancesHaveTheirOwnCameraCopies) {
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "Camera01", nullptr, new Camara);
  Camara* shared = obj3D_cast<Camara>(node->obj3D);
  shared->SetNode(node);
  shared->fov = 1.0f;
  NodoR first, second;
  // SetNode copies the camera as it is now, so fov must be set beforehand to reach the copies.
  first.SetNode(node);
  second.SetNode(node);
  Camara* a = obj3D_cast<Camara>(first.obj3D);
  Camara* b = obj3D_cast<Camara>(second.obj3D);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->fov, 1.0f);
  EXPECT_EQ(a->nodo, node);
  a->position = {5, 0, 0};
  EXPECT_EQ(b->position.x, 0.0f);
  EXPECT_EQ(shared->position.x, 0.0f);
}

class CamaraBlockTest : public BlockFileTest {};

TEST_F(CamaraBlockTest, CamerasRoundTripAndDamageIsCaught) {
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "Camera01", nullptr, new Camara);
  Camara* camera = obj3D_cast<Camara>(node->obj3D);
  camera->SetNode(node);
  camera->angles = {0.1f, 0.2f, 0.3f};
  camera->target = {1, 2, 3};
  camera->farRange = 55;
  camera->kind = CAMARA_FREE;
  ObjFileCtx ctx{nullptr, node};
  const std::string bytes = WriteFile("c.blk", [&](CArchIO* f) { EXPECT_TRUE(camera->SaveObject3D(f, &ctx)); });
  ASSERT_EQ(bytes.size(), 8u + 4 + 36 + 28 + 4);

  Camara copy;
  {
    CArchIO in("c.blk", "rb");
    ASSERT_TRUE(copy.LoadObject3D(&in, &ctx));
  }
  EXPECT_EQ(copy.nodo, node);
  EXPECT_EQ(copy.kind, CAMARA_FREE);
  EXPECT_EQ(copy.farRange, 55.0f);
  EXPECT_EQ(WriteFile("d.blk", [&](CArchIO* f) { copy.SaveObject3D(f, &ctx); }), bytes);

  std::string bad = bytes;
  // Byte 8 follows the eight header bytes and is the low byte of the number that LoadObject3D
  // requires to be 1.
  bad[8] = 2;
  PutFile("bad.blk", bad);
  Camara broken;
  CArchIO in("bad.blk", "rb");
  block_read_clear();
  EXPECT_FALSE(broken.LoadObject3D(&in, &ctx));
  EXPECT_EQ(FaultText(), "f->lee_int() == 1");
}

void StoreCameraWithTarget() {
  ScopedTempDir dir;
  OpenPackFile("Data", "", 0);
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "cam", nullptr, new Camara);
  Nodo3D* target = AddNode(scene.get(), "target");
  Camara* camera = obj3D_cast<Camara>(node->obj3D);
  camera->SetNode(node);
  camera->SetTargetNode(target);
  ObjFileCtx ctx{nullptr, node};
  CArchIO out("cam.blk", "wb");
  camera->SaveObject3D(&out, &ctx);
}

TEST(CamaraDeathTest, CamerasWithATargetNodeCannotBeStored) {
  // The store runs in a child process, so its exit with status 255 does not end the test program.
  EXPECT_EXIT(StoreCameraWithTarget(), ::testing::ExitedWithCode(255), "!nodo_objetivo");
}

} // namespace
