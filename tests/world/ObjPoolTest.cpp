/*
 * Runs a pool of short-lived objects through its whole cycle: taken from the idle list, placed,
 * activated, stepped, and recycled when dead or too far off. The fixture gives each test a new
 * pool and a camera at the origin, and Drop puts one live object into play. Time passes through
 * the pool's or the world's Update, and the fixed step of 0.05 s gives the numbers expected here.
 * A registered effect class writes its calls into one static string, from which the tests read the
 * order of attach and release.
 */
#include "game/world/EffectFactory.h"
#include "game/world/ObjPool.h"
#include "world/WorldFixture.h"

#include <string>

namespace {

// An effect that notes what the pool does with it.
class NotingFX : public FXController {
public:
  // Static, so it gathers the calls of all effect objects and outlives them; SetUp empties it so
  // that one test does not see another's notes.
  static inline std::string notes;
  void Update(PoolObject*, float) override {}
  bool Step(PoolObject* o, ObjPool* pool) override { return o->DefaultStep(pool); }
  void Attach(PoolObject*) override { notes += "attach "; }
  void Release(PoolObject*) override { notes += "release "; }
};
constexpr unsigned kNotingId = 9;
EffectRegistration g_noting(kNotingId, [] { return static_cast<FXController*>(new NotingFX); });

// A pool of objects without model (the file does not exist) near a camera at
// the origin, so that nothing is culled.
class ObjPoolTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    world().CreateEntity("View", 0, 0, 0, "Cam");
    world().SetCam(0, "View");
    world().SetPlayerCamPos(0, Vector3{0, 0, 0});
    pool = world().GetObjPool("Models/Test/Missing.M3D");
    NotingFX::notes.clear();
  }
  // Position, velocity and life are set before Activate, since activation already tests the
  // distance to the camera: a plain object out of range there does not join the active list.
  PoolObject* Drop(float life, const Vector3& vel = Vector3{0, 0, 0}) {
    PoolObject* o = pool->NewObject();
    o->pos.Set(0, 0, 0);
    o->vel = vel;
    o->life = life;
    pool->Activate(o);
    return o;
  }
  int ActiveCount() const {
    int n = 0;
    for (PoolObject* o = pool->FirstActive(); o; o = o->next) ++n;
    return n;
  }
  ObjPool* pool = nullptr;
};

TEST_F(ObjPoolTest, RunsAtMostOneFixedStepPerFrame) {
  struct Case {
    std::vector<float> frames;
    float life, pending;
  } cases[] = {
      {{0.3f}, 9.95f, 0.05f},         // cut to 0.1, one step
      {{0.03f}, 10.0f, 0.03f},        // not yet
      {{0.03f, 0.03f}, 9.95f, 0.01f}, // 0.06: one step
      {{0.05f}, 10.0f, 0.05f},        // strictly above 0.05 only
  };
  for (const Case& c : cases) {
    // A new pool for each row, because time left over is kept in the pool: the 0.05 s pending
    // after the first row would add to the second row's 0.03 s and run a step.
    world().RemoveObjPool(pool->GetName());
    pool = world().GetObjPool("Models/Test/Missing.M3D");
    PoolObject* o = Drop(10, Vector3{20, 0, 0});
    for (float dt : c.frames) pool->Update(dt);
    EXPECT_NEAR(o->life, c.life, 1e-5f) << c.frames.size();
    EXPECT_NEAR(pool->Pending(), c.pending, 1e-5f);
  }
}

TEST_F(ObjPoolTest, StepMovesAndRecyclesTheDead) {
  pool->gravity = 100;
  pool->friction = 0;
  // Life 0.07 s lasts through one step (0.02 left) and ends in the second (-0.03). The first step
  // moves x by 20 * 0.05 = 1 and takes 100 * 0.05 = 5 off the vertical speed.
  PoolObject* o = Drop(0.07f, Vector3{20, 0, 0});
  pool->Update(0.06f);
  EXPECT_FLOAT_EQ(o->pos.x, 1.0f) << "velocity before the step";
  EXPECT_FLOAT_EQ(o->vel.y, -5.0f);
  pool->Update(0.06f);
  EXPECT_EQ(pool->FirstActive(), nullptr);
  EXPECT_EQ(pool->FirstIdle(), o) << "dead objects wait for reuse";
  EXPECT_EQ(pool->NewObject(), o);
  pool->Recycle(o);

  // Far from every camera a plain object is never shown, and one that moves
  // away dies at its next step.
  pool->cullDistSq = 100;
  PoolObject* far = pool->NewObject();
  far->pos.Set(50, 0, 0);
  far->life = 5;
  pool->Activate(far);
  EXPECT_EQ(pool->FirstActive(), nullptr);
  // Starts at the camera and moves 400 * 0.05 = 20 in the first step, past the limit of 10 (the
  // root of 100). It is still active then; the second step removes it.
  PoolObject* leaving = Drop(5, Vector3{400, 0, 0});
  pool->Update(0.06f);
  EXPECT_EQ(ActiveCount(), 1);
  pool->Update(0.06f);
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(pool->FirstIdle(), leaving);
}

TEST_F(ObjPoolTest, IdleListIsBoundedAndWarnsOnlyWhenActiveObjectsAreShort) {
  std::vector<PoolObject*> objects;
  for (int i = 0; i < ObjPool::kIdleLimit + 1; ++i) objects.push_back(pool->NewObject());
  EXPECT_FALSE(log.Contains("exceds cache limit")) << "no active object: the pool is only filling";
  for (PoolObject* o : objects) pool->Recycle(o);
  EXPECT_EQ(pool->IdleCount(), ObjPool::kIdleLimit) << "the 257th is freed";
  // A pool without model file says so once.
  size_t said = 0;
  for (const auto& line : LogCapture::Lines()) said += line.text.find("model not found") != std::string::npos;
  EXPECT_EQ(said, 1u);

  world().RemoveObjPool(pool->GetName());
  pool = world().GetObjPool("Models/Test/Missing.M3D");
  Drop(1);
  pool->Recycle(pool->NewObject());
  EXPECT_TRUE(log.Contains("WARN: ObjPool 'Models/Test/Missing.M3D' exceds cache limit (dynamic memory usage)"));

}

TEST_F(ObjPoolTest, PreallocateFillsTheIdleListWithTheEffectType) {
  pool->Preallocate(3, 0);
  // The count is a total for the idle list, not an addition: 3 are there already, so 7 are made,
  // and a later smaller count removes none.
  pool->Preallocate(10, kNotingId);
  EXPECT_EQ(pool->IdleCount(), 10);
  EXPECT_EQ(pool->typeId, kNotingId);
  int effects = 0;
  for (PoolObject* o = pool->FirstIdle(); o; o = o->next) effects += o->effect != nullptr;
  EXPECT_EQ(effects, 7) << "idle objects keep the effect they were made with";
  EXPECT_EQ(NotingFX::notes.substr(0, 7), "attach ");
  pool->Preallocate(0, 0);
  EXPECT_EQ(pool->IdleCount(), 10);
}

TEST_F(ObjPoolTest, EffectsAreAttachedReleasedAndKeptAlive) {
  // Set before NewObject, which makes the effect from the pool's current type.
  pool->typeId = kNotingId;
  // With an effect the object is shown wherever it is.
  pool->cullDistSq = 1;
  PoolObject* o = pool->NewObject();
  o->pos.Set(100, 0, 0);
  pool->Activate(o);
  EXPECT_EQ(pool->FirstActive(), o);
  pool->Update(0.06f);
  EXPECT_EQ(NotingFX::notes, "attach release ");

  PoolObject bare;
  EXPECT_FALSE(CreateFX(0, &bare));
  EXPECT_FALSE(CreateFX(99, &bare)) << "ids without a class make nothing";
  EXPECT_EQ(bare.effect, nullptr);
  EXPECT_TRUE(CreateFX(kNotingId, &bare));
  EXPECT_FALSE(CreateFX(0, &bare));
  EXPECT_EQ(bare.effect, nullptr) << "the old effect is deleted";
  EXPECT_FALSE(CreateFX(kNotingId, nullptr));
}

TEST_F(ObjPoolTest, BounceMirrorsAtNinetyPercent) {
  // The part along the normal is reversed and the whole scaled by 0.9: (30, -40) becomes (30, 40),
  // then (27, 36).
  const Vector3 v = BounceOff(Vector3{0, -100, 0}, Vector3{0, 1, 0});
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 90);
  EXPECT_FLOAT_EQ(v.z, 0);
  const Vector3 w = BounceOff(Vector3{30, -40, 0}, Vector3{0, 1, 0});
  EXPECT_FLOAT_EQ(w.x, 27);
  EXPECT_FLOAT_EQ(w.y, 36);
}

TEST_F(ObjPoolTest, WorldKeepsStepsAndRemovesPoolsByName) {
  EXPECT_EQ(world().GetObjPool("Models/Test/Missing.M3D"), pool);
  ObjPool* other = world().GetObjPool("Models/Test/Other.M3D");
  EXPECT_EQ(world().GetFirstObjPool(), other) << "newest first";
  PoolObject* o = Drop(10);
  world().Update(0.06f);
  EXPECT_NEAR(o->life, 9.95f, 1e-5f);
  EXPECT_TRUE(world().RemoveObjPool("Models/Test/Missing.M3D"));
  EXPECT_FALSE(world().RemoveObjPool("Models/Test/Missing.M3D"));
  EXPECT_EQ(world().FindObjPool("Models/Test/Missing.M3D"), nullptr);
  world().Clear();
  EXPECT_EQ(world().GetFirstObjPool(), nullptr);
}

} // namespace
