#include "game/entities/FCam.h"
#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/input/ActionSet.h"
#include "vehicle/ShipFixture.h"

#include <cmath>
#include <string>

namespace {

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
    InputAction& a = GetActionSet(SET_RACER).Set[action];
    a.previous[0] = a.current[0];
    a.current[0] = down ? 1.0f : 0.0f;
  }
  static void SetTeam(WithLife* e, const char* team) {
    const char* v = team;
    EXPECT_TRUE(e->GetSetString("TgType", &v, true));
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
  while (c.trigger1 && held < 1) {
    c.ReadUserInput(*ship, 0.01f);
    held += 0.01f;
  }
  EXPECT_NEAR(held, 0.2f, 0.011f);
  EXPECT_TRUE(c.fireToggle) << "a release does not flip the toggle";
}

TEST_F(ShipControl, ForwardThrustIsDirectUntilTrustUpIsPressed) {
  Car* ship = MakeShip("Ship");
  ship->SetUserIndex(0);
  VehicleControl& c = ship->Control();
  Key(RACER_FORWARD, true);
  c.ReadUserInput(*ship, 0.01f);
  EXPECT_TRUE(c.directThrust);
  EXPECT_FLOAT_EQ(c.Acc, 1);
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
  for (int i = 0; i < 20; ++i) {
    Car* enemy = MakeShip(("Enemy" + std::to_string(i)).c_str(), Vector3{1000.0f * (20 - i), 0, 0});
    SetTeam(enemy, i % 2 ? "red" : "KILLER");
  }
  Car* calm = MakeShip("Calm", Vector3{10, 0, 0});
  SetTeam(calm, "none");
  VehicleTargetList& list = ship->Targets();
  list.Cycle(true);
  ASSERT_EQ(list.Count(), 16);
  EXPECT_STREQ(list.GetTarget(), "Enemy19");
  EXPECT_STREQ(list.Entry(15), "Enemy4");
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

TEST_F(ShipControl, TeamsAreHostileByTheirTable) {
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
  EXPECT_NEAR(ship->Cannon().cosLimit, std::cos(10 * kDegToRad), 1e-6);
}

TEST_F(ShipControl, TheCannonFindsTheShipAheadAndNotOneOffAxis) {
  Car* ship = MakeShip("Ship");
  SetTeam(ship, "blue");
  Car* ahead = MakeShip("Ahead", Vector3{0, 0, -5000});
  SetTeam(ahead, "red");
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
  SetFloat(ship, "Can_AngLimit", 20);
  ship->Cannon().Update(*ship, 0.05f);
  const char* target = nullptr;
  ship->GetSetString("Can_Target", &target, false);
  EXPECT_STREQ(target, "Ahead");
}

} // namespace
