// The ship-state effects (damage, fire, EMI, sputnik, spawn), the missile
// smoke trail, the explosion's chunks and blast and the left-behind motor
// trails, on the sample's ship and effect models.
#include "effects/EffectFixture.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Generic/FadeTrail.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/ShipExplosion.h"
#include "game/world/FX/Ships/VehicleAccelerator.h"
#include "game/world/FX/Ships/VehicleDamage.h"
#include "game/world/FX/Ships/VehicleEMI.h"
#include "game/world/FX/Ships/VehicleFire.h"
#include "game/world/FX/Ships/VehicleSputnik.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kSpawnPool = "models/gfx/test/SpawnRays.m3d";

// Builds ships in a driven world for the effects under test. Tests create a pool, start an effect
// through the ship or straight from the pool, then either run frames or call the effect's own
// methods with chosen values to read its counters.
class ShipEffectsFX : public EffectTest {
protected:
  void SetUp() override {
    EffectTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the next line could use a world that was not made.
    if (HasFatalFailure()) return;
    g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                         Vector3{20000, 20000, 20000});
  }
  // The sample ship a little ahead of the player's eye; with an engine pair.
  Car* Ship(const char* name = "Ship", bool engines = false) {
    // The cast is unchecked, so the type name passed here must stay one that makes a Car.
    auto* ship = static_cast<Car*>(g_World->CreateEntity(name, 0, 0, -2000, "Car"));
    ship->SetModel("S", 1, 1, 1, 1);
    EXPECT_TRUE(ship->GetModel()->HasModel()) << log.All();
    if (engines) {
      // One call sets up both engines of the pair; the damage test relies on this when it expects
      // motors.count to be 2.
      EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
    }
    return ship;
  }
  // A player's follow camera on the ship: it becomes a viewed ship.
  void View(Car* ship) {
    auto* cam = static_cast<FCam*>(g_World->CreateEntity("ViewCam", 0, 0, 0, "FCam"));
    cam->SetTarget(ship);
  }
  // Looks at the first active object alone, so tests with several ships walk the pool's list
  // instead. Gives null when nothing is active or the effect is of another class. The pool itself
  // must exist, as its pointer is used unchecked.
  template <class T>
  T* Effect(const char* pool) {
    PoolObject* o = g_World->GetObjPool(pool)->FirstActive();
    return o ? dynamic_cast<T*>(o->effect) : nullptr;
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Every pooled model counts as seen.
  ScopedGVar<GVarInt, int> seen_{gvR_SplitScreen, 1};
};

// The sizes of the particles alive in a system.
std::vector<float> LiveSizes(CEngParticles& p) {
  // Goes through all the slots and keeps those for which GetParticle returns true; the result is
  // therefore packed and its indices are not slot numbers.
  std::vector<float> sizes;
  for (int i = 0; i < p.GetNParticles(); ++i) {
    float size = 0;
    if (p.GetParticle(i, nullptr, nullptr, nullptr, nullptr, &size)) sizes.push_back(size);
  }
  return sizes;
}

// Pins the steps from both sides: no smoke at 0.99, 4 puffs from 0.98, 8 from 0.64, and fire puffs
// joining between 0.45 and 0.449. A lower level means more damage.
TEST_F(ShipEffectsFX, DamagePuffsAndFireFollowTheDamageLevel) {
  Pool(gvFXVehicleDamageFile.Str(), 38);
  Car* ship = Ship("Ship", true);
  ship->Effects().StartEffect("VehicleDamage");
  auto* fx = Effect<cFXVehicleDamage>(gvFXVehicleDamageFile.Str());
  ASSERT_NE(fx, nullptr) << log.All();
  ASSERT_EQ(fx->motors.count, 2);
  struct Case {
    float level;
    int puffs, firePuffs;
  } cases[] = {
      {1.0f, 0, 0}, {0.99f, 0, 0}, {0.98f, 4, 0}, {0.65f, 4, 0}, {0.64f, 8, 0}, {0.45f, 8, 0}, {0.449f, 8, 7},
  };
  for (const Case& c : cases) {
    // The level is written by hand and EmitHull called directly, with no frame in between, so the
    // value emitted for is exactly the one in the table.
    fx->damageLevel = c.level;
    fx->EmitHull(ship, 1.5f);
    EXPECT_EQ(fx->lastPuffs, c.puffs) << c.level;
    EXPECT_EQ(fx->lastFirePuffs, c.firePuffs) << c.level;
  }
  // At level 0, 18 fire puffs when the motor's points were sampled, else 12.
  fx->damageLevel = 0;
  // The starting values lie on the wrong side of the expected counts, so the first call replaces
  // both. The two checks pass only if 18 and 12 each come up within the 16 calls and nothing falls
  // outside them.
  int most = 0, least = 100;
  for (int i = 0; i < 16; ++i) {
    fx->EmitHull(ship, 1.5f);
    most = std::max(most, fx->lastFirePuffs);
    least = std::min(least, fx->lastFirePuffs);
  }
  EXPECT_EQ(most, 18);
  EXPECT_EQ(least, 12);
}

// Trail and hull puffs exclude each other: a ship under a player's camera gets puffs on its hull,
// another one the trail behind it. Both ships have the same damage, so the camera is the one
// difference.
TEST_F(ShipEffectsFX, OnlyShipsNobodyViewsLayASmokeTrail) {
  Pool(gvFXVehicleDamageFile.Str(), 38, 2);
  Drive(gvFXVehicleDamageFile.Str());
  Car* viewed = Ship("Viewed");
  View(viewed);
  Car* other = Ship("Other");
  for (Car* ship : {viewed, other}) {
    ship->MaxLife = 100;
    ship->Life = 10;
    ship->Effects().StartEffect("VehicleDamage");
  }
  std::vector<cFXVehicleDamage*> effects;
  // The order of the active list is not relied on; each effect is matched to its ship later
  // through fx->ship.
  for (PoolObject* o = g_World->GetObjPool(gvFXVehicleDamageFile.Str())->FirstActive(); o; o = o->next)
    effects.push_back(dynamic_cast<cFXVehicleDamage*>(o->effect));
  ASSERT_EQ(effects.size(), 2u);
  Frames(10, 0.05f);
  for (cFXVehicleDamage* fx : effects) {
    const bool isViewed = fx->ship.Get() == viewed;
    EXPECT_EQ(fx->trail.GetActiveCount() > 0, !isViewed) << (isViewed ? "viewed" : "other");
    EXPECT_EQ(fx->puffs.GetActiveCount() > 0, isViewed) << "hull puffs only close up";
  }
}

// The step is the distance between puffs. At 0 no amount of puffs would use up the distance flown,
// so the effect must replace it before dividing the way into steps; that the frames return at all
// is part of the test.
TEST_F(ShipEffectsFX, ASmokeStepOfZeroFallsBackToItsDefault) {
  ScopedGVar<GVarFloat, float> step{gvFXVehicleDamageSmokeStep, 0.0f};
  Pool(gvFXVehicleDamageFile.Str(), 38);
  Drive(gvFXVehicleDamageFile.Str());
  Car* ship = Ship();
  ship->MaxLife = 100;
  ship->Life = 10;
  ship->Effects().StartEffect("VehicleDamage");
  auto* fx = Effect<cFXVehicleDamage>(gvFXVehicleDamageFile.Str());
  ASSERT_NE(fx, nullptr);
  Frames(3, 0.05f); // would lay puffs without end
  EXPECT_GT(fx->trail.GetActiveCount(), 0);
  // The message must carry the setting's name, the refused value and the one used in its place.
  EXPECT_TRUE(log.Contains("FXVehicleDamageSmokeStep 0 is not above 0; 350 is used"));
}

TEST_F(ShipEffectsFX, TheSmokeTrailLaysOneMainPuffAStepBackToTheLastPoint) {
  ObjPool* pool = Pool(gvFXVehicleDamageFile.Str(), 38);
  auto* fx = StartPooled<cFXVehicleDamage>(pool->GetName(), 1.5f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  struct Case {
    float travelled; // in steps
    float clock;
    int puffs;
  } cases[] = {
      {3.5f, 0, 4},     // 0, 1, 2 and 3 steps back
      {0.5f, 0, 0},     // under a step, within the row time
      {0, 0.04f, 1},    // standing still: a timed row
      {2.0f, 0, 2},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so neither distance nor clock carries over from the one before.
    SmokeTrailState state;
    state.last.Set(350 * c.travelled, 0, 0);
    state.clock = c.clock;
    // The leading 350 is the step and must equal the 350 that state.last is scaled by, or the
    // table's distances would no longer be in steps.
    const SmokeTrailSpec spec{350, 150, 1, true, 250, 300, 0.3f, 0.4f, 1};
    EXPECT_EQ(LaySmokeTrail(fx->trail, state, spec, Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0), c.puffs) << c.travelled;
  }
}

// The factor stays 1 up to a radius of 350 and then fits 1 + (radius - 350) / 900: 800 gives 1 +
// 450 / 900 = 1.5 and 1250 gives 2.
TEST_F(ShipEffectsFX, TheSmallTrailPuffsGrowWithTheShipsRadius) {
  struct Case {
    float radius, factor;
  } cases[] = {{200, 1}, {350, 1}, {800, 1.5f}, {1250, 2}};
  Pool(gvFXVehicleDamageFile.Str(), 38, 4);
  Drive(gvFXVehicleDamageFile.Str());
  for (const Case& c : cases) {
    // The radius goes into the name so that the four ships, alive together, have different names.
    Car* ship = Ship(("Ship" + std::to_string(int(c.radius))).c_str());
    ship->WRadius = c.radius;
    ship->MaxLife = 100;
    ship->Life = 10;
    ship->Effects().StartEffect("VehicleDamage");
  }
  Frames(3, 0.05f);
  int checked = 0;
  for (PoolObject* o = g_World->GetObjPool(gvFXVehicleDamageFile.Str())->FirstActive(); o; o = o->next) {
    auto* fx = dynamic_cast<cFXVehicleDamage*>(o->effect);
    ASSERT_NE(fx, nullptr);
    const float radius = static_cast<Car*>(fx->ship.Get())->WRadius;
    // The case is found by the ship's radius, since the active list may be in another order than
    // the table. Comparing floats for equality is fine here because the radius was copied
    // unchanged from the same table.
    const Case* c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.radius == radius; });
    ASSERT_NE(c, std::end(cases));
    // The main puffs start at 700 or more; the small ones at 250 to 300
    // times the factor.
    int small = 0;
    for (float size : LiveSizes(fx->trail))
      if (size < 700) {
        // The split at 700 can't mix the two kinds: the largest small puff is 300 * 2 = 600.
        ++small;
        EXPECT_GE(size, 250 * c->factor - 0.01f) << radius;
        EXPECT_LE(size, 300 * c->factor + 0.01f) << radius;
      }
    // Without a minimum count the size checks above would also pass on an empty trail.
    EXPECT_GE(small, 4) << radius;
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

TEST_F(ShipEffectsFX, AcceleratorStreakWaitsItsDelayFadesOutAndHidesOffAViewedShip) {
  Pool(gvFXVehicleAcceleratorFile.Str(), 47);
  Car* ship = Ship();
  View(ship);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXVehicleAccelerator>(gvFXVehicleAcceleratorFile.Str(), 2.0f, [](PoolObject&) {}, &object);
  ASSERT_NE(fx, nullptr) << log.All();
  fx->SetVehicle(ship);
  fx->SetStreak(3, 0.3f, 0.2f, 1, Vector3{0, 0, -100}, Vector3{0, 0, 100});
  const cFXVehicleAccelerator::Streak& streak = fx->streaks[3];
  struct Step {
    float t;
    bool shown;
    int transparency; // when shown
  } steps[] = {
      {0.1f, false, 0},   // waiting: 0.1 left
      {0.1f, false, 0},   // the wait ends, nothing drawn yet
      {0.1f, true, 0},    // 0.2 s of life left: opaque
      {0.17f, true, 128}, // 0.03 s left: half way through its fade
      {0.05f, false, 0},  // over: trail and glows gone
  };
  for (const Step& s : steps) {
    // Update is called by hand and the pool isn't driven, so the streak's time moves by exactly
    // the table's steps.
    fx->Update(object, s.t);
    EXPECT_EQ(streak.trail.IsActive(), s.shown) << "after " << streak.life;
    // A shown streak holds two glow particles, which is why the two streaks further down make
    // four.
    EXPECT_EQ(fx->particles.GetActiveCount(), s.shown ? 2 : 0) << "after " << streak.life;
    if (s.shown) {
      EXPECT_EQ(streak.trail.GetTransparency(), s.transparency);
    }
  }
  // Shown again, then the camera leaves the ship: every streak goes at once.
  fx->SetStreak(0, 1, 0, 1, Vector3{0, 0, -100}, Vector3{0, 0, 100});
  // With a delay of 0 both streaks are already drawn at the next Update.
  fx->SetStreak(1, 1, 0, 1, Vector3{0, 0, -100}, Vector3{0, 0, 100});
  fx->Update(object, 0.05f);
  ASSERT_EQ(fx->particles.GetActiveCount(), 4);
  static_cast<FCam*>(g_World->FindEntity("ViewCam"))->SetTarget(nullptr);
  fx->Update(object, 0.05f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0);
  // All slots are checked, not just the two in use. Life must be used up as well as the trail
  // hidden, so the streaks don't come back when the ship is viewed again.
  for (const cFXVehicleAccelerator::Streak& s : fx->streaks) {
    EXPECT_FALSE(s.trail.IsActive());
    EXPECT_LE(s.life, 0);
  }
}

// Groups are laid by distance: 320 units at a step of 100 give 3 groups, and the remaining 20 give
// none. The updates pass 0 seconds, so no group can come from time passing.
TEST_F(ShipEffectsFX, BurningChunkLaysAGroupOfThreeEachStep) {
  Pool(gvFXFiredDebrisFile.Str(), 40);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXFiredDebris>(gvFXFiredDebrisFile.Str(), 2.0f, [](PoolObject&) {}, &object);
  ASSERT_NE(fx, nullptr) << log.All();
  fx->size = 100;
  fx->spread = 30;
  fx->Update(object, 0);
  EXPECT_EQ(fx->lastGroups, 0) << "the first update only marks the start";
  object->pos.Set(320, 0, 0); // 3.2 steps of 100
  fx->Update(object, 0);
  EXPECT_EQ(fx->lastGroups, 3);
  EXPECT_EQ(fx->particles.GetActiveCount(), 2 + 3 * 3) << "the core's two slots and three groups";
  // Only 50 units beyond the last position, or 70 beyond the third group, so whichever is measured
  // from, a full step is not reached.
  object->pos.Set(370, 0, 0); // half a step, within the interval
  fx->Update(object, 0);
  EXPECT_EQ(fx->lastGroups, 0);
}

// The fifth argument is the number of flames, and without any the blast throws no chunks. The
// three blasts run with no frame between them, so what the earlier ones took is still active when
// the next is counted.
TEST_F(ShipEffectsFX, BlastThrowsChunksOnlyWithFlamesAndNothingUnseen) {
  ObjPool* holder = Pool(gvFXShipExplosionFile.Str(), 1);
  ObjPool* smoking = Pool(gvFXSmokeDebrisFile.Str(), 48, 4);
  ObjPool* burning = Pool(gvFXFiredDebrisFile.Str(), 40, 4);
  StartShipExplosion(Vector3{0, 0, -2000}, Vector3{0, 0, 0}, 1, 1, 0, false);
  EXPECT_EQ(ActiveCount(smoking) + ActiveCount(burning), 0) << "no flames, no chunks";
  ASSERT_EQ(ActiveCount(holder), 1);
  // The holder's effect owns the blast's particles, so its count shows that something was drawn
  // even without chunks.
  const int emitted = dynamic_cast<cFXParticles*>(holder->FirstActive()->effect)->particles.GetActiveCount();
  EXPECT_GE(emitted, 1) << "the core flash at least";

  StartShipExplosion(Vector3{0, 0, -2000}, Vector3{0, 0, 0}, 1, 1, 3, false);
  for (ObjPool* chunks : {smoking, burning}) {
    const int n = ActiveCount(chunks);
    // Each of the two pools may give one chunk or four; no other number is right.
    EXPECT_TRUE(n == 1 || n == 4) << n;
  }

  // Taken after two blasts. The third must leave this number alone as well as the active count,
  // which shows that it was refused before an object was taken rather than taken and given back
  // late.
  const int idle = holder->IdleCount();
  StartShipExplosion(Vector3{0, 0, -400000}, Vector3{0, 0, 0}, 1, 1, 3, false);
  EXPECT_EQ(ActiveCount(holder), 2) << "beyond ShipExplosionMaxDist";
  EXPECT_EQ(holder->IdleCount(), idle) << "no object taken";
}

// The trail left behind goes on fading from the point the motor's trail had reached. Transparency
// 128 of 255 is 0.502 of the way, and 0.502 * 0.75 s gives the 0.376 s expected as already
// elapsed.
TEST_F(ShipEffectsFX, ADeadShipsMotorTrailFadesOnFromWhereItStood) {
  ObjPool* trails = Pool(gvFXVehicleDeathTrailFile.Str(), 45);
  Car* ship = Ship("Ship", true);
  VehicleMotorsEffects& motor = ship->Motors().Slot(0)->effects;
  CEngTrails* trail = motor.Trail(0);
  ASSERT_NE(trail, nullptr);
  // Two points give the trail a stretch to hand over.
  trail->AddPointFull(Vector3{0, 0, 0}, 10, 0);
  trail->AddPointFull(Vector3{0, 0, 100}, 10, 0);
  trail->SetTransparency(128);
  // The ship has to be dead before Reset, since the trail left behind is that of a dead ship.
  ship->Life = 0;
  motor.Reset();
  ASSERT_GE(ActiveCount(trails), 1);
  // Reset copies the trail into a pooled object of its own, so it can outlast the motor's trail,
  // which is cleared in the same call.
  auto* left = dynamic_cast<cFXVehicleTrail*>(trails->FirstActive()->effect);
  ASSERT_NE(left, nullptr);
  EXPECT_NEAR(left->elapsed, 0.376f, 0.001f);
  EXPECT_FLOAT_EQ(left->fadeTime, 0.75f);
  EXPECT_TRUE(left->trail.IsActive());
  EXPECT_FALSE(trail->IsActive()) << "the motor's own trail is reset";
}

// The look and the flames follow different limits: with 0.4 s left the model still shows render
// effect 7 but gets no flames. The look goes back to 0 when the effect ends.
TEST_F(ShipEffectsFX, FireKeepsItsLookWithoutNewFlamesInItsLastHalfSecond) {
  Pool(gvFXVehicleFireFile.Str(), 49);
  Drive(gvFXVehicleFireFile.Str());
  Car* ship = Ship();
  ship->FireRemainTime = 0.4f;
  ship->Effects().StartEffect("VehicleFire");
  auto* fx = Effect<cFXVehicleFire>(gvFXVehicleFireFile.Str());
  ASSERT_NE(fx, nullptr) << log.All();
  Frames(4, 0.05f);
  EXPECT_EQ(fx->fire.GetActiveCount(), 0);
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 7);
  // Raised while the same effect is running: flames must start again without a new StartEffect.
  ship->FireRemainTime = 2;
  Frames(2, 0.05f);
  // Two totals are accepted: kHullPoints, or kHullPoints + 8 when more than 16 puffs were counted.
  EXPECT_EQ(fx->lastFirePuffs, cFXVehicleFire::kHullPoints + (fx->lastFirePuffs > 16 ? 8 : 0));
  ship->FireRemainTime = 0;
  Frames(2, 0.05f);
  EXPECT_EQ(Effect<cFXVehicleFire>(gvFXVehicleFireFile.Str()), nullptr) << "ended with the fire";
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 0);
}

// Both ships take on render effect 6, but the 16 arcs are drawn just for the one under a player's
// camera. The 12 frames make 0.2 s.
TEST_F(ShipEffectsFX, EMIArcsShowOnlyOnAViewedShip) {
  Pool(gvFXVehicleEMIFile.Str(), 36, 2);
  Drive(gvFXVehicleEMIFile.Str());
  Car* ai = Ship("AI", true);
  Car* viewed = Ship("Viewed", true);
  View(viewed);
  for (Car* ship : {ai, viewed}) {
    ship->EMICounter = 3;
    ship->Effects().StartEffect("VehicleEMI");
  }
  Frames(12, 1.0f / 60);
  for (PoolObject* o = g_World->GetObjPool(gvFXVehicleEMIFile.Str())->FirstActive(); o; o = o->next) {
    auto* fx = dynamic_cast<cFXVehicleEMI*>(o->effect);
    ASSERT_NE(fx, nullptr);
    Car* ship = static_cast<Car*>(fx->ship.Get());
    EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 6);
    int arcs = 0;
    // IsActive adds 0 or 1, so this counts the bolts that are showing.
    for (const cFXVehicleEMI::Bolt& bolt : fx->bolts) arcs += bolt.trail.IsActive();
    EXPECT_EQ(arcs, ship == viewed ? 16 : 0) << ship->GetName();
  }
}

// Each Crawl moves the bolt on by one vertex, kept in a ring, while the visited set mirrors what
// the ring holds. If the two drifted apart, a bolt would either cross itself or run out of free
// vertices.
TEST_F(ShipEffectsFX, EMIBoltsNeverRevisitAVertexTheyHold) {
  Pool(gvFXVehicleEMIFile.Str(), 36);
  Car* ship = Ship();
  ship->EMICounter = 3;
  ship->Effects().StartEffect("VehicleEMI");
  auto* fx = Effect<cFXVehicleEMI>(gvFXVehicleEMIFile.Str());
  ASSERT_NE(fx, nullptr);
  cFXVehicleEMI::Bolt& bolt = fx->bolts[0];
  bolt.life = 1;
  Vector3 pos, angles;
  ship->GetModel()->GetPos(pos);
  ship->GetModel()->GetAngles(angles);
  // The sample hull has 48 vertices: 30 steps find a free one each time.
  for (int step = 0; step < 30; ++step) fx->Crawl(bolt, *ship->GetModel(), pos, angles);
  EXPECT_EQ(bolt.count, 30);
  // The first step writes index 1, not 0, so 30 steps fill 1 to 30. A copy is sorted because
  // adjacent_find sees just neighbouring duplicates and the ring's own order must stay as it is.
  std::vector<int> held(bolt.vertices + 1, bolt.vertices + 31);
  std::sort(held.begin(), held.end());
  EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end()) << "each vertex held once";
  EXPECT_EQ(bolt.visited.count(), 30u);
  // Past 64 steps the oldest vertices leave the set and may be visited anew.
  for (int step = 0; step < 60; ++step) fx->Crawl(bolt, *ship->GetModel(), pos, angles);
  // 30 + 60 = 90 steps exceed the ring, so the count stops at its size. The visited set can't pass
  // the hull's 48 vertices.
  EXPECT_EQ(bolt.count, cFXVehicleEMI::kRing);
  EXPECT_LE(bolt.visited.count(), 48u);
}

// The end of the effect's name picks the phase; an unknown one starts nothing at all, while Make
// gives phase 1 with its own duration.
TEST_F(ShipEffectsFX, SputnikMakesTheShipAppearAndOnlyNamedPhasesStart) {
  Pool(gvFXVehicleSputnikFile.Str(), 39);
  Drive(gvFXVehicleSputnikFile.Str());
  Car* ship = Ship();
  ship->Effects().StartEffect("VehicleSputnikSpin");
  EXPECT_EQ(Effect<cFXVehicleSputnik>(gvFXVehicleSputnikFile.Str()), nullptr) << "not a sputnik phase";
  ship->Effects().StartEffect("VehicleSputnikMake");
  auto* fx = Effect<cFXVehicleSputnik>(gvFXVehicleSputnikFile.Str());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->phase, 1);
  EXPECT_FLOAT_EQ(fx->duration, 2.34f);
  Frames(157, 0.01f);
  EXPECT_NEAR(fx->clock, 1.57f, 0.001f);
  // Progress is not simply clock over duration: 1.57 / 2.34 would be 0.67, yet half is expected
  // here. The model's look parameter 0 must carry the same value.
  EXPECT_NEAR(fx->Progress(), 0.5f, 0.001f);
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 8);
  float look = 0;
  ship->GetModel()->GetRenderEffectParam(0, &look);
  EXPECT_NEAR(look, 0.5f, 0.001f);
}

// Rays are counted by updates, not seconds: 74 frames give 74 rays, the next one gives 75, and
// five more add none.
TEST_F(ShipEffectsFX, SpawnRaysGrowOnePerUpdateUpTo75) {
  Car* ship = Ship();
  ship->Effects().StartEffect("VehicleSpawn");
  auto* fx = Effect<cFXVehicleSpawn>(kSpawnPool);
  ASSERT_NE(fx, nullptr) << "made before the object was activated";
  // There is no Pool call in this test: starting the effect has made the pool, so driving it comes
  // afterwards.
  Drive(kSpawnPool);
  Frames(74, 1.0f / 60);
  EXPECT_EQ(fx->rayCount, 74);
  Frames(1, 1.0f / 60);
  EXPECT_EQ(fx->rayCount, 75) << "75 rays by 1.25 s at 60 updates a second";
  Frames(5, 1.0f / 60);
  EXPECT_EQ(fx->rayCount, 75);
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 2);
}

} // namespace
