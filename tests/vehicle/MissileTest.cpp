/*
 * Flies missiles and their swarms of bees through steps, hits, script attributes, effects and
 * network records, and checks the state they end in. A test calls Step on a missile to run its own
 * logic alone, and updates the world where bees must move or a deleted entity must go. Hits and
 * bee deaths come back through recording callbacks into g_missileCalls, which Count() searches by
 * the start of the text, so the exact wording and spacing matter. In the network test one process
 * plays both sides by switching the role around a shared packet.
 */
#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "game/net/Net.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Weapons/EMIField.h"
#include "game/world/WorldGVars.h"
#include "support/NetPacket.h"
#include "support/NetRole.h"
#include "vehicle/MissileFixture.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// In seconds: a missile at 1000 units/s moves 50 units in one step.
constexpr float kMissileStep = 0.05f;
constexpr float kHalfTurn = 3.14159265f;

TEST_F(MissileTest, FactoryMakesMissilesThatFlyAlongTheirAngles) {
  Missile* m = MakeMissile("M");
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->GetType(), "Missile");
  EXPECT_TRUE(m->IsType("WithLife") && m->IsType("Obj") && m->IsType("Entity"));
  EXPECT_FALSE(m->IsType("missile")) << "exact case";
  EXPECT_EQ(m->GetCMask(), CMASK_LIFE | CMASK_WEAPON);
  m->SetSpeed(1000);
  m->Step(kMissileStep);
  Vector3 p;
  m->GetPos(p);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, -50, 1e-3) << "toward -z";
  // A velocity sets the angles of its direction and the speed.
  m->SetVel(Vector3{300, 0, 400});
  // 300 and 400 make a speed of 500. The vector is rebuilt from the angles, hence the wider
  // tolerance on its parts below.
  EXPECT_FLOAT_EQ(m->GetSpeed(), 500);
  const Vector3& v = m->GetVelocityVector();
  EXPECT_NEAR(v.x, 300, 0.05);
  EXPECT_NEAR(v.z, 400, 0.05);
}

TEST_F(MissileTest, HomingTurnsAtMostTheTurnSpeedAndStopsWhenTheTargetGoes) {
  Missile* m = MakeMissile("M");
  Entity* target = g_World->CreateEntity("T", 5000, 3000, 0, "Obj");
  m->SetSpeed(1000);
  m->SetTurnSpeed(kHalfTurn / 2);
  m->SetTarget("T");
  Vector3 before, after;
  m->GetAng(before);
  for (int i = 0; i < 10; ++i) {
    m->Step(kMissileStep);
    m->GetAng(after);
    // A quarter turn per second over 0.05 s is 0.0785399 radians. The difference is wrapped so
    // that crossing from +pi to -pi does not look like nearly a full turn.
    EXPECT_LE(std::fabs(WrapAngle(after.x - before.x)), 0.0785399f + 1e-5f);
    EXPECT_LE(std::fabs(WrapAngle(after.y - before.y)), 0.0785399f + 1e-5f);
    before = after;
  }
  EXPECT_GT(after.x, 0.5f) << "climbing towards the target";
  target->Delete();
  g_World->Update(0.01f);
  // The missile finds out that its target is gone during a step, so the angles for the straight
  // flight are compared only from the step after this one.
  m->Step(kMissileStep);
  EXPECT_STREQ(m->GetTarget(), "") << "a missing target is let go";
  m->GetAng(before);
  m->Step(kMissileStep);
  m->GetAng(after);
  EXPECT_FLOAT_EQ(after.x, before.x) << "straight on";
}

// At most one bee goes in a step, and only while bees times death time is above the life time. The
// third step still compares with 4, although three steps of 0.05 s have run by then.
TEST_F(MissileTest, BeesExpireWhileTheCountIsAheadOfTheLifeTime) {
  Missile* m = MakeSwarm("M", 10);
  m->SetSwarmDeathTime(0.5f);
  m->SetLifeTime(4.0f);
  m->Step(kMissileStep);
  EXPECT_EQ(m->GetSwarmNumber(), 9) << "10 x 0.5 > 4";
  m->Step(kMissileStep);
  EXPECT_EQ(m->GetSwarmNumber(), 8) << "9 x 0.5 > 4";
  m->Step(kMissileStep);
  EXPECT_EQ(m->GetSwarmNumber(), 8) << "8 x 0.5 is not above 4";
  EXPECT_EQ(Count("Bee M"), 2);
}

TEST_F(MissileTest, HitSpendsBeesAndShrinksTheTopRadius) {
  Missile* m = MakeSwarm("M", 5);
  m->SetSwarmTopRadius(1000);
  EXPECT_FALSE(m->Hit(3, kMissileStep));
  EXPECT_EQ(m->GetSwarmNumber(), 2);
  EXPECT_EQ(CountBees(m), 2);
  // A lost bee scales the radius by n / (n + 1), where n is the count before the loss. The three
  // factors multiply to one half.
  EXPECT_NEAR(m->GetSwarmTopRadius(), 500, 1e-2) << "1000 x 5/6 x 4/5 x 3/4";
  EXPECT_EQ(Count("Bee M"), 3);
  EXPECT_TRUE(m->IsActive());
  // With the main model hidden the last bee cannot go: the hit ends it.
  m->SetHideMain(true);
  m->SetTarget("Nobody");
  // Hit returns true when it ends the missile, and false while the missile flies on.
  EXPECT_TRUE(m->Hit(2, kMissileStep));
  EXPECT_FALSE(m->IsActive());
  EXPECT_EQ(m->GetSwarmNumber(), 0);
  EXPECT_EQ(m->FirstBee(), nullptr);
  // The two spaces are right: the parent was never set, so its text is empty.
  EXPECT_EQ(Count("Hit M  Nobody"), 1) << "a Hit missile reports its end";
}

TEST_F(MissileTest, SwarmCountsStopAtZeroAndHandBeesBackWithoutCallbacks) {
  Missile* m = MakeSwarm("M", 4);
  ObjPool* pool = g_World->FindObjPool(kBeeModel);
  ASSERT_NE(pool, nullptr);
  // The pool may hold idle bees already, so the test compares with this number and not with zero.
  const int idle = pool->IdleCount();
  m->SetSwarmCount(0);
  EXPECT_EQ(pool->IdleCount(), idle + 4);
  EXPECT_EQ(Count("Bee"), 0);
  struct Case {
    const char* attr;
    int value, bees;
  } cases[] = {{"nSwarm", 3, 3}, {"nSwarm", -5, 0}, {"AddToSwarm", 2, 2}, {"AddToSwarm", -7, 0}};
  // The rows build on each other. nSwarm sets the count and AddToSwarm changes it, so the last row
  // starts from 2, and 2 - 7 stops at 0.
  for (const Case& c : cases) {
    int v = c.value;
    EXPECT_TRUE(m->GetSetInt(c.attr, &v, true)) << c.attr;
    EXPECT_EQ(m->GetSwarmNumber(), c.bees) << c.attr << " " << c.value;
    EXPECT_EQ(CountBees(m), c.bees) << c.attr << " " << c.value;
  }
  EXPECT_EQ(Count("Bee"), 0);
  // A hidden swarm is a count; it cannot be hidden once bees exist.
  m->AddBees(1);
  m->SetHiddenSwarm(true);
  EXPECT_FALSE(m->IsSwarmHidden());
  EXPECT_TRUE(log.Contains("WARNING: <M>.HiddenSwarm can't be modified!\n"));
}

TEST_F(MissileTest, AttributesByName) {
  Missile* m = MakeMissile("M");
  // Scripts see the turn speed in degrees while the missile keeps radians, so pi reads as 180 and
  // writing 90 stores pi / 2.
  m->SetTurnSpeed(kHalfTurn);
  double v = 0;
  EXPECT_TRUE(m->GetSetFloat("TurnSpeed", &v, false));
  EXPECT_NEAR(v, 180, 1e-3);
  v = 90;
  EXPECT_TRUE(m->GetSetFloat("TurnSpeed", &v, true));
  EXPECT_NEAR(m->GetTurnSpeed(), kHalfTurn / 2, 1e-6);
  struct Case {
    const char* attr;
    const char* value;
    bool handled;
    const char* reads;
  } cases[] = {
      {"HitType", "inout", true, "InOut"}, {"HitType", "Inside", true, "Inside"}, {"HitType", "Sideways", false, "Inside"},
      {"Type", "CLOUD", true, "Cloud"},    {"Type", "Spiral", false, "Cloud"},    {"Parent", "Ship", true, "Ship"},
  };
  // Names match without regard to case and read back in their standard spelling. A refused value
  // leaves the one from the row before, which is why "Sideways" still reads "Inside".
  for (const Case& c : cases) {
    const char* text = c.value;
    EXPECT_EQ(m->GetSetString(c.attr, &text, true), c.handled) << c.attr << "=" << c.value;
    const char* now = nullptr;
    ASSERT_TRUE(m->GetSetString(c.attr, &now, false));
    EXPECT_STREQ(now, c.reads) << c.attr << "=" << c.value;
  }
  int flag = 0;
  EXPECT_FALSE(m->GetSetInt("AddToSwarm", &flag, false)) << "write only";
  EXPECT_FALSE(m->GetSetInt("NetnSwarm", &flag, true)) << "read only";
}

TEST_F(MissileTest, NumbersThatAreNoNumbersAreRefused) {
  Missile* m = MakeMissile("M", Vector3{10, 20, 30});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  m->SetSpeed(500);
  m->SetSpeed(nan);
  m->SetAng(Vector3{nan, 0, 0});
  m->SetVel(Vector3{0, nan, 0});
  m->SetPos(Vector3{nan, 0, 0});
  double d = nan;
  // The call returns true because the attribute is known; the value itself is refused, and the
  // life time stays at 1.
  EXPECT_TRUE(m->GetSetFloat("LifeTime", &d, true));
  EXPECT_FLOAT_EQ(m->GetSpeed(), 500);
  EXPECT_FLOAT_EQ(m->GetLifeTime(), 1.0f);
  Vector3 p, a;
  m->GetPos(p);
  m->GetAng(a);
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(a.x, 0);
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(MissileTest, ClimbingOutOfTheAtmosphereMakesItFall) {
  Missile* m = MakeMissile("M", Vector3{0, gvAtmosphereLimit.value + 10, 0});
  m->SetFallOutAtmosphere(true);
  m->SetNoWorldHit(true);
  m->Step(kMissileStep);
  EXPECT_EQ(m->GetMoveType(), Missile::Fall);
  // It starts at 1 so that a read which writes nothing fails the check. The missile clears the
  // flag itself once it begins to fall.
  int flag = 1;
  ASSERT_TRUE(m->GetSetInt("FallOutAtmosphere", &flag, false));
  EXPECT_EQ(flag, 0);
  Vector3 a;
  m->GetAng(a);
  EXPECT_NEAR(a.x, -kMissileStep, 1e-6) << "nose down at 1 radian per second";
}

TEST_F(MissileTest, InOutReportsEnteringAndLeaving) {
  Missile* m = MakeMissile("M");
  m->OnHitCallback().SetFunc("!TestMissileHit");
  m->SetParent("Shooter");
  m->SetHitType(Missile::HitInOut);
  m->SetSwarmRadius(100);
  // Without growth the radius stays 100, so with the body's 50 the spheres meet at a distance of
  // 150. Four steps bring the missile to the body at z = -200, and six more take it to -500, which
  // is 300 away.
  m->SetSwarmRadiusGrow(0);
  m->SetNoWorldHit(true);
  Entity* e = g_World->CreateEntity("Body", 0, 0, -200, "WithLife");
  auto* body = static_cast<WithLife*>(e);
  body->Sphere().SetRadius(50);
  g_World->Grid().Insert(body);
  m->SetSpeed(1000);
  for (int i = 0; i < 4; ++i) m->Step(kMissileStep);
  ASSERT_EQ(g_missileCalls.size(), 1u);
  EXPECT_EQ(g_missileCalls[0], "Hit M Shooter Body 1");
  for (int i = 0; i < 6; ++i) m->Step(kMissileStep);
  ASSERT_EQ(g_missileCalls.size(), 2u) << "one report each way";
  EXPECT_EQ(g_missileCalls[1], "Hit M Shooter Body 0");
}

TEST_F(MissileTest, OutsideBeesReturnToTheSphereAndAZeroSphereKeepsThemAtTheCentre) {
  Missile* m = MakeSwarm("M", 3);
  m->SetSwarmRadius(100);
  m->SetSwarmRadiusGrow(0);
  // The bees start at ten times the radius, and a single update must bring them back to the
  // sphere's surface.
  for (PoolObject* b : m->Bees()) b->pos.Set(0, 0, 1000);
  g_World->Update(0.05f);
  for (PoolObject* b : m->Bees()) EXPECT_NEAR(b->pos.Length(), 100, 1);
  m->SetSwarmRadius(0);
  g_World->Update(0.05f);
  for (PoolObject* b : m->Bees()) {
    // With a radius of zero there is no direction to scale, so this watches for a division that
    // would leave NaN or infinity behind.
    EXPECT_TRUE(std::isfinite(b->pos.x) && std::isfinite(b->vel.x));
    EXPECT_NEAR(b->pos.Length(), 0, 1e-3);
  }
}

// A frame shows each bee where its spin takes it, wraps its pitch and yaw
// (not its roll) and, unless the missile is a cloud, spins it the short way
// to the missile's angles; its life is left alone. Each case puts another
// part out of range.
TEST_F(MissileTest, BeesAreShownWhereTheFrameTurnsThemAndTurnTheShortWayToTheMissile) {
  struct Case {
    Vector3 missile, ang, angVel;
    bool cloud;
  } cases[] = {
      {{0.5f, -0.5f, 0}, {0.1f, 0.2f, 0.3f}, {1, 1, 1}, false},
      {{0, 0, 0}, {3.1f, 0, 0}, {2, 0, 0}, false},           // pitch past a half turn
      {{0, 0, 0}, {0, -3.1f, 0}, {0, -2, 0}, false},         // yaw below it
      {{0, 0, 0}, {0, 0, 3.1f}, {0, 0, 2}, false},           // roll kept, its turn wrapped
      {{3.0f, 0, 0}, {-3.0f, 0, 0}, {0, 0, 0}, false},       // the short way round
      {{3.0f, 0, 0}, {-3.0f, 0, 0.5f}, {4, 0, 9}, true},     // a cloud keeps its spin
  };
  for (const Case& c : cases) {
    // The row number goes into the name because the missiles of earlier rows stay in the world.
    Missile* m = MakeSwarm(("M" + std::to_string(&c - cases)).c_str(), 1);
    if (c.cloud) m->SetMoveType(Missile::Cloud);
    m->SetAng(c.missile);
    PoolObject* bee = m->FirstBee();
    ASSERT_NE(bee, nullptr);
    ASSERT_TRUE(bee->model.HasModel());
    bee->ang = c.ang;
    bee->angVel = c.angVel;
    // An arbitrary mark: if the frame aged the bee, it would not read 7 afterwards.
    bee->life = 7;
    // These are copied before the update, because the frame moves the bee and the expected place
    // is worked out from where it started.
    const Vector3 pos = bee->pos, vel = bee->vel;
    g_World->Update(kMissileStep);
    Vector3 centreAng, shownPos, shownAng;
    m->GetCenterAng(centreAng);
    bee->model.GetPos(shownPos);
    bee->model.GetAngles(shownAng);
    // In the second row the pitch becomes 3.1 + 2 * 0.05 = 3.2. The model is shown at 3.2, while
    // the bee stores 3.2 - 2 pi, about -3.083.
    const Vector3 turned{c.ang.x + c.angVel.x * kMissileStep, c.ang.y + c.angVel.y * kMissileStep,
                         c.ang.z + c.angVel.z * kMissileStep};
    const Vector3 wrapped{WrapAngle(turned.x), WrapAngle(turned.y), turned.z};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", part " << i);
      EXPECT_FLOAT_EQ((&shownPos.x)[i], (&pos.x)[i] + (&vel.x)[i] * kMissileStep);
      EXPECT_FLOAT_EQ((&shownAng.x)[i], (&turned.x)[i]);
      EXPECT_FLOAT_EQ((&bee->ang.x)[i], (&wrapped.x)[i]);
      // The spin would close the whole gap in one step. From -3.0 to a centre at 3.0 the gap of 6
      // wraps to about -0.283, and times 20 that is about -5.66 radians per second instead of 120.
      const float spin = c.cloud ? (&c.angVel.x)[i]
                                 : WrapAngle((&centreAng.x)[i] - (&wrapped.x)[i]) * (1 / kMissileStep);
      EXPECT_NEAR((&bee->angVel.x)[i], spin, 1e-3f);
    }
    EXPECT_EQ(bee->life, 7);
  }
}

TEST_F(MissileTest, LifeTimeEndsTheMissileAndTeardownRunsNoScripts) {
  Missile* m = MakeSwarm("M", 2);
  m->SetPersistent(false);
  m->SetLifeTime(0.1f);
  // Four updates cover 0.2 s, twice the life time, which leaves room both for the end and for the
  // removal after it.
  for (int i = 0; i < 4; ++i) g_World->Update(0.05f);
  EXPECT_EQ(g_World->FindEntity("M"), nullptr) << "deleted when its time ran out";
  EXPECT_EQ(Count("Hit M"), 1);
  g_missileCalls.clear();
  MakeSwarm("Kept", 3);
  g_World->Clear();
  EXPECT_TRUE(g_missileCalls.empty()) << "no script runs while the world is taken apart";
}

TEST_F(MissileTest, ScriptDeletionOfAFlyingSwarmEndsItAsAHitDoes) {
  Missile* m = MakeSwarm("M", 2);
  EXPECT_TRUE(m->Delete());
  g_World->Update(0.05f);
  EXPECT_EQ(g_World->FindEntity("M"), nullptr);
  EXPECT_EQ(Count("Hit M"), 1) << "its OnHit ran before it went";
  g_missileCalls.clear();
  // One that has ended already goes without another hit.
  Missile* spent = MakeSwarm("Spent", 2);
  // The main model is visible here, so a hit of 3 is needed against two bees: one more than the
  // bees ends the missile.
  spent->Hit(3, 0);
  ASSERT_EQ(Count("Hit Spent"), 1);
  spent->Delete();
  g_World->Update(0.05f);
  EXPECT_EQ(Count("Hit Spent"), 1);
}

TEST_F(MissileTest, ANewModelTakesNewBeesAndTheOldGoBackToTheirOwnPool) {
  constexpr const char* kOtherModel = "Models/Weapons/Cloud/Cloud.M3D";
  Missile* m = MakeSwarm("M", 3);
  ObjPool* first = g_World->FindObjPool(kBeeModel);
  ASSERT_NE(first, nullptr);
  const int idle = first->IdleCount();
  // Changing the model swaps the bees but keeps their number. The idle counts of both pools are
  // checked so that a bee handed back to the wrong one would show.
  m->SetModel(kOtherModel, 1, 1, 1, 0);
  EXPECT_EQ(first->IdleCount(), idle + 3);
  EXPECT_EQ(CountBees(m), 3);
  m->SetSwarmCount(0);
  ObjPool* second = g_World->FindObjPool(kOtherModel);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->IdleCount(), 3) << "the new bees went back to the new model's pool";
  EXPECT_EQ(first->IdleCount(), idle + 3);
}

// An effect that counts the frames it shows its object.
class CountingFX : public FXController {
public:
  // Static, because the count must cover the effects of different bees together.
  static inline int updates = 0;
  void Update(PoolObject* object, float t) override {
    ++updates;
    // An object with an effect is shown by the effect's Update, so the move has to be made here.
    object->Move(t);
  }
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject*) override {}
  void Release(PoolObject*) override {}
};
constexpr unsigned kCountingId = 9;
// Registration happens when the program starts, before a test can ask a pool for this id.
EffectRegistration g_counting(kCountingId, MakeEffect<CountingFX>);

TEST_F(MissileTest, BeesWithAnEffectAreShownByItEveryFrameAfterAChangeOfModelToo) {
  constexpr const char* kOtherModel = "Models/Weapons/Cloud/Cloud.M3D";
  // Zero objects are made now; the call is needed to give the pool its effect id before the first
  // bee is taken from it.
  g_World->GetObjPool(kOtherModel)->Preallocate(0, kCountingId);
  Missile* m = MakeSwarm("M", 3);
  // The effects' updates in a frame of the world.
  const auto frame = [] {
    CountingFX::updates = 0;
    g_World->Update(0.05f);
    return CountingFX::updates;
  };
  EXPECT_EQ(frame(), 0) << "bees without effect";
  m->SetModel(kOtherModel, 1, 1, 1, 0);
  EXPECT_EQ(frame(), 3) << "the new model's bees carry the effect";
  m->SetSwarmCount(1);
  m->AddBees(1);
  // One bee was kept and one added, so the added bee must carry the effect as well.
  EXPECT_EQ(frame(), 2);
}

TEST_F(MissileTest, SwarmCountsFromScriptsAndPeersAreBounded) {
  Missile* m = MakeMissile("M");
  // A hidden swarm is only a number, so the limit of 1024 can be tested without taking bees from a
  // pool.
  m->SetHiddenSwarm(true);
  int huge = 2147483647;
  EXPECT_TRUE(m->GetSetInt("nSwarm", &huge, true));
  EXPECT_EQ(m->GetSwarmNumber(), Missile::kMaxBees);
  EXPECT_TRUE(log.Contains("a swarm holds at most 1024"));
  // One more than the largest swarm, which must leave zero and not a negative count.
  m->Hit(Missile::kMaxBees + 1, 0);
  EXPECT_EQ(m->GetSwarmNumber(), 0);
}

TEST_F(MissileTest, NetworkNamesCountFrom513AndSkipNamesInUse) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"net513", 513}, {"net7", 7}, {"net", -1}, {"Net5", -1}, {"", -1}};
  // Only lower-case "net" followed by a number gives an id; the other names in the table give -1.
  for (const Case& c : cases) EXPECT_EQ(NetIdFromName(c.name), c.id) << c.name;
  char name[32];
  NewNetEntityName(name, sizeof name);
  // Names made earlier in the same process move the counter, so the test starts from whatever
  // number comes first.
  const int first = NetIdFromName(name);
  ASSERT_GE(first, 513);
  ASSERT_LE(first, 32000);
  // The next number is taken: it is skipped.
  char taken[32];
  std::snprintf(taken, sizeof taken, "net%d", first == 32000 ? 513 : first + 1);
  MakeMissile(taken);
  NewNetEntityName(name, sizeof name);
  EXPECT_STRNE(name, taken);
  // After 32000 the count starts again at 513.
  for (int i = 0; i < 32000 && NetIdFromName(name) != 32000; ++i) NewNetEntityName(name, sizeof name);
  NewNetEntityName(name, sizeof name);
  EXPECT_STREQ(name, "net513");
}

TEST_F(MissileTest, NamedEffectsFollowTheMissile) {
  g_World->CreateEntity("View", 0, 0, 0, "Cam");
  g_World->SetCam(0, "View");
  ObjPool* pool = g_World->GetObjPool(gvEMIFile.Str());
  // The effect is chosen by the id 35; the cast below checks that it is the expected class.
  pool->Preallocate(1, 35);
  Missile* m = MakeMissile("M", Vector3{100, 0, 0});
  m->SetLifeTime(2);
  m->SetFX("EMI");
  m->SetFX("Sparkles");
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->next, nullptr) << "an unknown name starts nothing";
  // The effect takes its life from the missile's life time, so that has to be set before SetFX.
  EXPECT_FLOAT_EQ(o->life, 2);
  auto* fx = dynamic_cast<cFXEMI*>(o->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->started);
  m->SetPos(Vector3{100, 0, -700});
  // Only the pool is updated here, so the new position must have come from the effect reading the
  // missile.
  pool->Update(0.01f);
  EXPECT_FLOAT_EQ(o->pos.z, -700);
  m->Delete();
  g_World->Update(0);
  pool->Update(0.01f);
  EXPECT_FLOAT_EQ(o->pos.z, -700) << "a deleted missile is let go";
}

} // namespace

namespace {

// A server's swarm seen by a client: the client's copy takes the parent,
// variant and bee count of each record, refuses a cut one, and learns the
// end and the entity hit from the last.
TEST_F(MissileTest, AClientCopyFollowsTheServersSwarmAndItsEnd) {
  // Each missile is made under its own side's role, and the role is switched again before a record
  // is written or read. Leaving out a switch would run one side's code on the other side's
  // missile.
  ScopedNetRole role(kNetServer);
  Missile* sent = MakeSwarm("M", 5);
  ASSERT_NE(sent->GetReplicationState(), nullptr);
  sent->SetParent("net600");
  sent->SetVariant(2);
  sent->SetPos(Vector3{0, 0, -1000});
  sent->SetSpeed(1000);
  NetPacket packet;
  sent->WriteNetData(1e8f, packet.Rewrite(), 1);

  role.Set(kNetClient);
  Missile* copy = MakeSwarm("net700", 5);
  ASSERT_NE(copy->GetReplicationState(), nullptr);
  copy->ReadNetData(packet.Read(), 1);
  EXPECT_EQ(copy->GetSwarmCount(), 5);
  EXPECT_STREQ(copy->GetParent(), "net600");
  EXPECT_EQ(copy->GetVariant(), 2);
  copy->ReadNetData(packet.Read(3), 0);
  EXPECT_EQ(copy->NetnSwarm, 5) << "a cut record changes nothing";

  // The first step after a packet takes the received flight.
  copy->SetAng(Vector3{0.3f, 0.3f, 0});
  copy->Step(kMissileStep);
  Vector3 p, a;
  copy->GetPos(p);
  copy->GetAng(a);
  EXPECT_NEAR(a.y, 0, 1e-3) << "the received angles";
  EXPECT_NEAR(copy->GetSpeed(), 1000, 1);
  // The record's -1000 plus one step of 50 units.
  EXPECT_NEAR(p.z, -1050, 0.5);
  EXPECT_EQ(CountBees(copy), 5) << "as many bees as the server's";

  // The server spends two bees and moves on; the copy, 100 units behind,
  // spends them where the server's are and closes the gap in half a second.
  role.Set(kNetServer);
  sent->Hit(2, kMissileStep);
  sent->SetPos(Vector3{0, 0, -1150});
  sent->WriteNetData(1e8f, packet.Rewrite(), 1);
  role.Set(kNetClient);
  copy->ReadNetData(packet.Read(), 0);
  g_missileCalls.clear();
  copy->Step(kMissileStep);
  copy->GetPos(p);
  EXPECT_NEAR(p.z, -1150, 0.5);
  EXPECT_EQ(CountBees(copy), 3);
  EXPECT_EQ(Count("Bee net700"), 2);
  // The copy was at -1050 and the server reports -1150. Closing 100 units in 0.5 s adds 200
  // units/s to the server's 1000.
  EXPECT_NEAR(copy->GetVelocityVector().z, -1000 + 2 * -100, 1);

  // Without news the copy flies on for half a second, then stops.
  copy->Step(kMissileStep);
  copy->GetPos(p);
  // One step at 1200 units/s is 60 units beyond -1150.
  EXPECT_NEAR(p.z, -1210, 0.5);
  // Ten more steps are another 0.5 s, which takes the copy past its limit. It stands still but
  // stays active, because silence is not the end of the missile.
  for (int i = 0; i < 10; ++i) copy->Step(kMissileStep);
  EXPECT_EQ(copy->GetSpeed(), 0);
  EXPECT_EQ(copy->GetVelocityVector().LengthSq(), 0);
  EXPECT_TRUE(copy->IsActive());

  // The server's missile ends: so does the copy, with its bees.
  role.Set(kNetServer);
  // The target is set before the missile is made inactive, so that the closing record names the
  // entity that was hit.
  sent->SetTarget("net9");
  sent->SetActive(false);
  sent->WriteNetData(1e8f, packet.Rewrite(), 1);
  role.Set(kNetClient);
  copy->ReadNetData(packet.Read(), 0);
  // A count of -1 marks the end and differs from 0, which would be a missile without bees. Reading
  // only stores it; the copy ends in its next step.
  EXPECT_EQ(copy->NetnSwarm, -1);
  EXPECT_STREQ(copy->GetTarget(), "net9");
  g_missileCalls.clear();
  copy->Step(kMissileStep);
  EXPECT_FALSE(copy->IsActive());
  EXPECT_EQ(CountBees(copy), 0);
  // The copy reports its own name with the parent and the target it received.
  EXPECT_EQ(Count("Hit net700 net600 net9"), 1);
}

} // namespace
