/*
 * Tests how a player's keys, a target and the race waypoint turn into a ship's steering, triggers,
 * weapon choice, camera distance and pad rumble, and how ships pick targets and aim the cannon. A
 * test sets actions with Key, then runs ReadUserInput directly or through Frame, which also
 * carries the triggers over to the next frame, and reads the results from the ship's
 * VehicleControl. Action sets and settings are shared between tests, so the fixture resets the
 * former and tests restore settings such as gvVehicleCenterPadLock.
 */
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/input/ActionSet.h"
#include "game/input/InputSystem.h"
#include "game/input/Rumble.h"
#include "engine3d/M3DFixture.h"
#include "vehicle/ShipFixture.h"

#include <cmath>
#include <string>

namespace {

// Resets the action sets on both sides of a test, so that a key left down in one test is not seen
// by the next.
class ShipControl : public ShipTest {
protected:
  void SetUp() override {
    ShipTest::SetUp();
    InitActionSets();
  }
  void TearDown() override {
    InitActionSets();
    ShipTest::TearDown();
  }
  // Sets a Racer action of user 0 for this frame.
  static void Key(int action, bool down) {
    // The old value moves to `previous` here and not once a frame, so a fresh press needs a Key
    // call with false between two with true.
    InputAction& a = GetActionSet(SET_RACER).Set[action];
    a.previous[0] = a.current[0];
    a.current[0] = down ? 1.0f : 0.0f;
  }
  static void SetTeam(WithLife* e, const char* team) {
    const char* v = team;
    EXPECT_TRUE(e->GetSetString("TgType", &v, true));
  }
  // Three weapons chained in table order, the laser (1) in the middle, all
  // firing one ammo type of that capacity.
  static void MakeWeapons(float capacity) {
    WeaponTables& t = g_World->Weapons();
    ASSERT_TRUE(t.InitWeap(3));
    ASSERT_TRUE(t.InitAmmo(1));
    const char* names[] = {"Spark", "Laser", "Bolt"};
    // Links the three into a ring: weapon 2's next is (2 + 1) % 3 = 0, and weapon 0's previous is
    // 2.
    for (int i = 0; i < 3; ++i) {
      t.Weap(i)->Name.Assign(names[i]);
      t.Weap(i)->iNext = (i + 1) % 3;
      t.Weap((i + 1) % 3)->iPrev = i;
    }
    t.Ammo(0)->Name.Assign("Laser");
    t.Ammo(0)->Max = capacity;
  }
  // A frame of user input with the Racer keys as they are.
  static void Frame(Car* ship, float dt = 0.25f) {
    // The triggers are copied after the read, so that the next read can tell a release from a
    // trigger that was not on. Tests that call ReadUserInput directly skip this step.
    ship->Control().ReadUserInput(*ship, dt);
    ship->Control().prevTrigger1 = ship->Control().trigger1;
    ship->Control().prevTrigger2 = ship->Control().trigger2;
  }
};

TEST_F(ShipControl, AFireTapKeepsTheTriggerOnForAFifthOfASecond) {
  Car* ship = MakeShip("Ship");
  ship->SetUserIndex(0);
  VehicleControl& c = ship->Control();
  Key(RACER_FIRE, true);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_TRUE(c.trigger1);
  EXPECT_TRUE(c.fireToggle);
  Key(RACER_FIRE, false);
  float held = 0;
  // The 1 s cap ends the loop if the trigger does not let go. The tolerance below is a little over
  // one 0.01 s step, as the hold is measured in whole steps.
  while (c.trigger1 && held < 1) {
    c.ReadUserInput(*ship, 0.01f);
    held += 0.01f;
  }
  EXPECT_NEAR(held, 0.2f, 0.011f);
  EXPECT_TRUE(c.fireToggle) << "a release does not flip the toggle";
}

TEST_F(ShipControl, FiringWithoutAmmoSwitchesAwayAfterTheSwitchTime) {
  MakeWeapons(0);
  Car* ship = MakeShip("Ship");
  ship->SetUserIndex(0);
  VehicleControl& c = ship->Control();
  ASSERT_EQ(c.GetAcWeap(), 0);
  Key(RACER_FIRE, true);
  for (int i = 0; i < 8; ++i) Frame(ship); // 2 s: not yet past the switch time
  EXPECT_EQ(c.GetAcWeap(), 0);
  EXPECT_FLOAT_EQ(c.fireHold, 0) << "no fire hold without ammo";
  // The ninth quarter second makes 2.25 s, past the switch time.
  Frame(ship);
  EXPECT_NE(c.GetAcWeap(), 0);
  // The replacement is looked up from the laser's index, not from weapon 0, which was in use.
  EXPECT_EQ(c.GetAcWeap(), ship->Weapons().NextWeapon(gvLaserIDWeap.value));
}

TEST_F(ShipControl, ReleasesAndTheSecondTriggerCountTowardsTheNoAmmoSwitch) {
  VehicleControl c;
  struct Step {
    bool fire, cm, wasFire, empty, switches;
    float time;
  } steps[] = {
      {true, false, false, false, false, 1.5f},  // held: the frame's time
      {false, false, true, false, false, 2.5f},  // released after a press: +1
      {false, false, false, false, false, 2.5f}, // nothing held: nothing
      {false, true, false, false, false, 2.5f},  // some ammo left: trigger 2 does not count
      {false, true, false, true, true, 4.0f},    // none at all: it does
  };
  // With a limit of 3 the steps add up to 1.5, 2.5 (a release counts 1, not the frame's 1.5), 2.5,
  // 2.5 and 4, and the last is the first one past it.
  gvTimeWSwitchNo.value = 3;
  for (const Step& f : steps) {
    c.trigger1 = f.fire;
    c.trigger2 = f.cm;
    c.prevTrigger1 = f.wasFire;
    EXPECT_EQ(c.UpdateFireHold(true, f.empty, 1.5f), f.switches) << f.time;
    EXPECT_FLOAT_EQ(c.weaponSwitchTime, f.time);
  }
  gvTimeWSwitchNo.value = gvTimeWSwitchNo.def;
  c.trigger1 = true;
  EXPECT_FALSE(c.UpdateFireHold(false, false, 0.1f));
  EXPECT_FLOAT_EQ(c.weaponSwitchTime, 0) << "usable ammo clears the switch time";
  EXPECT_FLOAT_EQ(c.fireHold, VehicleControl::kFireHoldTime);
}

TEST_F(ShipControl, WeaponKeysAskForOwnedWeaponsOnly) {
  SampleModelsFolder folder;
  MakeWeapons(100);
  Car* ship = MakeShip("Ship");
  ship->SetModel("S", 1, 1, 1, 1);
  // Where ships count their weapons and ammo, all three are fitted and loaded.
  for (const char* attr : {"isWpn00", "isWpn01", "isWpn02"}) {
    int fitted = 1;
    ship->GetSetInt(attr, &fitted, true);
  }
  double loaded = 100;
  ship->GetSetFloat("Ammo00", &loaded, true);
  ship->SetUserIndex(0);
  VehicleControl& c = ship->Control();
  struct Case {
    int key, wanted;
  } cases[] = {{RACER_LASER, 1}, {RACER_DEVASTATOR, 1} /* past the table */, {RACER_NEXTWEAPON, 2},
               {RACER_PREVWEAPON, 1}};
  // The choice carries over between cases: the laser key selects 1, the key past the table leaves
  // it, next goes to 2 and previous returns to 1. The second frame, with the key up, keeps it from
  // being held into the next case.
  for (const Case& k : cases) {
    Key(k.key, true);
    Frame(ship, 0.01f);
    Key(k.key, false);
    Frame(ship, 0.01f);
    EXPECT_EQ(c.GetAcWeap(), k.wanted) << k.key;
  }
}

TEST_F(ShipControl, ThePadLockAimsAtTheTargetAndKeepsAttackDistance) {
  Car* ship = MakeShip("Player");
  SetTeam(ship, "blue");
  ship->SetUserIndex(0);
  Car* enemy = MakeShip("Enemy");
  SetTeam(enemy, "red");
  gvVehicleCenterPadLock.value = 1;
  VehicleControl& c = ship->Control();
  Key(RACER_CENTERVIEW, true);
  struct Case {
    float x;
    float acc;
  } cases[] = {{10000, -1}, {17000, 0}, {30000, 1}};
  // Acc follows the distance: at 10000 the ship backs away, at 17000 it holds, at 30000 it closes
  // in.
  for (const Case& k : cases) {
    enemy->SetPos(Vector3{k.x, 0, 0});
    ship->Targets().SetTarget("Enemy");
    Frame(ship, 0.1f);
    EXPECT_FLOAT_EQ(c.Acc, k.acc) << k.x;
    EXPECT_NEAR(std::fabs(c.HRot), kPi / 2, 1e-4) << "the target is abeam";
  }
  // Three frames of 0.1 s with the lock held add up.
  EXPECT_NEAR(c.lockTime, 0.3f, 1e-5);
  // Without the centre-view key the lock lets go.
  Key(RACER_CENTERVIEW, false);
  Frame(ship, 0.1f);
  EXPECT_FLOAT_EQ(c.lockTime, 0);
  EXPECT_FLOAT_EQ(c.HRot, 0);
  gvVehicleCenterPadLock.value = gvVehicleCenterPadLock.def;
}

TEST_F(ShipControl, WithoutATargetThePadLockFliesToTheRaceWaypoint) {
  GVar* waypoint = FindGVar("CurrentWaypointName");
  ASSERT_NE(waypoint, nullptr);
  Car* ship = MakeShip("Player");
  ship->SetUserIndex(0);
  g_World->CreateEntity("Buoy", 0, 0, -5000, "Obj");
  MakeShip("Pace", Vector3{0, 0, -5000});
  gvVehicleCenterPadLock.value = 1;
  Key(RACER_CENTERVIEW, true);
  // Both named entities lie at the same point 5000 ahead, so the differing throttle comes from
  // their kind: full towards the buoy, back from a ship nearer than the attack distance.
  struct Case {
    const char* name;
    float acc;
  } cases[] = {{"Buoy", 1}, {"Pace", -1} /* a ship ahead: attack distance */, {"", 0}};
  for (const Case& k : cases) {
    SetGVarFromText(waypoint, k.name);
    Frame(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->Control().Acc, k.acc) << k.name;
  }
  EXPECT_FLOAT_EQ(ship->Control().lockTime, 0) << "no waypoint, no lock";
  gvVehicleCenterPadLock.value = gvVehicleCenterPadLock.def;
}

TEST_F(ShipControl, ThePadRumblesForHitsQuakesBoostsAndWeapons) {
  Car* ship = MakeShip("Player");
  ship->SetUserIndex(0);
  FCam* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, 0, "FCam"));
  SetCurrentActionSet(SET_RACER);
  Rumble& pad = GetRumble(0);
  Frame(ship);
  EXPECT_FLOAT_EQ(pad.left, 0) << "without a follow camera the pad keeps still";
  cam->SetTarget(ship);
  Frame(ship);
  EXPECT_FLOAT_EQ(pad.left, 0) << "a ship never hit does not rumble";
  EXPECT_FLOAT_EQ(pad.right, 0);

  // The camera serves as the attacker, which records a hit at the present clock time.
  ship->HitQueue().SetAttacker("Cam");
  Frame(ship);
  EXPECT_FLOAT_EQ(pad.left, 1) << "just hit";
  EXPECT_FLOAT_EQ(pad.remaining, 0.25f);
  ship->HitQueue().SetAttacker("Player"); // no attacker; the hit stays recent
  // Moves the clock on so that the hit is no longer recent, leaving the weapon's 0.3 as the sole
  // source for the left motor.
  ship->Clock().SetTime(5);
  ship->BoostFxLevel = 1;
  ship->Control().SetRumble(0.3f, 1);
  Frame(ship, 0.1f);
  EXPECT_FLOAT_EQ(pad.left, 0.3f) << "the weapon's level alone, the hit long past";
  EXPECT_FLOAT_EQ(pad.right, 0.5f) << "half the boost";
  EXPECT_NEAR(ship->Control().rumble1, 0.27f, 1e-6) << "the weapon's level decays";
  cam->QuakeTime = 1;
  cam->QuakeFactor = 0.01f;
  Frame(ship, 0.1f);
  EXPECT_NEAR(pad.left, 0.27f + 0.5f, 1e-6) << "a quake shakes the left motor";

  // The pads are shared between tests, so a running rumble is stopped here.
  StopAllRumbles();
}

TEST_F(ShipControl, ForwardThrustIsDirectUntilTrustUpIsPressed) {
  Car* ship = MakeShip("Ship");
  ship->SetUserIndex(0);
  VehicleControl& c = ship->Control();
  Key(RACER_FORWARD, true);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_TRUE(c.directThrust);
  EXPECT_FLOAT_EQ(c.Acc, 1);
  // Letting go of forward keeps direct thrust on; it takes the other thrust key to end it.
  Key(RACER_FORWARD, false);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_TRUE(c.directThrust);
  Key(RACER_TRUSTUP, true);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_FALSE(c.directThrust);
  EXPECT_FLOAT_EQ(c.Acc, 1);
  Key(RACER_TRUSTUP, false);
  Key(RACER_LEFT, true);
  Key(RACER_STRAFEUP, true);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_FLOAT_EQ(c.HRot, -1);
  EXPECT_FLOAT_EQ(c.VStr, -1);
}

TEST_F(ShipControl, SwitchViewCyclesTheCameraDistance) {
  const float saved = gvVehicleCamDist.value;
  Car* ship = MakeShip("Ship");
  ship->SetUserIndex(0);
  gvVehicleCamDist.value = 500;
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    // Pressed and released in separate frames, so that each round is one new press: 500 to 1000,
    // 1750, 3000 and back to 500.
    Key(RACER_SWITCHVIEW, true);
    ship->Control().ReadUserInput(*ship, 0.01f);
    Key(RACER_SWITCHVIEW, false);
    ship->Control().ReadUserInput(*ship, 0.01f);
    seen += std::to_string(static_cast<int>(gvVehicleCamDist.value)) + " ";
  }
  EXPECT_EQ(seen, "1000 1750 3000 500 ");
  EXPECT_FLOAT_EQ(NextCameraDistance(5000), 500);
  gvVehicleCamDist.value = saved;
}

TEST_F(ShipControl, TheTargetListKeepsTheSixteenNearestHostilesAndWraps) {
  Car* ship = MakeShip("Player");
  SetTeam(ship, "blue");
  ship->SetUserIndex(0);
  // Distances run from 20000 for Enemy0 down to 1000 for Enemy19, so the sixteen nearest are 19 to
  // 4, with Enemy4 at 16000; Enemy3 at 17000 misses out.
  for (int i = 0; i < 20; ++i) {
    Car* enemy = MakeShip(("Enemy" + std::to_string(i)).c_str(), Vector3{1000.0f * (20 - i), 0, 0});
    SetTeam(enemy, i % 2 ? "red" : "KILLER");
  }
  // Nearest of all at 10 units, but not hostile, so it must not take a place in the list.
  Car* calm = MakeShip("Calm", Vector3{10, 0, 0});
  SetTeam(calm, "none");
  VehicleTargetList& list = ship->Targets();
  list.Cycle(true);
  ASSERT_EQ(list.Count(), 16);
  EXPECT_STREQ(list.GetTarget(), "Enemy19");
  EXPECT_STREQ(list.Entry(15), "Enemy4");
  // The first Cycle chose entry 0, so fifteen more reach entry 15 and one further wraps.
  for (int i = 1; i < 16; ++i) list.Cycle(true);
  EXPECT_STREQ(list.GetTarget(), "Enemy4");
  list.Cycle(true);
  EXPECT_STREQ(list.GetTarget(), "Enemy19") << "wraps to the first";
  const char* name = nullptr;
  EXPECT_TRUE(ship->GetSetString("Target", &name, false));
  EXPECT_STREQ(name, "Enemy19");

  // Under EMI no target is kept.
  SetFloat(ship, "EMICounter", 5);
  list.Update(0.05f);
  EXPECT_STREQ(list.GetTarget(), "");
}

TEST_F(ShipControl, AHostileAttackerHeadsTheTargetListFarOrNear) {
  Car* ship = MakeShip("Player");
  SetTeam(ship, "blue");
  ship->SetUserIndex(0);
  SetTeam(MakeShip("Near", Vector3{1000, 0, 0}), "red");
  SetTeam(MakeShip("Far", Vector3{90000, 0, 0}), "red");
  SetTeam(MakeShip("Friend", Vector3{500, 0, 0}), "blue");
  VehicleTargetList& list = ship->Targets();
  // A hostile attacker moves to the front without being listed twice; a friendly one is ignored
  // and the order falls back to the nearest.
  struct Case {
    const char* attacker;
    const char* first;
    int count;
  } cases[] = {{"Far", "Far", 2}, {"Friend", "Near", 2}, {"", "Near", 2}};
  for (const Case& k : cases) {
    ship->HitQueue().SetAttacker(k.attacker);
    list.Regenerate();
    EXPECT_STREQ(list.Entry(0), k.first) << k.attacker;
    EXPECT_STREQ(list.GetTarget(), k.first) << k.attacker;
    EXPECT_EQ(list.Count(), k.count) << "the attacker is listed once";
  }
}

TEST_F(ShipControl, TeamsAreHostileByTheirTable) {
  // Team 4 is hostile even to itself, team 3 is neither hostile nor friendly to itself or to 0,
  // and team 1 is friendly to itself.
  struct Case {
    int a, b;
    bool hostile, friendly;
  } cases[] = {{4, 4, true, false}, {3, 0, false, false}, {1, 1, false, true},
               {1, 2, true, false}, {3, 3, false, false}, {0, 4, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(AreTeamsHostile(c.a, c.b), c.hostile) << c.a << " " << c.b;
    EXPECT_EQ(AreTeamsFriendly(c.a, c.b), c.friendly) << c.a << " " << c.b;
  }
  WithLife* e = static_cast<WithLife*>(g_World->CreateEntity("E", 0, 0, 0, "WithLife"));
  const char* bad = "purple";
  EXPECT_FALSE(e->GetSetString("TgType", &bad, true));
  EXPECT_TRUE(log.Contains("'purple' invalid value for E.TgType"));
}

TEST_F(ShipControl, CannonStatusNamesAnyCaseAndRefusesOthers) {
  Car* ship = MakeShip("Ship");
  // The cases run on one ship in order: a refused name leaves "Keep" in place, and an accepted one
  // reads back in one fixed spelling.
  struct Case {
    const char* set;
    bool handled;
    const char* read;
  } cases[] = {{"magnet", true, "Magnet"}, {"SEARCH", true, "Search"}, {"Keep", true, "Keep"},
               {"aim", false, "Keep"},     {"", false, "Keep"},         {"off", true, "Off"}};
  for (const Case& c : cases) {
    const char* v = c.set;
    EXPECT_EQ(ship->GetSetString("Can_Status", &v, true), c.handled) << c.set;
    const char* read = nullptr;
    EXPECT_TRUE(ship->GetSetString("Can_Status", &read, false));
    EXPECT_STREQ(read, c.read);
  }
  EXPECT_TRUE(log.Contains("ERROR : 'aim' invalid value for Ship.Can_Status"));
  SetFloat(ship, "Can_AngLimit", 10);
  EXPECT_NEAR(Float(ship, "Can_AngLimit"), 10, 1e-4);
  // The angle is set in degrees, while the cannon keeps its cosine.
  EXPECT_NEAR(ship->Cannon().cosLimit, std::cos(10 * kDegToRad), 1e-6);
}

TEST_F(ShipControl, TheCannonFindsTheShipAheadAndNotOneOffAxis) {
  Car* ship = MakeShip("Ship");
  SetTeam(ship, "blue");
  Car* ahead = MakeShip("Ahead", Vector3{0, 0, -5000});
  SetTeam(ahead, "red");
  // At 45 degrees off the nose, cosine about 0.707: outside a limit of 0.95, inside one of 0.5.
  Car* aside = MakeShip("Aside", Vector3{4000, 0, -4000});
  SetTeam(aside, "red");
  float align = 0, distance = 0;
  EXPECT_EQ(FindAimedVehicle(ship, 20000, &align, &distance, 1, 0.95f), ahead);
  EXPECT_NEAR(align, 1, 1e-3);
  ahead->SetActive(false);
  EXPECT_EQ(FindAimedVehicle(ship, 20000, &align, &distance, 1, 0.95f), nullptr);
  EXPECT_EQ(FindAimedVehicle(ship, 20000, &align, &distance, 1, 0.5f), aside);
  ahead->SetActive(true);
  const char* select = "Select";
  ship->GetSetString("Can_Status", &select, true);
  // 20 degrees keeps the ship ahead in and the one 45 degrees aside out.
  SetFloat(ship, "Can_AngLimit", 20);
  ship->Cannon().Update(*ship, 0.05f);
  const char* target = nullptr;
  ship->GetSetString("Can_Target", &target, false);
  EXPECT_STREQ(target, "Ahead");
}

} // namespace
