/*
 * Flies ships in fixed steps and checks the resulting numbers: handling derived from mass and
 * engine, thrust, boost, speed and height limits, the free-space magnet, crash shakes and
 * collisions. Most tests set the input through Control() or the velocity through SetVel and then
 * call Fly, Move, Step or OnCollide directly, while the user test also goes through the world's
 * Update. Ships look along -z, so flying forward makes z fall. Several checks depend on the order
 * of calls, above all the crash test, where the effect comes a step after its cause.
 */
#include "game/entities/Camera/FCam.h"
#include "game/world/WorldGVars.h"
#include "vehicle/ShipFixture.h"

#include <cmath>

namespace {

using ShipFlight = ShipTest;

// The same period that a ship without a user reports from GetStepPeriod.
constexpr float kStep = 0.05f;

// Restores a GVar's value when the test ends.
template <class G, class T>
struct Restore {
  // The old value is saved in the initializer list, before the body overwrites it. The guard holds
  // a reference, so the GVar has to outlive it.
  Restore(G& g, T v) : gvar(g), saved(g.value) { g.value = v; }
  ~Restore() { gvar.value = saved; }
  G& gvar;
  T saved;
};

TEST_F(ShipFlight, DefaultHandlingFollowsMassStyleAndEngine) {
  Car* ship = MakeShip("Ship");
  ASSERT_NE(ship, nullptr);
  struct Case {
    const char* name;
    float value;
  } cases[] = {{"MaxSpeed", 5600}, {"Fric", 1}, {"FrwTrust", 14000}, {"BackTrust", 3000}, {"StrTrust", 5000},
               {"AcMass", 2800},   {"WRadius", 150}, {"VRadius", 130}, {"TrustTime", 0.5f}, {"BoostTime", 10}};
  for (const Case& c : cases) EXPECT_NEAR(Float(ship, c.name), c.value, c.value * 1e-5f) << c.name;
  // Life above MinLife is armour: it weighs, and the ship gets slower to push.
  ship->Life = 110;
  EXPECT_FLOAT_EQ(Float(ship, "AcMass"), 2900);
  // The heavier ship gets 2800 / 2900 of the thrust, about 13517 instead of 14000.
  EXPECT_NEAR(Float(ship, "FrwTrust"), 2800.0f / 2900 * 14000, 0.01f);
  // A handling value set by hand lasts until the next recomputation.
  SetFloat(ship, "MaxSpeed", 100);
  double v = 0;
  ship->GetSetFloat("MaxSpeed", &v, false);
  // This looks at the field itself, so the read above must have stored the recomputed value over
  // the 100, not just returned it.
  EXPECT_FLOAT_EQ(ship->MaxSpeed, 5600) << "a read recomputes";
  EXPECT_FALSE(ship->IsType("car"));
  EXPECT_FALSE(ship->IsType("Missile"));
  EXPECT_TRUE(ship->IsType("WithLife"));
  EXPECT_EQ(ship->GetCMask() & CMASK_VEHICLE, CMASK_VEHICLE);
}

TEST_F(ShipFlight, RampedThrustReachesFullInHalfASecondAndReverseHolds) {
  Car* ship = MakeShip("Ship");
  ship->Control().directThrust = false;
  ship->Control().Acc = 1;
  // A TrustTime of 0.5 is ten steps of 0.05, or 1400 a step: nine give 12600 and the tenth reaches
  // 14000.
  for (int i = 0; i < 9; ++i) ship->Fly(kStep);
  EXPECT_NEAR(ship->Trust, 14000 * 0.9f, 1);
  ship->Fly(kStep);
  EXPECT_NEAR(ship->Trust, 14000, 1);
  ship->Fly(kStep);
  EXPECT_NEAR(ship->Trust, 14000, 1) << "capped";

  Car* back = MakeShip("Back");
  back->Control().directThrust = false;
  back->Control().Acc = -1;
  back->Fly(kStep);
  EXPECT_LT(back->Trust, 0);
  back->Fly(kStep);
  EXPECT_FLOAT_EQ(back->Trust, -3000);

  // directThrust keeps its default here, so there is no ramp: the first reverse step already
  // carries the full 14000, and the second settles at BackTrust, 3000.
  Car* direct = MakeShip("Direct");
  direct->Control().Acc = -1;
  direct->Fly(kStep);
  EXPECT_FLOAT_EQ(direct->Trust, -14000);
  direct->Fly(kStep);
  EXPECT_FLOAT_EQ(direct->Trust, -3000);
}

TEST_F(ShipFlight, BoostSetsTheSpeedAlongTheNoseAndTheCapOnlyStopsGains) {
  struct Case {
    // The results fit the larger of 16800, three times MaxSpeed, and the old speed plus 1400:
    // 15000 + 1400 stays below 16800, while 16000 + 1400 gives 17400.
    float before, after;
  } cases[] = {{0, 16800}, {15000, 16800}, {16000, 17400}};
  for (const Case& c : cases) {
    Car* ship = MakeShip("Boost");
    ship->Control().Acc = 1;
    ship->Control().boost = true;
    ship->SetVel(Vector3{c.before, 0, 0});
    // So short a step leaves drag and thrust almost no time to blur the boosted speed. The ship
    // was moving along x, across its nose, so the direction check can tell the two apart.
    ship->Fly(0.0001f);
    EXPECT_NEAR(ship->Speed, c.after, c.after * 0.002f) << c.before;
    EXPECT_LT(ship->GetVelocity().z, -0.99f * ship->Speed) << "along the nose, not the old direction";
    EXPECT_FLOAT_EQ(ship->BoostWait, 10);
    const float boosted = ship->Speed;
    ship->Control().boost = false;
    ship->Fly(kStep);
    EXPECT_LT(ship->Speed, boosted) << "drag acts; the cap does not cut to MaxSpeed";
    EXPECT_GT(ship->Speed, 5600);
    // The next case creates a ship of the same name.
    ship->Delete();
  }
}

TEST_F(ShipFlight, SetVelCapsAtItsLimitAndRefusesNaN) {
  Car* ship = MakeShip("Ship");
  // The length is 50000 although each component is below 42000, so the cap has to act on the
  // length.
  ship->SetVel(Vector3{0, 30000, 40000});
  EXPECT_FLOAT_EQ(ship->Speed, 42000);
  EXPECT_NEAR(ship->GetVelocity().Length(), 42000, 1);
  ship->SetVel(Vector3{NAN, 0, 0});
  EXPECT_FLOAT_EQ(ship->Speed, 42000);
  EXPECT_TRUE(log.Contains("is not a number"));
  double x = NAN, y = 0, z = 0;
  EXPECT_FALSE(ship->GetSetVector("Ang", &x, &y, &z, true));
  EXPECT_FALSE(ship->GetSetVector("Pos", &x, &y, &z, true));
  EXPECT_TRUE(std::isfinite(ship->GetPosition().x));
  double acc = NAN;
  EXPECT_FALSE(ship->GetSetFloat("InCtrl_Acc", &acc, true));
  for (double mass : {0.0, -5.0, double(NAN)}) {
    ship->SetMass(static_cast<float>(mass));
    EXPECT_FLOAT_EQ(ship->Mass, 2800);
  }
  EXPECT_TRUE(log.Contains("is not above 0; ignored"));
  ship->SetMass(5600);
  // Twice the mass halves the thrust: 2800 / 5600 * 14000 = 7000.
  EXPECT_FLOAT_EQ(Float(ship, "FrwTrust"), 7000);
}

TEST_F(ShipFlight, FreeSpaceMagnetPullsHalfWayBetweenItsRadii) {
  Restore<GVarInt, int> on(gvFreeSpaceMagnet, 1);
  Car* ship = MakeShip("Ship", Vector3{92500, 0, 0});
  ship->Fly(kStep);
  const Vector3 v = ship->GetVelocity();
  // Half of 56000 over 0.05 seconds is 1400, directed back towards the origin.
  EXPECT_NEAR(v.x, -0.5f * 56000 * kStep, 1);
  EXPECT_NEAR(v.y, 0, 1e-3f);

  Car* inside = MakeShip("Inside", Vector3{80000, 0, 0});
  inside->Fly(kStep);
  EXPECT_FLOAT_EQ(inside->GetVelocity().x, 0);
}

TEST_F(ShipFlight, AboveTheAtmosphereTheShipFallsAndNeverPassesTheTop) {
  Car* ship = MakeShip("Ship", Vector3{0, 8000, 0});
  ship->SetVel(Vector3{0, 20000, 0});
  ship->Control().Acc = 1;
  ship->Fly(kStep);
  // The allowed climb shrinks with the room left below 9000: 16800 at height 6726, about 7388 here
  // at 8000 and 0 at the top. The ship's 20000 is cut to that.
  const float w = (9000 - 8000) * 16800.0f / (9000 - 6726);
  EXPECT_NEAR(ship->GetVelocity().y, w, 1);
  EXPECT_FLOAT_EQ(ship->Trust, 0);

  // From just inside the atmosphere at the top speed, one long step ends at
  // the top limit, not beyond it.
  Car* top = MakeShip("Top", Vector3{0, 6700, 0});
  top->SetVel(Vector3{0, 28000, 0});
  // 28000 * 0.1 would carry the ship 2800 up, from 6700 to 9500, so the limit has to stop it.
  top->Move(0.1f);
  EXPECT_GT(top->GetPosition().y, 8900);
  EXPECT_LE(top->GetPosition().y, 9000);

  Car* pitch = MakeShip("Pitch");
  pitch->Control().VRot = 50;
  // Two seconds of strong input, after which the pitch stands at exactly a quarter turn.
  for (int i = 0; i < 40; ++i) pitch->Fly(kStep);
  Vector3 a;
  pitch->GetAng(a);
  EXPECT_FLOAT_EQ(a.x, 1.5707964f);
  // Small input passes unchanged with its sign, while 4.75 is pressed down to 2.5.
  EXPECT_NEAR(InputCurve(4.75f), 2.5f, 1e-6f);
  EXPECT_FLOAT_EQ(InputCurve(-0.5f), -0.5f);
}

TEST_F(ShipFlight, AHardStopAfterAContactSoundsOneLightCrash) {
  Car* ship = MakeShip("Ship");
  // The camera follows the ship, so its QuakeTime shows whether a crash was felt.
  auto* cam = static_cast<FCam*>(g_World->CreateEntity("Chase", 0, 0, 0, "FCam"));
  cam->SetTarget(ship);
  ship->SetVel(Vector3{0, 0, -10000});
  ship->Step(kStep);
  ship->Step(kStep);
  EXPECT_EQ(cam->QuakeTime, 0) << "drag is no crash";
  // A recent contact is what turns the sudden stop below into a crash; the steps before had none.
  ship->LastContactTime = ship->StepTime();
  ship->SetVel(Vector3{0, 0, 0});
  ship->Step(kStep);
  EXPECT_EQ(cam->QuakeTime, 0) << "the crash sounds one step later";
  ship->Step(kStep);
  EXPECT_FLOAT_EQ(cam->QuakeTime, 0.2f);
  EXPECT_FLOAT_EQ(cam->QuakeFactor, 0.008726646f);
  // Cleared by hand, so that a second shake during the next ten steps would show.
  cam->QuakeTime = 0;
  for (int i = 0; i < 10; ++i) ship->Step(kStep);
  EXPECT_EQ(cam->QuakeTime, 0) << "once per event";
}

TEST_F(ShipFlight, ShipsBounceApartAndOtherVehicleKindsAreIgnored) {
  Car* a = MakeShip("A", Vector3{0, 0, 0});
  Car* b = MakeShip("B", Vector3{200, 0, 0});
  a->SetVel(Vector3{1000, 0, 0});
  b->SetVel(Vector3{-1000, 0, 0});
  // The contact lies midway and the normal points from B to A. Equal masses meeting head-on swap
  // their velocities.
  a->OnCollide(b, Vector3{100, 0, 0}, Vector3{-1, 0, 0});
  EXPECT_NEAR(a->GetVelocity().x, -1000, 1);
  EXPECT_NEAR(b->GetVelocity().x, 1000, 1);
  // Already parting: pushed apart, with the detail line.
  a->OnCollide(b, Vector3{100, 0, 0}, Vector3{-1, 0, 0});
  EXPECT_LT(a->GetVelocity().x, -1000);
  EXPECT_GT(b->GetVelocity().x, 1000);
  EXPECT_TRUE(log.Contains("Problematic Collision between B A"));

  WithLife* odd = static_cast<WithLife*>(g_World->CreateEntity("Odd", 100, 0, 0, "WithLife"));
  // The mask says vehicle but the object is no Car, so the mask alone must not let it into the
  // bounce.
  odd->SetCMask(CMASK_VEHICLE);
  const Vector3 before = a->GetVelocity();
  a->OnCollide(odd, Vector3{50, 0, 0}, Vector3{-1, 0, 0});
  EXPECT_TRUE(Vector3::Equal(a->GetVelocity(), before));
}

TEST_F(ShipFlight, ShipsPlacedOnOneSpotPartNoFasterThanTheirTopSpeed) {
  Car* a = MakeShip("A", Vector3{0, 0, 0});
  Car* b = MakeShip("B", Vector3{5, 0, 0});
  // Written straight to the fields after creation; reading MaxSpeed by name would recompute it.
  a->MaxSpeed = b->MaxSpeed = 500; // ships sized for small rooms
  a->OnCollide(b, Vector3{2, 0, 0}, Vector3{-1, 0, 0});
  EXPECT_LT(a->GetVelocity().x, 0) << "pushed apart";
  EXPECT_GT(b->GetVelocity().x, 0);
  EXPECT_LE(a->GetVelocity().Length(), a->MaxSpeed + 1) << "a deep overlap flings no ship across the level";
  EXPECT_LE(b->GetVelocity().Length(), b->MaxSpeed + 1);
}

TEST_F(ShipFlight, AUserMakesTheShipStepAt60HzAndCostsItsMoney) {
  Car* ship = MakeShip("Ship");
  EXPECT_FLOAT_EQ(ship->GetStepPeriod(), 0.05f);
  EXPECT_EQ(Int(ship, "Money"), 0);
  SetInt(ship, "UsrControl", 0);
  EXPECT_FLOAT_EQ(ship->GetStepPeriod(), 1.0f / 60);
  EXPECT_EQ(Int(ship, "Money"), -1);
  EXPECT_TRUE(ship->Targets().HasList());
  g_World->Update(0.02f);
  EXPECT_EQ(g_World->GetPlayer(0), ship);
  // Taking the user away also drops the target list and returns the ship to the slower step.
  SetInt(ship, "UsrControl", -1);
  EXPECT_FLOAT_EQ(ship->GetStepPeriod(), 0.05f);
  EXPECT_FALSE(ship->Targets().HasList());

  // Stepping moves the ship through the world's updates.
  SetFloat(ship, "InCtrl_Acc", 1);
  // Thirty updates make one second of world time, which the ship splits into its own steps of
  // 0.05.
  for (int i = 0; i < 30; ++i) g_World->Update(1.0f / 30);
  EXPECT_LT(ship->GetPosition().z, -100);
  EXPECT_GT(Int(ship, "SpeedKmH"), 0);
}

TEST_F(ShipFlight, FireIsFannedByTheSmoothedSpeed) {
  Car* ship = MakeShip("Ship");
  ship->SetVel(Vector3{0, 0, -16800});
  // Half of the flown 16800, so the two speeds would give different factors.
  ship->FxSpeed = 8400;
  ship->Step(kStep);
  EXPECT_FLOAT_EQ(ship->FireAtenuationFactor, 0.5f) << "the shown speed, not the flown one";
}

} // namespace
