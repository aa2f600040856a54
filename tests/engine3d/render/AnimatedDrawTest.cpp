#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderAnimated.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/NodoR.h"

namespace {

// A model of a bone and a red 2 x 2 square at x = -2.5 in front of a camera
// at z = -10, bound fully to the bone (or left unskinned for a vertex
// animation); the square's vertices are drawn where the bone or the
// animation puts them.
class AnimatedDrawTest : public RenderTest {
protected:
  void Build(bool skinned) {
    CMaterial* red = NewMaterial("red", SolidTexture(0xFFFF0000));
    red->LoadTextures(dev_);
    MallaTri* square = MakeMesh({{-3.5f, -1, 0}, {-3.5f, 1, 0}, {-1.5f, -1, 0}, {-1.5f, 1, 0}}, {{0, 1, 2}, {2, 1, 3}}, red);
    if (skinned) {
      square->AllocSkin();
      for (int i = 0; i < 4; ++i) square->pSkin[i] = {1, {0, 0, 0}, {1, 0, 0}};
    }
    Nodo3D* bone = AddNode(scene_.get(), "bone");
    bone->flags |= NODO_BONE;
    body_ = AddNode(scene_.get(), "body", bone, square);
    bone->iNodeTab = 0;
    body_->iNodeTab = 1;
    ASSERT_TRUE(body_->ConvertToD3D(MD3D_VERT_ORIG));
    mesh_ = static_cast<MallaD3D*>(body_->obj3D);
    mesh_->CreateDeviceObjects(dev_);
    model_.SetScene(scene_.get());
    model_.MakeNodesUnique();
  }
  void TearDown() override {
    if (mesh_) mesh_->ReleaseDeviceObjects(dev_);
    model_.SetScene(nullptr);
    RenderTest::TearDown();
  }
  void Draw() {
    Camara camera;
    camera.position = {0, 0, -10};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
    BeginScene();
    RenderSetWorldNow(kIdentityMatrix);
    EXPECT_EQ(RenderMesh(mesh_, &model_.tabNodoR->p[1]), S_OK);
    EndScene();
  }

  SceneRef scene_;
  CModelo model_;
  Nodo3D* body_ = nullptr;
  MallaD3D* mesh_ = nullptr;
};

} // namespace

TEST_F(AnimatedDrawTest, ASkinnedMeshFollowsItsBone) {
  Build(true);
  NodoR& bone = model_.tabNodoR->p[0];
  bone.skin.SetIdentity();
  Draw();
  EXPECT_EQ(Rgb(13, 24), 0xFF0000u);
  EXPECT_EQ(Rgb(51, 24), 0x000000u);
  const int before = eva_vb_cursor();
  bone.skin.m[3][0] = 5; // the limb moved 5 units to the right
  Draw();
  EXPECT_EQ(Rgb(13, 24), 0x000000u);
  EXPECT_EQ(Rgb(51, 24), 0xFF0000u);
  EXPECT_EQ(eva_vb_cursor(), before + mesh_->numVert()); // appended, not rewritten
  // Without skinning the mesh is drawn rigidly with its own skin matrix.
  ScopedGVar<GVarInt, int> rigid(gvR_UseSkin, 0);
  model_.tabNodoR->p[1].skin.SetIdentity();
  Draw();
  EXPECT_EQ(Rgb(13, 24), 0xFF0000u);
}

TEST_F(AnimatedDrawTest, AVertexAnimationMovesTheMeshToItsMorphTarget) {
  Build(false);
  AnimVert eva;
  eva.Init(4);
  for (int i = 0; i < 4; ++i) {
    AnimVertEntry* e = eva.GetVertex(i);
    e->AllocFrames(2);
    e->Frame(0) = {0, 0, 0};
    e->Frame(1) = {5, 0, 0};
  }
  eva.Pack();
  NodoR& r = model_.tabNodoR->p[1];
  r.EVA = &eva;
  r.evaCanal = 2;
  CanalModelo& channel = model_.canales[2];
  channel = {nullptr, nullptr, 0.0f, 1, 0};
  Draw();
  EXPECT_EQ(Rgb(13, 24), 0x000000u);
  EXPECT_EQ(Rgb(51, 24), 0xFF0000u);
  channel.blend = 1.0f; // fully on the previous target: at rest
  Draw();
  EXPECT_EQ(Rgb(13, 24), 0xFF0000u);
  r.EVA = nullptr;
}

TEST_F(AnimatedDrawTest, TheSharedBufferRestartsWhenAMeshDoesNotFit) {
  Build(true);
  model_.tabNodoR->p[0].skin.SetIdentity();
  int last = -1;
  for (int i = 0; i < MAX_VERT_VB / 4 + 2; ++i) {
    Draw();
    const int now = eva_vb_cursor();
    EXPECT_GT(now, 0);
    if (now < last) {
      EXPECT_EQ(now, mesh_->numVert()); // restarted at 0 with a discard
      EXPECT_EQ(Rgb(13, 24), 0xFF0000u);
      return;
    }
    last = now;
  }
  ADD_FAILURE() << "the buffer never restarted";
}
