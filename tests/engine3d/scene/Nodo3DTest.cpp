/*
 * Follows a scene node from its transform to its draw: the rest pose, the animation channels of a
 * RenderCtx and the render node's own rotation are combined into a world matrix, and filters,
 * passes and visibility then decide whether the node's object is drawn. Name searches and
 * reference counts along the node list are checked as well. Several cases steer global variables
 * such as StencilPass and RenderFilter, which have to be put back to their neutral values before
 * the next step.
 */
#include "SceneFixture.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/global/GVar.h"
#include "support/LogCapture.h"

#include <cmath>
#include <memory>
#include <string>

extern GVarInt gvR_NodeSlerp2, gvR_SkipTrans2;

namespace {

constexpr float kDeg = kPi / 180.0f;

Quaternion AboutY(float degrees) { return {0, std::sin(degrees * kDeg / 2), 0, std::cos(degrees * kDeg / 2)}; }

// An animation of one object with one frame: a fixed pose and visibility.
std::unique_ptr<AnimM3D> Pose(const Vector3& pos, const Quaternion& rot, int visibility = -1) {
  auto anim = std::make_unique<AnimM3D>();
  anim->SetNodes(1, 1, 0);
  // Visibility is a channel of its own: with the default of -1 it is left out and its array is not
  // written.
  anim->obtAnimNodo(0)->Init(1, 0, ANIM_POS | ANIM_ROT | (visibility >= 0 ? ANIM_VISIBLE : 0));
  anim->obtAnimNodo(0)->Pos[0] = pos;
  anim->obtAnimNodo(0)->Rot[0] = rot;
  if (visibility >= 0) anim->obtAnimNodo(0)->Visible[0] = static_cast<unsigned char>(visibility);
  // Entry 0 stands for object 0, the number the animated nodes here carry, and its value 1 leads
  // to the animation node at index 0.
  anim->CreateObjectTable(1)[0] = 1;
  return anim;
}

bool MatrixNear(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-5f) return false;
  return true;
}

Matrix4 RotYAt(float radians, const Vector3& at) {
  Matrix4 m;
  m.SetRotationY(radians);
  m.m[3][0] = at.x;
  m.m[3][1] = at.y;
  m.m[3][2] = at.z;
  return m;
}

class Nodo3DTest : public ::testing::Test {
protected:
  // An animated node (object 0) under a parent at (10, 0, 0).
  void SetUp() override {
    parent_ = AddNode(scene_.get(), "parent");
    parent_->pos = {10, 0, 0};
    node_ = AddNode(scene_.get(), "node", parent_);
    node_->pos = {1, 2, 3};
    node_->iObjeto = 0;
  }
  Vector3 Where() const { return {node_->world.m[3][0], node_->world.m[3][1], node_->world.m[3][2]}; }

  SceneRef scene_;
  Nodo3D* parent_ = nullptr;
  Nodo3D* node_ = nullptr;
  RenderCtx ctx_;
};

TEST_F(Nodo3DTest, RestPoseFollowsParentsAndTheModelMatrix) {
  ctx_.matModelo = RotYAt(0, {0, 100, 0});
  scene_->TransformNodes(&ctx_);
  EXPECT_TRUE(Vector3::Equal(Where(), {11, 102, 3}));
  scene_->TransformAllNodes(); // no context: the rest pose alone
  EXPECT_TRUE(Vector3::Equal(Where(), {11, 2, 3}));

  // A node with this flag keeps its last world matrix, so the parent's move to 20 does not turn 11
  // into 21.
  node_->flags |= NODO_NO_TRANS;
  parent_->pos = {20, 0, 0};
  scene_->TransformAllNodes();
  EXPECT_TRUE(Vector3::Equal(Where(), {11, 2, 3}));
}

TEST_F(Nodo3DTest, StencilPassesTakeTheRenderNodesCachedMatrix) {
  NodoR r;
  r.world = RotYAt(0, {7, 7, 7});
  StencilPass = 2;
  // In this stencil pass the matrix is taken from the render node. With StencilPass back at 0 it
  // is computed and written to the render node, ready for later passes.
  node_->UpdateTransform(&r);
  StencilPass = 0;
  EXPECT_TRUE(Vector3::Equal(Where(), {7, 7, 7}));
  node_->UpdateTransform(&r);
  EXPECT_TRUE(Vector3::Equal(Where(), {1, 2, 3})); // no parent transform yet: the local pose
  EXPECT_TRUE(MatrixNear(r.world, node_->world));
}

TEST_F(Nodo3DTest, HighestAnimatedChannelWinsAndBlendsWithTheFadingAnimation) {
  auto one = Pose({1, 0, 0}, {0, 0, 0, 1});
  auto three = Pose({3, 0, 0}, {0, 0, 0, 1});
  auto before = Pose({7, 0, 0}, {0, 0, 0, 1});
  ctx_.canal[0].animA = one.get();
  ctx_.canal[3].animA = three.get();
  scene_->TransformNodes(&ctx_);
  EXPECT_FLOAT_EQ(Where().x, 13);

  ctx_.canal[3].animB = before.get();
  // The parent's x plus the weighted mix gives 10 + 0.75 * 3 + 0.25 * 7 = 14. At weight 0 the
  // fading animation no longer counts even while it is still set.
  ctx_.canal[3].blend = 0.25f; // weight of the fading animation
  scene_->TransformNodes(&ctx_);
  EXPECT_FLOAT_EQ(Where().x, 14);
  ctx_.canal[3].blend = 0;
  scene_->TransformNodes(&ctx_);
  EXPECT_FLOAT_EQ(Where().x, 13);

  node_->flags |= NODO_NO_ANIMPOS; // the rotation alone is animated
  scene_->TransformNodes(&ctx_);
  EXPECT_FLOAT_EQ(Where().x, 11);
}

TEST_F(Nodo3DTest, RotationBlendTakesTheLongArcRelativeToTheRestWhenAsked) {
  // From 100 to -100 degrees about Y at half weight: the short arc passes
  // 180 degrees, the limited one passes 0.
  auto current = Pose({1, 2, 3}, AboutY(100));
  auto fading = Pose({1, 2, 3}, AboutY(-100));
  ctx_.canal[0] = {current.get(), fading.get(), 0, 0, 0, 0, 0.5f};
  struct Case {
    int mode;
    bool slerp2Node;
    float cosine;
  } cases[] = {{0, true, -1}, {1, false, -1}, {1, true, 1}, {2, false, 1}};
  const int saved = gvR_NodeSlerp2.value;
  // Mode 0 ignores the node's flag and takes the short arc, mode 1 limits the arc only for nodes
  // with NODO_SLERP2, and mode 2 does so even without the flag. Entry m[0][0] is the cosine of the
  // angle about Y, so -1 means the blend ended at 180 degrees and 1 means it ended at 0.
  for (const Case& c : cases) {
    gvR_NodeSlerp2.value = c.mode;
    node_->flags = c.slerp2Node ? unsigned(NODO_SLERP2) : 0u;
    scene_->TransformNodes(&ctx_);
    EXPECT_NEAR(node_->world.m[0][0], c.cosine, 1e-4f) << c.mode << " " << c.slerp2Node;
  }
  gvR_NodeSlerp2.value = saved;
}

TEST_F(Nodo3DTest, RenderNodeRotationModes) {
  // Each mode given the same turn of 0.5 radians about Y ends at the same
  // matrix here: modes 1 in the local pose, 2 to 5 on the world matrix.
  for (int mode = 1; mode <= 5; ++mode) {
    NodoR r;
    r.Flags = RNODE_UNIQUE;
    NodeRot* rot = r.SetNodeRotation(mode);
    // Modes 2 and 3 read their turn from B, the others from A.
    RotSpec& spec = (mode == 2 || mode == 3) ? rot->B : rot->A;
    spec.angles = {0, 0.5f, 0};
    spec.flags = 0x1;
    // The parent goes first because the node's world matrix is built on the parent's.
    parent_->UpdateTransform(nullptr);
    node_->UpdateTransform(&r);
    EXPECT_TRUE(MatrixNear(node_->world, RotYAt(0.5f, {11, 2, 3}))) << mode;
    EXPECT_TRUE(MatrixNear(r.world, node_->world)) << mode;
  }
}

TEST(RotSpecTest, QuaternionsAreMadeOnDemandFromTheAngles) {
  RotSpec identity;
  identity.angles = {1, 2, 3};
  // Bit 0x1 asks for the quaternion to be rebuilt and is cleared once that is done. With 0x2 set
  // as well the result is the identity, so neither the angles nor the old quat count.
  identity.flags = 0x3;
  identity.quat = {1, 0, 0, 0};
  const Quaternion& q = identity.GetQuat();
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(identity.flags, 0x2);

  RotSpec kept;
  kept.flags = 0;
  kept.angles = {1, 2, 3};
  kept.quat = {0, 1, 0, 0};
  EXPECT_EQ(kept.GetQuat().y, 1.0f);

  for (int order : {0, 1}) {
    RotSpec axes;
    axes.flags = 0x1;
    axes.order = order;
    axes.angles = {0, kPi / 2, 0};
    const Quaternion& r = axes.GetQuat();
    EXPECT_NEAR(r.y, -std::sqrt(0.5f), 1e-6f) << order; // about Y by -90 degrees
    EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6f) << order;
  }
}

// An object that notes its draws.
class Probe : public ObjBase3D {
public:
  // The log is borrowed and must outlive the draws; it may be null for a probe that is not drawn.
  Probe(unsigned clase, std::string* log, const char* name) : ObjBase3D(clase), log_(log), name_(name) {}
  void Render(Direct3DDevice8*, NodoR*) override { *log_ += name_; }

private:
  std::string* log_;
  const char* name_;
};

TEST(NodeDrawTest, PassesFiltersAndVisibilityChooseWhatIsDrawn) {
  SceneRef scene;
  std::string log;
  AddNode(scene.get(), "flare", nullptr, new Probe(CLASE_OBJ3D_FLARE, &log, "F"));
  Nodo3D* mesh = AddNode(scene.get(), "mesh", nullptr, new Probe(CLASE_OBJ3D_MALLAD3D, &log, "M"));
  Nodo3D* portal = AddNode(scene.get(), "portal", nullptr, new Probe(CLASE_OBJ3D_PORTAL, &log, "P"));
  Nodo3D* hidden = AddNode(scene.get(), "hidden", nullptr, new Probe(CLASE_OBJ3D_LUZ, &log, "H"));
  hidden->flags = NODO_HIDDEN;
  portal->flags = NODO_NO_RCVSHADOWS;
  RenderCtx ctx;
  auto draw = [&] {
    log.clear();
    scene->RenderNodes(&ctx);
    return log;
  };
  EXPECT_EQ(draw(), "MPF"); // sprites, particles and flares after the rest

  RenderFilter.classMask = CLASE_OBJ3D_PORTAL & CLASE_OBJ3D_BITS;
  EXPECT_EQ(draw(), "MF");
  // The last field picks the sense of the flag filter: 1 keeps only nodes that have the flag, 0
  // drops them.
  RenderFilter = {0, NODO_NO_RCVSHADOWS, 1};
  EXPECT_EQ(draw(), "P");
  RenderFilter = {0, NODO_NO_RCVSHADOWS, 0};
  EXPECT_EQ(draw(), "MF");
  RenderFilter = {};
  StencilPass = 3; // shadow receivers: late classes and NODO_NO_RCVSHADOWS only
  EXPECT_EQ(draw(), "PF");
  // This pass draws only nodes with NODO_DUDV_PASS, and the normal pass in turn leaves them out.
  StencilPass = 100;
  EXPECT_EQ(draw(), "");
  mesh->flags = NODO_DUDV_PASS;
  EXPECT_EQ(draw(), "M");
  StencilPass = 0;
  EXPECT_EQ(draw(), "PF");
  mesh->flags = 0;

  struct Case {
    int visibility;
    const char* drawn;
  } cases[] = {{127, "F"}, {128, "MPF"}, {2, ""}, {3, "F"}}; // flares need only more than 2
  for (Nodo3D* n = scene->primero; n; n = n->sig) n->iObjeto = 0;
  // The mesh and the portal need 128 or more, half of the byte's range, while the flare is drawn
  // from 3 up.
  for (const Case& c : cases) {
    auto anim = Pose({0, 0, 0}, {0, 0, 0, 1}, c.visibility);
    ctx.canal[0].animA = anim.get();
    EXPECT_EQ(draw(), c.drawn) << c.visibility;
  }
}

TEST(NodeSearchTest, NamesMatchExactlyAlongTheList) {
  SceneRef scene;
  Nodo3D* root = AddNode(scene.get(), "root");
  Nodo3D* head = AddNode(scene.get(), "Bip01 Head", root);
  Nodo3D* camera = AddNode(scene.get(), "cam", head, new Camara);
  EXPECT_EQ(scene->FindNode("Root"), nullptr);
  EXPECT_EQ(scene->FindNode("root"), root);
  EXPECT_EQ(root->FindNodeWildcard("*Head", false), head);
  EXPECT_EQ(head->FindNodeWildcard("*Head", false), nullptr); // starts after the node
  EXPECT_EQ(camera->FindNodeBackwards("root"), root);
  EXPECT_EQ(root->FindNodeBackwards("cam"), nullptr);
  EXPECT_EQ(static_cast<Obj3D*>(root->FindCamera(nullptr)), camera->obj3D);
  EXPECT_EQ(root->FindCamera("other"), nullptr);
  EXPECT_EQ(scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_CAMARA), camera);
  EXPECT_EQ(scene->CountNodesOfClass(CLASE_OBJ3D_CAMARA), 1);
  EXPECT_EQ(scene->CountNodes(), 3);
  // Links and children hold references: list links 2, child 1.
  EXPECT_EQ(head->Refs, 3);
}

TEST(NodeRefsTest, ObjectsHoldTheirNodesOnce) {
  SceneRef scene;
  Nodo3D* a = AddNode(scene.get(), "a");
  Nodo3D* b = AddNode(scene.get(), "b");
  auto* portal = new Probe(CLASE_OBJ3D_PORTAL, nullptr, "");
  b->SetObj3D(portal);
  EXPECT_EQ(a->Refs, 2); // the scene's first-node link and b's link back
  // The portal is b's object but points at a, which adds one reference to a. Setting the same node
  // again must not count twice, and moving to b gives a's reference up; b then has a's forward
  // link and the portal.
  portal->SetNode(a);
  EXPECT_EQ(a->Refs, 3);
  portal->SetNode(a);
  EXPECT_EQ(a->Refs, 3);
  portal->SetNode(b);
  EXPECT_EQ(a->Refs, 2);
  EXPECT_EQ(b->Refs, 2);
}

TEST(NodeBoxTest, AMeshFlatToAPointHasNoBox) {
  LogCapture log;
  SceneRef scene;
  // All three corners coincide, so the box has no extent; the call returns false and logs the
  // node's name.
  Nodo3D* n = AddNode(scene.get(), "flat", nullptr, MakeMesh({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 1, 2}}, nullptr));
  BoundingBox box;
  EXPECT_FALSE(n->GetBoundingBox(nullptr, &box, true));
  EXPECT_TRUE(log.Contains("'flat': the mesh has no box"));
}

} // namespace
