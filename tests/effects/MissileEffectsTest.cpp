// The missile weapons' effects: the Inferno's bees and blast, the swarm
// blasts, the sonic mine's explosion, the debris cloud, the EMI storm and
// the hook's cable.
#include "effects/EffectFixture.h"
#include "engine3d/CollisionFixture.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileEffects.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Generic/Sparks.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Weapons/CloudFX.h"
#include "game/world/FX/Weapons/EMIField.h"
#include "game/world/FX/Weapons/FiredEntitySmoke.h"
#include "game/world/FX/Weapons/HookCable.h"
#include "game/world/FX/Weapons/InfernoExplosionFX.h"
#include "game/world/FX/Weapons/InfernoMissileFX.h"
#include "game/world/FX/Weapons/SonicXplde.h"
#include "game/world/FX/Weapons/SwarmExplosions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Starts the missile weapons' effects from their pools and checks what they emit: particle counts,
// trail points, sizes and lifetimes. Drive registers a model file so that Frame steps its effects;
// tests that leave it out look at the state right after the start. Several effects ask the map for
// walls, which MapFloor supplies for as long as it is in scope. Settings are changed through
// scoped objects or put back in TearDown, because they are global and the next test would inherit
// them.
constexpr const char* kBlast = "Models/Weapons/Inferno/Explosion.M3D";
constexpr const char* kBee = "Models/Weapons/Inferno/Inferno.M3D";
constexpr const char* kSwarmBlast = "Models/Weapons/Swarm/Explosion.M3D";
constexpr const char* kBeeBlast = "Models/Weapons/Swarm/BeeExplosion.M3D";
constexpr const char* kChunk = "Models/GFX/SmokeDebris.M3D";
constexpr const char* kXplde = "Models/Weapons/Sonic/Xplde.M3D";
constexpr const char* kCloud = "Models/Weapons/Cloud/Cloud.M3D";
constexpr const char* kEMI = "Models/Weapons/EMI/EMI.M3D";
constexpr const char* kHook = "Models/Weapons/Laser/Hook.M3D";
constexpr const char* kHookSparks = "Models/Weapons/Laser/HookSparks.M3D";

// A map floor built in code for the tests whose effects meet walls.
class MapFloor : public CollisionTest {
public:
  // Uses the collision fixture as a plain local object: the constructor does the set-up a test
  // runner would do, and the destructor takes the floor down at the end of the scope.
  explicit MapFloor(const std::vector<FloorMesh>& meshes) {
    SetUp();
    Build(meshes);
  }
  ~MapFloor() override { TearDown(); }
  // Needed only because a test class without a body is abstract and could not be created.
  void TestBody() override {}
};

// A rectangle at one z made of two triangles that share the diagonal from corner 0 to corner 2.
// The order of the corners decides which side it is seen from.
FloorMesh WallZ(float z, float x0, float x1, float y0, float y1) {
  return {{{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}, {{0, 1, 2}, {0, 2, 3}}};
}

// A mesh seen from its other side.
FloorMesh Reversed(FloorMesh m) {
  // Swapping two corners of a triangle turns its winding round. The mesh is passed by value, so
  // the caller's stays as it was.
  for (auto& tri : m.tris) std::swap(tri[1], tri[2]);
  return m;
}

// Four walls, a floor and a ceiling, each seen from both sides: a closed
// room of half side `h`.
std::vector<FloorMesh> Room(float h) {
  std::vector<FloorMesh> sides = {Square(-h, -h, h, h, -h), Square(-h, -h, h, h, h), WallX(-h, -h, h, -h, h),
                                  WallX(h, -h, h, -h, h),   WallZ(-h, -h, h, -h, h), WallZ(h, -h, h, -h, h)};
  // The count n is fixed before the loop, since the vector grows inside it: 6 sides become 12.
  // Without n the loop would go on reversing its own additions.
  for (size_t i = 0, n = sides.size(); i < n; ++i) sides.push_back(Reversed(sides[i]));
  return {Joined(sides)};
}

class MissileEffectsTest : public EffectTest {
protected:
  void TearDown() override {
    // This setting is a string that one test assigns directly, with no scoped object to restore
    // it, so its default is copied back here.
    gvFXSmokeDebrisFile.value.AssignCopy(gvFXSmokeDebrisFile.def);
    EffectTest::TearDown();
  }
  // The swarm radius is set to a quarter of the top radius: 1250 gives 312.5.
  Missile* MakeMissile(const char* name, float lifeTime, float topRadius) {
    auto* m = static_cast<Missile*>(g_World->CreateEntity(name, 0, 0, 0, "Missile"));
    m->SetLifeTime(lifeTime);
    m->SetSwarmTopRadius(topRadius);
    m->SetSwarmRadius(topRadius / 4);
    return m;
  }
  // A trail that has no system yet counts as having no points.
  static int TrailPoints(const CEngTrails& trail) { return trail.trailsys ? trail.trailsys->count : 0; }
  // Models count as drawn in the last frame.
  ScopedGVar<GVarInt, int> seen_{gvR_SplitScreen, 1};
};

TEST_F(MissileEffectsTest, InfernoBlastHasItsCoreRingAndRaysAndGrowsThem) {
  ScopedGVar<GVarInt, int> distortion(gvR_SceneDuDvRTarget, 0);
  Pool(kBlast, 44);
  Drive(kBlast);
  auto* fx = StartPooled<cFXInfernoExplosion>(kBlast, 2.5f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->Start(Vector3{0, 0, 5000}, 30000, 0, 0);
  EXPECT_EQ(fx->p1.GetActiveCount(), 3 + 81) << "a core of 3 and a ring of 9 x 9";
  EXPECT_EQ(fx->rayCount, cFXInfernoExplosion::kMaxRays) << "no walls: every ray accepted";
  // Counted at the starting lengths, because the step below also makes the rays grow.
  int longer = 0;
  for (int i = 0; i < fx->rayCount; ++i) longer += fx->rays[i].length > 150;
  const float before = fx->rays[0].length;
  Frame(0.005f);
  EXPECT_EQ(fx->rays[0].length, before) << "nothing happens before 0.01 s have gathered";
  // 0.005 + 0.006 = 0.011 s have gathered now, enough for the first step of 0.01 s.
  Frame(0.006f);
  int points = 0;
  for (const CEngTrails& trail : fx->trails) points += TrailPoints(trail);
  EXPECT_EQ(points, 2 * longer) << "rays of 150 units or less are not drawn yet";
  EXPECT_GT(fx->rays[0].length, before);
  EXPECT_EQ(fx->p2.GetActiveCount(), 0) << "no distortion pass, no shock waves";
  // Set directly; the scoped object above still restores the value it found.
  gvR_SceneDuDvRTarget = 1;
  Frame(0.02f);
  EXPECT_EQ(fx->p2.GetActiveCount(), 2);

  struct Case {
    int bays;
    float rangeMin, k;
  };
  // The factor is 0.3 times one more than the bays: 3 bays give 0.3 x 4 = 1.2. Least ranges of 0
  // and -5 must yield the same kind of result as 10000.
  for (const Case& c : {Case{0, 10000, 0.3f}, Case{3, 10000, 1.2f}, Case{0, 0, 0.3f}, Case{1, -5, 0.6f}}) {
    ScopedGVar<GVarFloat, float> least(gvInfernoRangeMin, c.rangeMin);
    EXPECT_NEAR(cFXInfernoExplosion::SizeFactor(c.bays), c.k, 1e-5f) << c.bays << " bays, range " << c.rangeMin;
  }
}

TEST(MissileFXKitTest, TurnsByLookedUpAnglesAsByDrawnOnes) {
  for (unsigned seed : {1u, 77u, 4242u}) {
    SeedRandom(seed);
    std::vector<Vector3> looked;
    for (int i = 0; i < 500; ++i) looked.push_back(missile_fx::TurnedByRandomAngles(Vector3{1, 1, 1}));
    // The same seed again, so both loops read the same random sequence. They match only while the
    // looked-up version takes three draws per turn.
    SeedRandom(seed);
    for (int i = 0; i < 500; ++i) {
      // Named one by one because the order of draws matters, and the order in which call arguments
      // are evaluated is not fixed. The first draw goes to y, the second to x, the third to z.
      const float a1 = RandomInRange(0, kFXTwoPi), a2 = RandomInRange(0, kFXTwoPi), a3 = RandomInRange(0, kFXTwoPi);
      const Vector3 drawn = missile_fx::Turned(Vector3{1, 1, 1}, Vector3{a2, a1, a3});
      ASSERT_TRUE(Vector3::Equal(drawn, looked[i])) << seed << " draw " << i;
    }
  }
  SeedRandom(1);
}

TEST_F(MissileEffectsTest, InfernoRaysStopShortOfWalls) {
  Pool(kBlast, 44, 2);
  struct Case {
    float halfSide;
    bool raysLeft;
  };
  // Rays keep 0.7 of the way to their wall and need 150 units of it: in a
  // room of half side 80 even the corners lie nearer than 150 / 0.7.
  ScopedGVar<GVarFloat, float> core(gvFXInfernoCoreSize, 100);
  // A corner of the small room is 80 x 1.732 = 138.6 units away and leaves a ray 0.7 x 138.6 = 97,
  // under the 150 it needs. The large room leaves at least 0.7 x 4000 = 2800.
  for (const Case& c : {Case{80, false}, Case{4000, true}}) {
    // Lives for one pass of the loop, so each case is built on its own room.
    MapFloor room(Room(c.halfSide));
    auto* fx = StartPooled<cFXInfernoExplosion>(kBlast, 2.5f, [](PoolObject&) {});
    ASSERT_NE(fx, nullptr);
    fx->Start(Vector3{0, 0, 0}, 30000, 2, 0);
    EXPECT_EQ(fx->rayCount > 0, c.raysLeft) << c.halfSide;
    int unbounded = 0, short_ = 0;
    for (int i = 0; i < fx->rayCount; ++i) {
      // 1.8 is a little more than 1.732, the way from the centre to a corner for half side 1, so a
      // ray at or above this bound met no wall. Written as a negated comparison, it counts a NaN
      // length as well.
      unbounded += !(fx->rays[i].maxLength < 0.7f * 1.8f * c.halfSide);
      short_ += fx->rays[i].maxLength < 150;
    }
    EXPECT_EQ(unbounded, 0) << "every ray stops at 0.7 of the way to its wall";
    EXPECT_EQ(short_, 0);
    EXPECT_EQ(fx->p1.GetActiveCount(), 84) << "core and ring whatever the walls";
  }
}

TEST_F(MissileEffectsTest, InfernoBeeFadesOnlyWhenHandedBackAtLifeZero) {
  ObjPool* pool = Pool(kBee, 43, 2);
  Drive(kBee);
  // Moves the bee 300 units a frame for five frames to lay a trail. The object is updated
  // directly, so the clock has to be advanced by hand before each update.
  auto flyBee = [&](PoolObject* bee) {
    auto* fx = EffectAs<cFXInfernoMissile>(bee, pool);
    fx->EnableFlare(true);
    for (int i = 0; i < 5; ++i) {
      g_World->Clock().Update(0.02f);
      bee->pos.z -= 300;
      bee->Update(0);
    }
    return fx;
  };
  PoolObject* bee = pool->NewObject();
  cFXInfernoMissile* fx = flyBee(bee);
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->trail.IsActive());
  // Life 0 followed by Activate hands the bee back for its fade. Recycle, used further down,
  // returns it at once.
  bee->life = 0;
  pool->Activate(bee);
  float fading = 0;
  // The limit of 2 s ends the loop if the trail never fades; the check after it then fails.
  while (ActiveCount(pool) > 0 && fading < 2) {
    Frame(0.02f);
    fading += 0.02f;
  }
  EXPECT_NEAR(fading, 0.75f + 0.05f, 0.06f) << "hidden, then its trail fades for 0.75 s";
  EXPECT_FALSE(fx->flare) << "a released bee forgets its flare";

  PoolObject* other = pool->NewObject();
  cFXInfernoMissile* second = flyBee(other);
  pool->Recycle(other);
  EXPECT_FALSE(second->trail.IsActive()) << "a bee returned at once skips the fade";
  EXPECT_EQ(ActiveCount(pool), 0);
}

TEST_F(MissileEffectsTest, BeeBlastsEmitTwoAndTwoPerPassIntoOneSharedHolder) {
  ObjPool* pool = Pool(kBeeBlast, 1);
  auto* holder = static_cast<cFXParticles*>(pool->FirstIdle()->effect);
  ASSERT_NE(holder, nullptr);
  int total = 0;
  // The count is 2 + 2 x passes, so 3 passes give 8. No frame runs between the calls, so no
  // particle ages and the totals add up in the shared holder to 28.
  for (const auto& [passes, emitted] : {std::pair{1, 4}, {2, 6}, {3, 8}, {4, 10}}) {
    StartSwarmBeeExplosion(Vector3{0, 0, 3000}, Vector3{0, 0, 0}, 0.25f, 0.7f, passes);
    total += emitted;
    EXPECT_EQ(holder->particles.GetActiveCount(), total) << passes << " passes";
  }
  EXPECT_EQ(ActiveCount(pool), 1) << "one object for all bees";
  EXPECT_FALSE(holder->follow);
  PoolObject* object = pool->FirstActive();
  // Twice the 0.7 passed to each call; the four calls do not add their lives together.
  EXPECT_FLOAT_EQ(object->life, 1.4f);
  // Out of sight: no holder's life changes.
  StartSwarmBeeExplosion(Vector3{0, 0, 900000}, Vector3{0, 0, 0}, 0.25f, 3.0f, 2);
  EXPECT_FLOAT_EQ(object->life, 1.4f);
  EXPECT_EQ(holder->particles.GetActiveCount(), total);
}

TEST_F(MissileEffectsTest, SwarmBlastThrowsChunksEvenWithoutADirectionAndRisesOffAFloor) {
  gvFXSmokeDebrisFile.value.Assign(kChunk);
  ObjPool* chunks = Pool(kChunk, 48, 4);
  ObjPool* blasts = Pool(kSwarmBlast, 1, 2);
  Pool(kBeeBlast, 1);
  // The last argument, the direction, is the zero vector, which has no length to normalise; the
  // chunks must fly all the same.
  StartSwarmExplosion(Vector3{0, 0, 3000}, Vector3{0, 0, 0}, 1, 1, Vector3{0, 0, 0});
  const int thrown = ActiveCount(chunks);
  EXPECT_GE(thrown, 2);
  EXPECT_LE(thrown, 4);
  auto* smoke = EffectAs<cFXSmokeDebris>(chunks->FirstActive(), chunks);
  ASSERT_NE(smoke, nullptr);
  EXPECT_FLOAT_EQ(smoke->step, 100);
  auto* holder = static_cast<cFXParticles*>(blasts->FirstActive()->effect);
  EXPECT_EQ(holder->particles.GetActiveCount(), 1 + 16 + 81);

  MapFloor floor({Reversed(Square(-20000, -20000, 20000, 20000, 0))}); // facing up
  StartSwarmExplosion(Vector3{0, 300, 3000}, Vector3{0, 0, 0}, 1, 1, Vector3{0, 0, -1});
  auto* second = static_cast<cFXParticles*>(blasts->FirstActive()->effect);
  // The blast started last comes first in the active list, so this has to be a different holder
  // from the one above.
  ASSERT_NE(second, holder);
  Vector3 flash;
  ASSERT_TRUE(second->particles.GetParticle(0, &flash, nullptr, nullptr, nullptr, nullptr));
  // Started at height 300 above the floor at 0, the flash ends at 300 + 500 = 800.
  EXPECT_NEAR(flash.y, 800, 1) << "pushed 500 units off the floor";
}

TEST_F(MissileEffectsTest, SonicBurstHasFortyNineJetsAndRingsOnlyWithDistortion) {
  ScopedGVar<GVarInt, int> distortion(gvR_SceneDuDvRTarget, 0);
  Pool(kXplde, 50);
  Drive(kXplde);
  auto* fx = StartPooled<cFXSonicXplde>(kXplde, 2.0f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->Start(0, 0, 3000);
  // 7 rings' worth and one more, then two particles for each of the 49 jets: 106 in all.
  EXPECT_EQ(fx->p1.GetActiveCount(), 7 + 1 + 2 * 49);
  Frame(0.05f);
  EXPECT_EQ(fx->p2.GetActiveCount(), 0);
  gvR_SceneDuDvRTarget = 1;
  // The setting was raised after the last frame, so the rings can first appear in this one.
  Frame(0.05f);
  Frame(0.05f);
  EXPECT_GE(fx->p2.GetActiveCount(), 7);
  EXPECT_LT(fx->rings[0].size, 0) << "ring 0 shrinks below no size";
}

TEST_F(MissileEffectsTest, CloudShellFillsTheTopSlotsAndPuffsStopBeforeTheEnd) {
  ObjPool* pool = Pool(kCloud, 42);
  Drive(kCloud);
  Missile* missile = MakeMissile("Cloud", 1.3f, 1250);
  g_World->Clock().Update(0.02f); // the frame the cloud starts in
  StartMissileFX(missile, "Cloud");
  auto* fx = EffectAs<cFXCloud>(pool->FirstActive(), pool);
  ASSERT_NE(fx, nullptr);
  const int n = fx->particles.GetNParticles();
  ASSERT_GT(n, 74);
  // The shell's 72 particles fill slots n - 72 to n - 1. Testing both ends of that range shows it
  // sits at the top, out of the way of the puffs.
  for (int slot : {n - 1, n - 72}) EXPECT_TRUE(fx->particles.GetParticle(slot, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(fx->particles.GetActiveCount(), 72 + 2) << "the shell and the first update's two puffs";
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 74) << "1.3 s left: no more puffs";
  // Raising the missile's remaining life brings the puffs back, so what stopped them was that life
  // and not the age of the effect.
  missile->SetLifeTime(5);
  for (int i = 0; i < 4; ++i) Frame(0.05f);
  EXPECT_GT(fx->particles.GetActiveCount(), 74);
  missile->Delete();
  // An update of no length lets the world carry out the deletion before the test ends.
  g_World->Update(0);
}

TEST_F(MissileEffectsTest, EMIStormPicksEachEntityOnceAndStopsNearItsEnd) {
  ObjPool* pool = Pool(kEMI, 35);
  Drive(kEMI);
  // Cells of 10000 over a span of 100000 on each axis, so the ship at 1000 and later at 20000 lies
  // within the grid.
  g_World->Grid().Init(Vector3{-50000, -50000, -50000}, Vector3{50000, 50000, 50000}, Vector3{10000, 10000, 10000});
  Missile* missile = MakeMissile("Storm", 5, 5000);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Victim", 0, 0, 1000, "Car"));
  ship->Sphere().SetRadius(300);
  ship->SetPos(Vector3{0, 0, 1000});
  ship->EMICounter = 3;
  StartMissileFX(missile, "EMI");
  auto* fx = EffectAs<cFXEMI>(pool->FirstActive(), pool);
  ASSERT_NE(fx, nullptr);
  auto liveBolts = [&] {
    int n = 0;
    for (const cFXEMI::Bolt& b : fx->bolts) n += b.timer > 0;
    return n;
  };
  // Counts the links that point to the ship; more than one would mean two bolts on it.
  auto linked = [&] {
    int n = 0;
    for (const EntityLink& l : fx->links) n += l.Get() == ship;
    return n;
  };
  for (int i = 0; i < 15; ++i) {
    Frame(0.05f);
    EXPECT_LE(linked(), 1) << "never two bolts on one entity";
  }
  EXPECT_GT(liveBolts(), 0);
  ship->SetPos(Vector3{0, 0, 20000});
  Frame(0.05f);
  EXPECT_EQ(linked(), 0) << "a bolt whose ship went beyond 10000 ends";
  // The ship loses its EMI time while out of reach, and ten frames let the running bolts end. When
  // it returns, a link could only come from a new choice.
  ship->EMICounter = 0;
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  ship->SetPos(Vector3{0, 0, 1000});
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  EXPECT_EQ(linked(), 0) << "no EMI time: not chosen";
  ship->EMICounter = 3;
  // Waits at most 40 frames, 2 s, since the frame in which a bolt picks the ship is not fixed.
  for (int i = 0; i < 40 && linked() == 0; ++i) Frame(0.05f);
  ASSERT_EQ(linked(), 1) << "under EMI again: a bolt holds it";
  ship->Delete();
  g_World->Update(0);
  int held = 0;
  for (const EntityLink& l : fx->links) held += l.Get() != nullptr;
  EXPECT_EQ(held, 0) << "a deleted ship empties its bolt's link";

  missile->SetLifeTime(0.7f);
  // Ends the running bolts by hand, so one alive after these frames must be new.
  for (cFXEMI::Bolt& b : fx->bolts) b.timer = -1;
  for (int i = 0; i < 4; ++i) Frame(0.05f);
  EXPECT_EQ(liveBolts(), 0) << "0.7 s left: no new bolt";
  missile->SetLifeTime(0.55f);
  // Empties the system for the same reason: whatever is counted afterwards was emitted with 0.55 s
  // left.
  fx->particles.KillAll();
  for (int i = 0; i < 4; ++i) Frame(0.05f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0) << "0.55 s left: nothing new";
  missile->Delete();
  g_World->Update(0);
  Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0) << "the storm ends with its missile";
}

TEST_F(MissileEffectsTest, HookCableFadesAfterItsTargetIsLostAndSparksOnlyOnPoints) {
  ObjPool* pool = Pool(kHook, 31);
  ObjPool* sparks = Pool(kHookSparks, 4);
  Drive(kHook);
  Drive(kHookSparks);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Hooker", 0, 0, 0, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->GetModel()->HasModel());
  const Vector3 wall{0, 0, -5000};
  ship->Weapons().SetTargetPoint(&wall);
  auto* fx = StartPooled<cFXHook>(kHook, 0, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  // Null as the second argument means the hook holds the target point and no entity, the case in
  // which it may throw sparks.
  fx->Plug(ship, nullptr, 0);
  Frame(0.05f);
  EXPECT_EQ(TrailPoints(fx->cable), 29);
  EXPECT_EQ(ActiveCount(sparks), 0) << "no camera follows the ship: no sparks";
  auto* camera = static_cast<FCam*>(g_World->CreateEntity("HookCam", 0, 0, 0, "FCam"));
  ship->followCam = camera;
  Frame(0.05f);
  EXPECT_EQ(ActiveCount(sparks), 1);
  ship->followCam = nullptr;
  {
    // However long the frame, the inner points go no further than the line.
    ScopedGVar<GVarFloat, float> tensor(gvFXHookTensor, 1000);
    // Throws an inner point 3000 units aside. A pull of 1000 over 0.1 s is 100 times the gap, so
    // without a limit of one whole gap the point would be flung far beyond the line.
    fx->control[1] = Vector3{3000, 0, -1000};
    Frame(0.1f);
    EXPECT_NEAR(fx->control[1].x, (fx->start.x + fx->control[3].x) / 2, 1) << "on the line, not thrown past it";
  }

  // Null takes the target point away, which starts the fade.
  ship->Weapons().SetTargetPoint(nullptr);
  float t = 0;
  while (ActiveCount(pool) > 0 && t < 1) {
    Frame(0.05f);
    t += 0.05f;
  }
  EXPECT_NEAR(t, 0.25f, 0.051f) << "transparent after 0.2 s, released the step after";

  // Despite its name this is the ship that throws the hook; other is the car being held.
  Car* target = ship;
  auto* held = StartPooled<cFXHook>(kHook, 0, [](PoolObject&) {});
  auto* other = static_cast<Car*>(g_World->CreateEntity("Hooked", 0, 0, -3000, "Car"));
  ship->Weapons().SetTargetEntity(other->GetName());
  ship->followCam = camera;
  held->Plug(target, other, 0);
  for (int i = 0; i < 3; ++i) Frame(0.05f);
  ship->followCam = nullptr;
  EXPECT_EQ(static_cast<cFXSparks*>(sparks->FirstActive()->effect)->ActiveCount(), 0)
      << "a hook holding an entity throws no sparks";
}

TEST_F(MissileEffectsTest, FiredHookLaysTwentyNinePointsAlongItsRange) {
  Pool(kHook, 31);
  Drive(kHook);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Thrower", 0, 0, 0, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  auto* fx = StartPooled<cFXHook>(kHook, 0, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->Fire(ship, 0);
  // One update of no time, made directly, lays the cable where the hook was fired.
  fx->Update(g_World->GetObjPool(kHook)->FirstActive(), 0);
  const CTrailSys& t = *fx->cable.trailsys;
  ASSERT_EQ(t.count, 29);
  const TrailPoint &a = t.PointBack(0), &b = t.PointBack(1);
  // The spacing is the range divided by the 29 points, not by the 28 gaps: a range of 2900 gives
  // steps of 100 and a cable 2800 long.
  EXPECT_NEAR((Vector3{a.x - b.x, a.y - b.y, a.z - b.z}).Length(), gvHookRange.value / 29, 1);
}

TEST_F(MissileEffectsTest, MissileSmokeLaysAMainPuffEachStepAndFourSmallOnesOnTheFirst) {
  ObjPool* pool = Pool(gvFXDumbMotorFile.Str(), 30);
  Drive(gvFXDumbMotorFile.Str());
  Missile* m = MakeMissile("Dumb", 5, 100);
  m->SetModel(kBee, 1, 1, 1, 1);
  m->SetFX("DumbMotor");
  ASSERT_NE(pool->FirstActive(), nullptr) << log.All();
  auto* fx = dynamic_cast<cFXFiredEntitySmoke*>(pool->FirstActive()->effect);
  ASSERT_NE(fx, nullptr);
  Frame(0.01f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0) << "the first update only marks the start";
  // Main puffs come at whole steps, so 2.5 steps give three of them, 1000 apart. The half step
  // left over lays nothing.
  m->SetPos(Vector3{0, 0, 2500}); // 2.5 steps of 1000
  Frame(0.01f);
  struct Puff {
    float size, z;
  };
  std::vector<Puff> puffs;
  for (int i = 0; i < fx->particles.GetNParticles(); ++i) {
    Vector3 at;
    float size = 0;
    if (fx->particles.GetParticle(i, &at, nullptr, nullptr, nullptr, &size)) puffs.push_back({size, at.z});
  }
  ASSERT_EQ(puffs.size(), 7u) << "three main puffs and four small ones";
  // By size, the four small puffs come first. Three times the largest small one, 3 x 200 = 600, is
  // still below the smallest main one at 700.
  std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.size < b.size; });
  // Small puffs start at 150 to 200 times g, main ones at 700 to 750 times g.
  EXPECT_LT(puffs[3].size * 3, puffs[4].size);
  std::vector<float> mains = {puffs[4].z, puffs[5].z, puffs[6].z};
  std::sort(mains.begin(), mains.end());
  EXPECT_NEAR(mains[1] - mains[0], 1000, 0.5f);
  EXPECT_NEAR(mains[2] - mains[1], 1000, 0.5f);
  Frame(0.01f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 7) << "standing within a step and 0.035 s: nothing new";
}

TEST_F(MissileEffectsTest, WeaponMessagesOfTheWrongShapeAreRefused) {
  Pool(kHook, 31);
  Pool(kXplde, 50);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Plugger", 0, 0, 0, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* callback;
    std::vector<const char*> names;
    std::vector<int> ints;
    std::vector<float> floats;
    const char* refusal;
  };
  // Each row breaks its callback's message in one way: too few or too many values, or a number
  // that is NaN or infinite. Two and four floats are both refused for SonicXplde, so three finite
  // ones are wanted.
  const Case cases[] = {
      {"!HookPlugFX", {"Plugger"}, {}, {}, "HookPlugFX: refused"},        // short
      {"!HookPlugFX", {"Plugger"}, {1, 1}, {}, "HookPlugFX: refused"},    // long
      {"!SonicXplde", {}, {}, {0, 0}, "SonicXplde: refused"},
      {"!SonicXplde", {}, {}, {0, nan, 0}, "SonicXplde: refused"},
      {"!SonicXplde", {}, {}, {0, 0, 0, 0}, "SonicXplde: refused"},
      {"!SwarmBeeDeathHandler", {"Swarm"}, {}, {0, 0}, "SwarmBeeDeathHandler: refused"},
      {"!SwarmBeeDeathHandler", {"Swarm"}, {}, {0, 0, INFINITY}, "SwarmBeeDeathHandler: refused"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, or the refusal logged by an earlier row would satisfy this one.
    LogCapture::Lines().clear();
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc(c.callback));
    for (const char* n : c.names) f.AddParamString(n);
    for (int i : c.ints) f.AddParamInt(i);
    for (float v : c.floats) f.AddParamFloat(v);
    f.Execute();
    EXPECT_TRUE(log.Contains(c.refusal)) << c.callback << " " << c.ints.size() << " ints, " << c.floats.size()
                                         << " floats";
  }
  // A refused message must also have no effect: no object was taken from either pool.
  EXPECT_EQ(ActiveCount(g_World->GetObjPool(kHook)), 0);
  EXPECT_EQ(ActiveCount(g_World->GetObjPool(kXplde)), 0);
}

} // namespace
