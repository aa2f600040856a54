/*
 * Tests the two controls beneath a ship's agent, the pilot that steers and finds routes and the
 * gunner that picks weapons and counts ammunition. Both are built directly on a ship and a
 * NotingAgent, and their methods are called one at a time without world updates. Results show up
 * as events noted by the agent, as values in the ship's Control() or as entries in the weapon
 * table. The pilot needs an order through SetState before its distance, turn and strafe methods
 * are called.
 */
#include "ai/VehicleAIFixture.h"
#include "game/ai/AI.h"
#include "game/entities/Vehicle/Weaps/Laser.h"

#include <cmath>

namespace {

using Mode = cAIVehicleControl;

// A pilot whose searches are counted and may be made to fail.
class CountingControl : public cAIVehicleControl {
public:
  using cAIVehicleControl::cAIVehicleControl;
  // Overrides the search that SetState runs and notes the skip value before the outcome is known.
  // The failing answer is given just for a skip other than 0 and leaves `pass` untouched; a retry
  // with 0 goes on to the real search.
  bool SearchRoute(const Vector3& goal, int skip, bool& pathFound, bool& searchOk, int& pass) override {
    skips.push_back(skip);
    if (failWithSkip && skip != 0) {
      pathFound = false;
      searchOk = true;
      return false;
    }
    return cAIVehicleControl::SearchRoute(goal, skip, pathFound, searchOk, pass);
  }
  std::vector<int> skips;
  bool failWithSkip = false;
};

// A gunner whose weapon table the test fills.
class TableShootControl : public cAIVehicleShootControl {
public:
  using cAIVehicleShootControl::cAIVehicleShootControl;
  void Own(int row, int index, int level = 0) {
    weapons[row].owned = true;
    weapons[row].index = index;
    weapons[row].level = level;
    weapons[row].weaponClass = row == kSwarm || row == kATPC || row == kInferno ? 1 : row == kVulcan && level == 2 ? 2 : 0;
  }
  void Disown() {
    for (WeaponEntry& w : weapons) w = WeaponEntry();
  }
};

Mode::ModeArgs At(const Vector3& p, float radius) {
  Mode::ModeArgs a;
  a.point = p;
  a.radius = radius;
  return a;
}

class PilotTest : public VehicleAITest {
protected:
  void SetUp() override {
    VehicleAITest::SetUp();
    // The level's ammo table: bullets, missiles, energy and the hook's charge.
    ASSERT_TRUE(g_World->Weapons().InitAmmo(4));
    ship = MakeShip("Drone", Vector3{0, 0, 100});
    agent = std::make_unique<NotingAgent>(ship, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // The agent is held by the fixture, not by the ship, and goes first: the base TearDown deletes
    // the world with the ship, and then the group.
    agent.reset();
    VehicleAITest::TearDown();
  }
  Car* ship = nullptr;
  std::unique_ptr<NotingAgent> agent;
};

TEST_F(PilotTest, TheObjectiveDistanceSendsReachedNearOrFar) {
  const float R = 1000;
  struct Case {
    float distance;
    bool handled;
    std::vector<int> events;
  };
  // The point lies along x at the ship's height, so with R = 1000 the first case is 500 away.
  // Exactly R no longer counts as reached and gives ObjectiveFar, as do 4 R and 5 R. In the last
  // case the agent does not take ObjectiveReached, and ObjectiveFar follows it.
  const Case cases[] = {{0.5f * R, true, {ObjectiveReached}},
                        {2 * R, true, {ObjectiveNear}},
                        {R, true, {ObjectiveFar}},
                        {4 * R, true, {ObjectiveFar}},
                        {5 * R, true, {ObjectiveFar}},
                        {0.5f * R, false, {ObjectiveReached, ObjectiveFar}}};
  cAIVehicleControl pilot(ship, agent.get(), nullptr);
  for (const Case& c : cases) {
    ship->SetPos(Vector3{0, 0, 100});
    ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{c.distance, 0, 100}, R)));
    agent->events.clear();
    agent->handled = c.handled;
    pilot.CheckObjectiveDistance();
    EXPECT_EQ(agent->events, c.events) << c.distance / R << " R, handled " << c.handled;
  }
}

TEST_F(PilotTest, AShipThatFliesThroughItsObjectiveBetweenTwoChecksReachesIt) {
  const float R = 60;
  struct Case {
    float passBy; // how far beside the objective the ship flies past it
    bool reached;
  };
  // The ship jumps from x = -300 to x = 300, so both ends are at least 5 R from the objective and
  // just the line between them can reach it. Passing 30 beside it lies inside R = 60, passing 120
  // does not.
  const Case cases[] = {{0, true}, {0.5f * R, true}, {2 * R, false}};
  cAIVehicleControl pilot(ship, agent.get(), nullptr);
  for (const Case& c : cases) {
    ship->SetPos(Vector3{-300, c.passBy, 100});
    ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{0, 0, 100}, R)));
    agent->handled = true;
    pilot.CheckObjectiveDistance();
    ship->SetPos(Vector3{300, c.passBy, 100});
    agent->events.clear();
    pilot.CheckObjectiveDistance();
    const bool reached = !agent->events.empty() && agent->events[0] == ObjectiveReached;
    EXPECT_EQ(reached, c.reached) << "passing " << c.passBy / R << " R beside it";
  }
  // A new order forgets where the ship stood.
  ship->SetPos(Vector3{-300, 0, 100});
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{0, 0, 100}, R)));
  pilot.CheckObjectiveDistance();
  ship->SetPos(Vector3{300, 0, 100});
  // The same order again, between the two checks: the next check has no earlier position to join,
  // finds the ship 5 R away and sends ObjectiveFar.
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{0, 0, 100}, R)));
  agent->events.clear();
  pilot.CheckObjectiveDistance();
  EXPECT_EQ(agent->events, std::vector<int>{ObjectiveFar});
}

TEST_F(PilotTest, RoutesAreSearchedOnceAndRetriedWithoutSkips) {
  CountingControl pilot(ship, agent.get(), nullptr);
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_TO, At(Vector3{8000, 0, 0}, 500)));
  EXPECT_EQ(pilot.skips.size(), 1u);
  EXPECT_EQ(pilot.GetRoute().front().x, 8000.0f) << "the objective heads the route";
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_TO, At(Vector3{8000, 0, 0}, 500)));
  EXPECT_EQ(pilot.skips.size(), 1u) << "the same goal keeps its route";
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_TO, At(Vector3{6000, 0, 0}, 500)));
  EXPECT_EQ(pilot.skips.size(), 2u);

  pilot.skips.clear();
  pilot.failWithSkip = true;
  // This value reaches the first search as its skip. That search fails, so the pilot tries again
  // with 0. The goal below is a new one, since an unchanged goal would keep its route and search
  // nothing.
  pilot.GetCtrBehav()->STUPID_PATHFINDING = 5;
  EXPECT_TRUE(pilot.SetState(Mode::CTRL_GO_TO, At(Vector3{4000, 0, 0}, 500)));
  EXPECT_EQ(pilot.skips, (std::vector<int>{5, 0}));
  EXPECT_TRUE(agent->events.empty()) << "the retry found the route";
}

TEST_F(PilotTest, TurnsChangeByAtMostTheTurnStepAndSnapWhenAsked) {
  cAIVehicleControl pilot(ship, agent.get(), nullptr);
  ship->SetAng(Vector3{0, 0, 0});
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{1000, 0, 100}, 100)));
  pilot.SetSnapTurn(false);
  pilot.SetTurnParams(5, 1); // a quarter turn to the right asks for 2.5
  // Each call moves the rotation by at most 1 towards -2.5: two full steps, then the 0.5 left,
  // then no change. A turn to the right is negative.
  const float expected[] = {-1, -2, -2.5f, -2.5f};
  for (float e : expected) {
    pilot.SteerTurn();
    EXPECT_NEAR(ship->Control().HRot, e, 1e-4f);
  }
  pilot.SetSnapTurn(true);
  pilot.SteerTurn();
  Vector3 angles;
  ship->GetAng(angles);
  EXPECT_NEAR(angles.y, -1.5707963f, 1e-4f) << "snapped onto the steer point";
  const Vector3 f = pilot.Forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-4f);
}

TEST_F(PilotTest, WideShipsNeverStrafeTowardsTheSteerPoint) {
  cAIVehicleControl pilot(ship, agent.get(), nullptr);
  ship->SetAng(Vector3{0, 0, 0});
  ASSERT_TRUE(pilot.SetState(Mode::CTRL_GO_DIRECT, At(Vector3{1000, 0, 100}, 100)));
  pilot.StrafeToTarget();
  EXPECT_NEAR(std::fabs(ship->Control().Str), 1.0f, 1e-4f) << "the steer point lies square to the nose";
  // The radius now equals the distance to the steer point. Str still holds the full strafe from
  // the call before, so StrafeToTarget has to write the zero itself.
  ship->WRadius = 1000;
  pilot.StrafeToTarget();
  EXPECT_EQ(ship->Control().Str, 0.0f);
  EXPECT_EQ(ship->Control().VStr, 0.0f);
}

TEST_F(PilotTest, TheGunnerChoosesByRangeAndAmmunition) {
  Car* target = MakeShip("Target", Vector3{0, 0, -10000});
  agent->Aim(target);
  TableShootControl gunner(ship, agent.get(), nullptr);
  gunner.Own(cAIVehicleShootControl::kLaser, gvLaserIDWeap.value);
  gunner.Own(cAIVehicleShootControl::kVulcan, gvVulcanIDWeap.value);
  gunner.Own(cAIVehicleShootControl::kSwarm, gvSwarmIDWeap.value);
  ship->Weapons().SetAmmo(0, 50);
  ship->Weapons().SetAmmo(1, 50);
  ASSERT_GE(ship->Weapons().NumAmmo(), 2) << "the level's ammo table";

  struct Case {
    float distance;
    int row;
  };
  const Case cases[] = {{10000, cAIVehicleShootControl::kVulcan},
                        {30000, cAIVehicleShootControl::kSwarm},
                        {gvLaserDistLimit.value + 100000, -1}};
  for (const Case& c : cases) {
    // The ship stands at z = 100, so this puts the target exactly c.distance away along z.
    target->SetPos(Vector3{0, 0, 100 - c.distance});
    gunner.SetShootState(cAIVehicleShootControl::SHOOT_TARGET, cAIVehicleShootControl::CM_NONE, true);
    const int expected = c.row < 0 ? -1 : gunner.GetWeaponTable()[c.row].index;
    EXPECT_EQ(gunner.GetWeaponTable()[cAIVehicleShootControl::kAttack].index, expected) << c.distance;
  }

  // Both triggers start pulled, so finding them released shows that the two updates let go of them
  // while gvNotShootAI is set.
  ship->Control().trigger1 = ship->Control().trigger2 = true;
  gvNotShootAI = 1;
  gunner.UpdateShoot(0.05f);
  gunner.UpdateShootCM(0.05f);
  EXPECT_FALSE(ship->Control().trigger1);
  EXPECT_FALSE(ship->Control().trigger2);
}

// Bullets, missiles and energy of 10, 20 and 40 held out of 100, 200 and 400:
// each sum counts the groups whose owned weapons suit the range (short:
// Vulcan or Devastator, Tesla; long: an upgraded Vulcan, Swarm or Inferno,
// ATPC), the totals every group with an owned weapon.
TEST_F(PilotTest, TheAmmoSumsCountTheGroupsInRange) {
  using G = cAIVehicleShootControl;
  // Each mix of these amounts has its own sum, so 50 can only be bullets and energy. The maximum
  // is ten times what is held, hence the factor 10 in the checks.
  const float held[] = {10, 20, 40}, most[] = {100, 200, 400};
  for (int type = 0; type < 3; ++type) {
    g_World->Weapons().Ammo(type)->Max = most[type];
    ship->Weapons().SetAmmo(type, held[type]);
  }
  TableShootControl gunner(ship, agent.get(), nullptr);
  // The limit itself already counts as long range; one below it is still short range.
  const float nearD = gvShortDistShootAI.value - 1, farD = gvShortDistShootAI.value;
  // The last case traced: near counts the Vulcan alone, 10; far counts Vulcan 10, Inferno 20 and
  // ATPC 40, together 70. The total is 70 too, because a group that suits both ranges is added
  // once.
  struct Case {
    std::vector<std::pair<int, int>> owned; // row, upgrade level
    float nearAmmo, farAmmo, total;
  } cases[] = {
      {{}, 0, 0, 0},
      {{{G::kVulcan, 0}}, 10, 0, 10},
      {{{G::kVulcan, 2}}, 10, 10, 10},
      {{{G::kDevastator, 0}}, 10, 0, 10},
      {{{G::kTesla, 0}}, 40, 0, 40},
      {{{G::kATPC, 0}}, 0, 40, 40},
      {{{G::kSwarm, 0}}, 0, 20, 20},
      {{{G::kInferno, 0}}, 0, 20, 20},
      {{{G::kLaser, 0}}, 0, 0, 0},
      {{{G::kDevastator, 0}, {G::kSwarm, 0}, {G::kTesla, 0}}, 50, 20, 70},
      {{{G::kVulcan, 2}, {G::kInferno, 0}, {G::kATPC, 0}}, 10, 70, 70},
  };
  for (const Case& c : cases) {
    gunner.Disown();
    std::string named;
    for (auto [row, level] : c.owned) {
      gunner.Own(row, row, level);
      named += std::to_string(row) + "/" + std::to_string(level) + " ";
    }
    EXPECT_FLOAT_EQ(gunner.GetAmmoInRange(nearD), c.nearAmmo) << named;
    EXPECT_FLOAT_EQ(gunner.GetAmmoInRange(farD), c.farAmmo) << named;
    EXPECT_FLOAT_EQ(gunner.GetMaxAmmoInRange(nearD), c.nearAmmo * 10) << named;
    EXPECT_FLOAT_EQ(gunner.GetMaxAmmoInRange(farD), c.farAmmo * 10) << named;
    EXPECT_FLOAT_EQ(gunner.GetAmmoTotal(), c.total) << named;
    EXPECT_FLOAT_EQ(gunner.GetMaxAmmoTotal(), c.total * 10) << named;
  }
}

} // namespace
