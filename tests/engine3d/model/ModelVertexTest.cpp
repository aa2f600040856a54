// The model handle's vertex queries on the sample crate and character
// (nearest vertex, random points on the meshes, vertices by running index,
// which nodes take part, per-frame node transforms), its collision mesh in
// the sample map's floor, and its keyed animation: the root motion of a jump
// and the wraps reported by a step.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Random.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr char kCrate[] = "Models/Misc/Crate.M3D";  // a box from (-50, 0, -50) to (50, 100, 50)
constexpr char kChar[] = "Models/Chars/Sample/SampleChar.M3D";
constexpr char kWalk[] = "Models/Chars/Sample/SampleChar_walk.M3D";  // 16 frames at 25/s, root +6 z a frame
constexpr int kHeadVerts = 24, kCharVerts = 144;  // the head's box comes before the body

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class ModelVertexTest : public M3DTest {
 protected:
  void SetUp() override {
    M3DTest::SetUp();
    CopySample("Models");
    ++EngineTime.frame;
  }
  void TearDown() override {
    models_delete_all();
    M3DTest::TearDown();
  }
  // The crate placed off the origin, turned and scaled, so that every
  // answer must go through the model's matrix.
  static void PlaceCrate(CEngModel& crate) {
    crate.SetPos(Vector3{1000, 20, -300});
    crate.SetAngles(Vector3{0.2f, 0.7f, -0.1f});
  }
  static Vector3 World(const CEngModel& model, const Vector3& local) {
    Matrix4 m;
    model.Model->GetMatrix(m);
    Vector3 out;
    transform_coord(out, local, m);
    return out;
  }
  static Vector3 Local(const CEngModel& model, const Vector3& world) {
    Matrix4 m, inverse;
    model.Model->GetMatrix(m);
    MatrixInvert(inverse, m);
    Vector3 out;
    transform_coord(out, world, inverse);
    return out;
  }
  // The vertex at a running index, and the index the query gave back.
  static Vector3 VertexAt(CEngModel& model, int index, int* given = nullptr, int node = -1) {
    Vector3 p;
    int out = -1;
    model.GetRandomVerticesEx(&p, nullptr, nullptr, 1, -1, &out, node, &index);
    if (given) *given = out;
    return p;
  }
};

TEST_F(ModelVertexTest, NearestVertexOfAPointNearEachCorner) {
  CEngModel crate(kCrate);
  PlaceCrate(crate);
  const int node = crate.FindNode("Crate");
  const struct {
    Vector3 corner, outside;
  } cases[] = {
      {{50, 100, 50}, {80, 130, 80}},
      {{-50, 0, -50}, {-51, -40, -60}},
      {{50, 0, -50}, {45, 5, -45}},  // inside the box, nearest to this corner
      {{-50, 100, 50}, {-200, 300, 400}},
  };
  for (const auto& c : cases) {
    for (const int which : {-1, node}) {
      Vector3 pos;
      int index = -1;
      ASSERT_TRUE(crate.GetNearestVertex(World(crate, c.outside), &pos, &index, which));
      ExpectNear(pos, World(crate, c.corner));
      ASSERT_GE(index, 0);
      ASSERT_LT(index, 24);
      int given = -1;
      ExpectNear(VertexAt(crate, index, &given, which), pos);
      EXPECT_EQ(given, index);
    }
  }
}

TEST_F(ModelVertexTest, RandomPointsLieOnTheMeshAndRepeatWithTheSeed) {
  CEngModel crate(kCrate);
  PlaceCrate(crate);
  constexpr int kCount = 64;
  Vector3 corners[kCount], surface[kCount];
  float areas[kCount];
  SeedRandom(7);
  ASSERT_TRUE(crate.GetRandomVertices(corners, nullptr, nullptr, kCount, -1));
  ASSERT_TRUE(crate.GetRandomVertices(surface, nullptr, areas, kCount, crate.FindNode("Crate")));
  int distinct = 0;
  for (int i = 0; i < kCount; ++i) {
    const Vector3 v = Local(crate, corners[i]);
    EXPECT_NEAR(std::fabs(v.x), 50, 1e-2) << i;
    EXPECT_NEAR(std::fabs(v.y - 50), 50, 1e-2) << i;
    EXPECT_NEAR(std::fabs(v.z), 50, 1e-2) << i;
    distinct += !Vector3::Equal(corners[i], corners[0]);
    // A point inside a triangle of a face: on the face's plane, within the
    // face, and the triangle's doubled area is the face's area.
    const Vector3 s = Local(crate, surface[i]);
    const float out[3] = {std::fabs(s.x) - 50, std::fabs(s.y - 50) - 50, std::fabs(s.z) - 50};
    const float deepest = std::max({out[0], out[1], out[2]});
    EXPECT_NEAR(deepest, 0, 1e-2) << i;
    for (float o : out) EXPECT_LT(o, 1e-2) << i;
    EXPECT_NEAR(areas[i], 100 * 100, 1) << i;
  }
  EXPECT_GT(distinct, 0);

  Vector3 again[kCount];
  SeedRandom(7);
  crate.GetRandomVertices(again, nullptr, nullptr, kCount, -1);
  for (int i = 0; i < kCount; ++i) EXPECT_TRUE(Vector3::Equal(again[i], corners[i])) << i;
}

TEST_F(ModelVertexTest, ConsecutiveVerticesRunAcrossNodesAndStopAtTheLast) {
  CEngModel character(kChar);
  character.SetPos(Vector3{-40, 5, 70});
  struct Case {
    int first, count;
    std::vector<int> indexes;
  };
  const Case cases[] = {
      {5, 3, {5, 6, 7}},
      {kHeadVerts - 2, 4, {22, 23, 24, 25}},  // from the head into the body
      {kCharVerts - 2, 3, {142, 143, 143}},
      {100000, 2, {143, 143}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Vector3 pos[4];
    int a[4] = {7, 7, 7, 7}, index[4] = {};
    ASSERT_TRUE(character.GetRandomVerticesEx(pos, nullptr, a, c.count, c.first, index, -1, nullptr));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(index[i], c.indexes[i]);
      ExpectNear(pos[i], VertexAt(character, c.indexes[i]));
      EXPECT_EQ(a[i], 7) << "written only when the queries are off";
    }
  }
  const int given[] = {-3, 0, 143, 500};
  int index[4];
  Vector3 pos[4];
  character.GetRandomVerticesEx(pos, nullptr, nullptr, 4, -1, index, -1, given);
  EXPECT_EQ(std::vector<int>(index, index + 4), (std::vector<int>{0, 0, 143, 143}));

  // The nearest vertex to a vertex of the skinned body is at that place.
  Vector3 nearest;
  int at = -1;
  character.GetNearestVertex(pos[2], &nearest, &at, -1);
  ExpectNear(nearest, pos[2]);
  EXPECT_GE(at, kHeadVerts);
}

// A mesh too big for one sub-mesh is split in several: running indexes go
// on from one sub-mesh into the next.
TEST_F(ModelVertexTest, VerticesByIndexRunThroughASplitMesh) {
  m3d::MeshSpec strip;
  strip.verts.clear();
  strip.uvs.clear();
  strip.faces.clear();
  constexpr int kVerts = 5000;
  for (int i = 0; i < kVerts; ++i) {
    strip.verts.push_back(std::to_string(i) + " " + std::to_string(i % 2 * 10) + " 0");
    strip.uvs.push_back("0 0");
  }
  for (int i = 0; i + 2 < kVerts; ++i)
    strip.faces.push_back(std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " 0");
  m3d::NodeSpec node{"Strip"};
  node.type = "Geometria";
  node.object = m3d::Mesh(strip);
  m3d::FileSpec file;
  file.materials = {m3d::Material({}, 0)};
  file.nodes = {m3d::Node(node)};
  Put("strip.m3d", m3d::File(file));
  CEngModel model("strip.m3d");
  PlaceCrate(model);
  const NodoR& r = model.Model->tabNodoR->p[model.FindNode("Strip")];
  int subMeshes = 0, running = 0;
  for (MallaD3D* m = static_cast<MallaD3D*>(r.Nodo->obj3D); m; m = m->sig, ++subMeshes) {
    SCOPED_TRACE(subMeshes);
    for (int local : {0, 1, m->numVert() - 1}) {
      int given = -1;
      ExpectNear(VertexAt(model, running + local, &given), World(model, *m->Vert.GetPosition(local)), 1e-2f);
      EXPECT_EQ(given, running + local);
    }
    running += m->numVert();
  }
  EXPECT_GE(subMeshes, 3);
}

TEST_F(ModelVertexTest, HiddenUnrenderedAndShadowOnlyMeshesTakeNoPart) {
  CEngModel character(kChar);
  const int head = character.FindNode("Bip_Head"), body = character.FindNode("Body");
  NodoR& headNode = character.Model->tabNodoR->p[head];
  const Vector3 bodyFirst = VertexAt(character, kHeadVerts);
  ExpectNear(VertexAt(character, 0, nullptr, body), bodyFirst);  // a node asked for counts from 0

  CMaterial* material = static_cast<MallaD3D*>(headNode.Nodo->obj3D)->Material;
  const unsigned nodeFlags = headNode.Nodo->flags;
  const unsigned short atrib = material->params.atrib;
  const struct {
    const char* what;
    unsigned nodeFlag;
    unsigned short materialFlag;
    bool namedNodeCounts;
  } cases[] = {
      {"hidden", NODO_HIDDEN, 0, true},
      {"not rendered", NODO_NO_RENDER, 0, true},
      {"shadow-only material", 0, MAT_EXTRA_SHADOW, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    headNode.Nodo->flags = nodeFlags | c.nodeFlag;
    material->params.atrib = atrib | c.materialFlag;
    int last = -1;
    VertexAt(character, 100000, &last);
    EXPECT_EQ(last, kCharVerts - kHeadVerts - 1);
    ExpectNear(VertexAt(character, 0), bodyFirst);
    Vector3 pos;
    // Above the head, whose box reaches 175, and the body's top at 155.
    character.GetNearestVertex(World(character, Vector3{0, 200, 0}), &pos, nullptr, -1);
    EXPECT_NEAR(Local(character, pos).y, 155, 1e-2) << "the body's top, not the head";
    if (c.namedNodeCounts) {
      VertexAt(character, 100000, &last, head);
      EXPECT_EQ(last, kHeadVerts - 1) << "a node asked for by index is taken whatever its flags";
    }
  }
  headNode.Nodo->flags = nodeFlags;
  material->params.atrib = atrib;
}

TEST_F(ModelVertexTest, WithQueriesOffTheModelPositionAnswers) {
  ScopedGVar<GVarInt, int> off(gvR_GetModelVertex, 0);
  CEngModel crate(kCrate);
  crate.SetPos(Vector3{10, 20, 30});
  Vector3 pos[3];
  float areas[3] = {5, 5, 5};
  ASSERT_TRUE(crate.GetRandomVertices(pos, nullptr, areas, 3, -1));
  for (int i = 0; i < 3; ++i) {
    ExpectNear(pos[i], Vector3{10, 20, 30});
    EXPECT_EQ(areas[i], 0);
  }
  int a[2] = {5, 5}, b[2] = {5, 5};
  ASSERT_TRUE(crate.GetRandomVerticesEx(pos, nullptr, a, 2, 3, b, -1, nullptr));
  EXPECT_EQ(a[0] + a[1] + b[0] + b[1], 0);
  int index = 5;
  ASSERT_TRUE(crate.GetNearestVertex(Vector3{30, 0, -10}, pos, &index, -1));
  ExpectNear(pos[0], Vector3{20, 10, 10});
  EXPECT_EQ(index, 0);
}

// A model whose meshes all take no part (as a data file may make one): every
// point asked for is the model's position, and the answer false.
TEST_F(ModelVertexTest, AModelWithoutAMeshToTakeAnswersItsPosition) {
  CEngModel crate(kCrate);
  crate.SetPos(Vector3{10, 20, 30});
  Nodo3D* mesh = crate.Model->tabNodoR->p[crate.FindNode("Crate")].Nodo;
  const unsigned flags = mesh->flags;
  mesh->flags = flags | NODO_HIDDEN;
  Vector3 pos[2] = {};
  float areas[2] = {5, 5};
  EXPECT_FALSE(crate.GetRandomVertices(pos, nullptr, areas, 2, -1));
  ExpectNear(pos[1], Vector3{10, 20, 30});
  EXPECT_EQ(areas[1], 0);
  int a[2] = {5, 5}, b[2] = {5, 5};
  pos[0] = pos[1] = Vector3{0, 0, 0};
  EXPECT_FALSE(crate.GetRandomVerticesEx(pos, nullptr, a, 2, -1, b, -1, nullptr));
  ExpectNear(pos[0], Vector3{10, 20, 30});
  EXPECT_EQ(a[0] + a[1] + b[0] + b[1], 0);
  mesh->flags = flags;
}

TEST_F(ModelVertexTest, NodesAreTransformedOnceAFrameUnlessForced) {
  CEngModel crate(kCrate);
  auto corner = [&] {
    Vector3 p;
    crate.GetNearestVertex(Vector3{1e4f, 1e4f, 1e4f}, &p, nullptr, -1);
    return p;
  };
  ExpectNear(corner(), Vector3{50, 100, 50});
  crate.SetPos(Vector3{0, 1000, 0});
  ExpectNear(corner(), Vector3{50, 100, 50});  // the pose of this frame
  ++EngineTime.frame;
  ExpectNear(corner(), Vector3{50, 1100, 50});
  {
    ScopedGVar<GVarInt, int> forced(gvR_ForcePreRenderTransform, 1);
    crate.SetPos(Vector3{0, 2000, 0});
    ExpectNear(corner(), Vector3{50, 2100, 50});
  }
  // A model loaded into the handle within the frame is transformed anew.
  crate.Load(kCrate);
  crate.SetPos(Vector3{0, -1000, 0});
  ExpectNear(corner(), Vector3{50, -900, 50});
}

int Occurrences(const std::string& all, const std::string& part) {
  int n = 0;
  for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ModelVertexTest, CollisionMeshInTheMapFloorSwitchesOnAndOff) {
  CopySample("Levels");
  gMundo = new CMundo;
  gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
  LogCapture log;
  ScopedGVar<GVarInt, int> engineDebug(gvEngineDebugLevel, 2);
  // A line across the first room, through the crate's place.
  const Vector3 from{200, 50, 300}, to{200, 50, 700};
  Vector3 hit;
  auto lineEnd = [&] {
    WorldLineTest(&from, &to, &hit, nullptr);
    return hit.z;
  };
  ASSERT_NEAR(lineEnd(), 700, 1e-3) << "the room is open along the line";
  // The crate's place, a hair above the floor: a point on the floor itself
  // has no floor below it, and the sector check would find none.
  const Vector3 kOnTheFloor{200, 1, 500};
  {
    CEngModel crate(kCrate);
    crate.SetPos(kOnTheFloor);
    EXPECT_FALSE(crate.StaticCollisionInit(false)) << "no node of the crate is flagged for collision";
    EXPECT_EQ(crate.CollisionMeshID, -1);
    EXPECT_TRUE(log.Contains("Model has no collision mesh: Crate.M3D"));
    crate.EnableCollision(true, true);
    EXPECT_FALSE(crate.CollisionEnabled);
    EXPECT_NEAR(lineEnd(), 700, 1e-3);
    crate.ReleaseModel(true);  // its scene keeps a collision mesh built without its nodes
  }

  CEngModel crate(kCrate);
  crate.SetPos(kOnTheFloor);
  ASSERT_TRUE(crate.StaticCollisionInit(true));
  EXPECT_GT(crate.CollisionMeshID, 0);
  EXPECT_TRUE(crate.CollisionEnabled);
  EXPECT_TRUE(log.Contains("StaticCollisionInit: Crate.M3D, 12 tri, "));
  EXPECT_FALSE(log.Contains("Possible wrong sector"));
  EXPECT_NEAR(lineEnd(), 450, 1e-2) << "the crate's near face";

  crate.EnableCollision(false, false);
  crate.EnableCollision(false, false);
  EXPECT_EQ(Occurrences(log.All(), "Collision Mesh: Crate.M3D [DISABLE]"), 2);
  EXPECT_FALSE(crate.CollisionEnabled);
  EXPECT_NEAR(lineEnd(), 700, 1e-3);
  crate.EnableCollision(true, false);
  EXPECT_NEAR(lineEnd(), 450, 1e-2);

  crate.ReleaseCollision();
  EXPECT_EQ(crate.CollisionMeshID, 0);
  EXPECT_EQ(crate.CollideMesh, nullptr);
  EXPECT_NEAR(lineEnd(), 700, 1e-3);
  crate.ReleaseModel(false);
  delete gMundo;
  gMundo = nullptr;
}

class ModelAnimTest : public ModelVertexTest {
 protected:
  void SetUp() override {
    ModelVertexTest::SetUp();
    character_.Load(kChar);
    walk_ = character_.LoadAnim(kWalk);
    character_.SetAnim(walk_, 0);
  }
  void TearDown() override {
    character_.ReleaseModel(false);
    ModelVertexTest::TearDown();
  }
  CEngModel character_;
  int walk_ = -1;
};

TEST_F(ModelAnimTest, JumpGivesTheRootMotionBetweenTheFramesAndStops) {
  const struct {
    float time, dz;
  } jumps[] = {
      {0.2f, 30},     // frame 0 to 5
      {0.1f, -15},    // back to 2.5
      {10.0f, 75},    // held at the last frame, 15
      {-1.0f, -90},   // held at the first
  };
  const int root = character_.FindNode("DC_Root");
  float rootZ = 0;
  for (const auto& j : jumps) {
    SCOPED_TRACE(j.time);
    Vector3 d{9, 9, 9};
    ASSERT_TRUE(character_.SetAnimTime(0, j.time, &d));
    ExpectNear(d, Vector3{0, 0, j.dz});
    EXPECT_TRUE(character_.IsAnimStopped(0));
    // The animated root node stands where the jump put it.
    rootZ += j.dz;
    Matrix4 m;
    character_.GetNodeMatrix(m, root, true, nullptr, 0);
    EXPECT_NEAR(m.m[3][2], rootZ, 1e-3);
    character_.GetNodeMatrix(m, root, false, nullptr, 0);
    EXPECT_EQ(m.m[3][2], 0);
  }
  float time = -1;
  character_.GetAnimTime(0, &time);
  EXPECT_EQ(time, 0);
  Vector3 d;
  unsigned events = 9;
  EXPECT_TRUE(character_.UpdateAnim(0.1f, &d, &events)) << "channel 0 holds the animation";
  ExpectNear(d, Vector3{0, 0, 0});
  EXPECT_EQ(events, 0u);
  character_.GetAnimTime(0, &time);
  EXPECT_EQ(time, 0) << "a jumped channel stays where it was put";

  // The pivot rotation turns the motion; y never moves.
  character_.SetPivotRotation(Vector3{0, 1.5707964f, 0});
  ASSERT_TRUE(character_.SetAnimTime(0, 0.4f, &d));
  EXPECT_NEAR(std::fabs(d.x), 60, 1e-3);
  EXPECT_NEAR(d.z, 0, 1e-3);
  EXPECT_EQ(d.y, 0);

  d.Set(9, 9, 9);
  EXPECT_FALSE(character_.SetAnimTime(1, 0.2f, &d)) << "an empty channel";
  ExpectNear(d, Vector3{0, 0, 0});
}

TEST_F(ModelAnimTest, StepReportsChannelZeroMotionAndWraps) {
  const struct {
    const char* what;
    bool loop;
    float step;
    unsigned wraps;
    float dz;
    bool stopped;
  } steps[] = {
      {"within the cycle", true, 0.1f, 0, 15, false},          // to frame 2.5
      {"wraps once", true, 0.7f, 1, 90 + 15, false},           // 17.5 frames: to 15, back to 0, on to 2.5
      {"wraps twice", true, 1.4f, 2, 90 + 90 + 30, false},     // 35 frames
      {"without the loop it stops", false, 1.0f, 0, 90, true}, // held at 15
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    character_.StopAnim(0);
    character_.SetAnimLoop(walk_, s.loop);
    character_.SetAnim(walk_, 0);
    Vector3 d;
    unsigned wraps = 9;
    ASSERT_TRUE(character_.UpdateAnim(s.step, &d, &wraps));
    EXPECT_EQ(wraps, s.wraps);
    ExpectNear(d, Vector3{0, 0, s.dz});
    EXPECT_EQ(character_.IsAnimStopped(0), s.stopped);
  }
  // Only channel 0 reports.
  character_.StopAnim(0);
  character_.SetAnimLoop(walk_, true);
  character_.SetAnim(walk_, 1);
  Vector3 d{9, 9, 9};
  unsigned wraps = 9;
  EXPECT_FALSE(character_.UpdateAnim(0.7f, &d, &wraps));
  ExpectNear(d, Vector3{0, 0, 0});
  EXPECT_EQ(wraps, 0u);
  float time = 0;
  character_.GetAnimTime(1, &time);
  EXPECT_NEAR(time, 2.5f / 25, 1e-4) << "channel 1 still advanced";
}

}  // namespace
