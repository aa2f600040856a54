/*
 * Puts a ship's agent through its state changes on the fixture's straight graph. An order enters
 * through SetState or ForceState with a request that may carry an objective or a point; it is run,
 * parked as the pending request, or refused with a line in the log. The tests then read the state,
 * the inner state, the group's count of stopped ships and the log. GetCurrentState gives the state
 * the agent is in, while GetState may report another one.
 */
#include "ai/VehicleAIFixture.h"
#include "game/global/Random.h"

#include <cmath>

namespace {

TEST_F(VehicleAITest, ABornAgentStandsFrozenAndWaitsForOrders) {
  cAIVehicle* ai = MakeAIShip("Drone", Vector3{0, 0, 100});
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->GetState(), FREEZE);
  EXPECT_EQ(ai->GetInternalState(), STOPPED);
  EXPECT_EQ(group->stoppedShips, 1);
  const float before = ai->GetTimeInState();
  ai->Update(0.05f);
  EXPECT_EQ(ai->GetTimeInState(), before) << "a frozen agent does not count its time";
  // Switching the AI off takes the agent from the ship, so `ai` is not used after this line and
  // the check goes through the group.
  ai->GetShip()->EnableAI(false, nullptr, nullptr, nullptr);
  EXPECT_EQ(group->stoppedShips, 0) << "a removed agent leaves the stopped count";
}

TEST_F(VehicleAITest, TheGroupGateSpacesRequestsOfOneFrame) {
  Car* target = MakeShip("Target", Vector3{8000, 0, 100});
  cAIVehicle* first = MakeAIShip("First", Vector3{0, 0, 100});
  cAIVehicle* second = MakeAIShip("Second", Vector3{0, 0, -100});
  group->OpenGate();
  EXPECT_TRUE(first->SetState(FIGHTING, Objective(target)));
  // SetState returns true for a parked order too, so the return value does not tell whether the
  // order runs; the states below do.
  EXPECT_TRUE(second->SetState(FIGHTING, Objective(target)));
  EXPECT_EQ(first->GetState(), FIGHTING);
  EXPECT_EQ(second->GetState(), FREEZE_CHANGE_STATE) << "the gate closed behind the first";
  EXPECT_EQ(second->GetPendingRequest().state, FIGHTING);
  EXPECT_STREQ(second->GetPendingRequest().objectiveName, "Target");

  AdvanceAIGroupTimers(0.05f);
  second->Update(0.05f);
  EXPECT_EQ(second->GetState(), FIGHTING);
  EXPECT_EQ(second->GetPendingRequest().state, STATE_NONE);
  EXPECT_EQ(second->GetObjective(), target);
}

TEST_F(VehicleAITest, RequestsTakeTheirStateOrAreReportedAsScriptsSeeThem) {
  Car* target = MakeShip("Target", Vector3{8000, 0, 100});
  cAIVehicle* ai = MakeAIShip("Drone", Vector3{4000, 0, 100});

  // Indoors traffic runs on the indoor tracks; a level without them
  // freezes the ship.
  EXPECT_FALSE(ai->ForceState(TRAFFIC));
  // The refused traffic order is logged as FIGHTING_INDOOR, so the check looks for that word and
  // not for TRAFFIC.
  EXPECT_TRUE(log.Contains("ERROR PARAM. FIGHTING_INDOOR => FREEZE - Entidad: Drone"));
  EXPECT_EQ(ai->GetState(), FREEZE);

  EXPECT_TRUE(ai->ForceState(GET_AWAY, Objective(target)));
  EXPECT_EQ(ai->GetCurrentState(), GET_AWAY);
  EXPECT_EQ(ai->GetState(), FIGHTING) << "a fleeing ship is reported as fighting";

  // An inactive target does not count as an objective. The refusal also ends the flight from
  // before: the ship drops from GET_AWAY to FREEZE.
  target->SetActive(false);
  EXPECT_FALSE(ai->ForceState(CHASE, Objective(target)));
  EXPECT_EQ(ai->GetState(), FREEZE);
  EXPECT_TRUE(log.Contains("ERROR PARAM. CHASE => FREEZE - Entidad: Drone"));
  EXPECT_FALSE(ai->ForceState(FIGHTING)) << "no objective";

  EXPECT_FALSE(ai->SetState(42));
  EXPECT_TRUE(log.Contains("ERROR PARAM. AI: ESTADO INEXISTENTE."));
}

TEST_F(VehicleAITest, WideShipsAreRefusedAndStayFrozen) {
  cAIVehicle* wide = MakeAIShip("Wide", Vector3{0, 0, -100}, 200); // the indoor graph is for ships below 131
  EXPECT_FALSE(wide->ForceState(GO_TO, Point(Vector3{8000, 0, 0}, 500)));
  EXPECT_EQ(wide->GetState(), FREEZE);
  EXPECT_TRUE(log.Contains("RADIO VEHICULO INVALIDO: Wide 200.000000"));
}

TEST_F(VehicleAITest, WithoutAGraphAShipStopsLost) {
  cAIVehicle* ai = MakeAIShip("Drone", Vector3{0, 0, 100});
  // The search goes first because it was built on the graph. DropGlobal leaves null behind, so
  // TearDown can drop both again without harm.
  DropGlobal(AStar);
  DropGlobal(NodesWorld);
  ai->ForceState(GO_TO, Point(Vector3{8000, 0, 0}, 500));
  EXPECT_EQ(ai->GetState(), FREEZE_LOST);
  EXPECT_TRUE(log.Contains("the level has no path graph"));
}

TEST_F(VehicleAITest, BehaviourValuesOutOfRangeAreNamedAndRefused) {
  struct Case {
    const char* what;
    void (*change)(VehicleBehaviour&, VehicleControlBehaviour&, VehicleShootBehaviour&);
    bool ok;
    const char* logged;
  };
  // Each case after the first changes one value of a default set. CONTROL_HOOK_RACE may be 0 to
  // 10, so 5 passes and 11 is the first whole number refused. NaN fails every ordered comparison,
  // so a check that demands a value inside its bounds refuses it.
  const Case cases[] = {
      {"defaults", [](VehicleBehaviour&, VehicleControlBehaviour&, VehicleShootBehaviour&) {}, true, ""},
      {"hook race 5", [](VehicleBehaviour& b, VehicleControlBehaviour&, VehicleShootBehaviour&) { b.CONTROL_HOOK_RACE = 5; },
       true, ""},
      {"hook race 11",
       [](VehicleBehaviour& b, VehicleControlBehaviour&, VehicleShootBehaviour&) { b.CONTROL_HOOK_RACE = 11; }, false,
       "(vBehav.CONTROL_HOOK_RACE >= 0) && (vBehav.CONTROL_HOOK_RACE <= 10)"},
      {"strafe 3", [](VehicleBehaviour&, VehicleControlBehaviour& c, VehicleShootBehaviour&) { c.CONTROL_STRAFE = 3; },
       false, "vCtrBehav.CONTROL_STRAFE == 2"},
      {"damage NaN",
       [](VehicleBehaviour& b, VehicleControlBehaviour&, VehicleShootBehaviour&) { b.FACTOR_DAMAGE_GET_AWAY = NAN; },
       false, "FACTOR_DAMAGE_GET_AWAY"},
      {"cadence 101", [](VehicleBehaviour&, VehicleControlBehaviour&, VehicleShootBehaviour& s) { s.CADENCE_SHOOT = 101; },
       false, "vShootBehav.CADENCE_SHOOT <= 100"},
  };
  for (const Case& c : cases) {
    VehicleBehaviour b;
    VehicleControlBehaviour cb;
    VehicleShootBehaviour sb;
    c.change(b, cb, sb);
    // Lines left by the case before could satisfy Contains, so each case starts with an empty log.
    LogCapture::Lines().clear();
    EXPECT_EQ(cAIVehicle::CheckBehaviours("Drone", b, cb, sb), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_TRUE(log.Contains("ERROR PARAM.: Drone\n")) << c.what;
      EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
  }
}

bool AlwaysBlocked(const Vector3&, const Vector3&) { return true; }

TEST_F(VehicleAITest, ALostShipFliesBackToTheGraphAndResumesItsOrder) {
  Car* target = MakeShip("Target", Vector3{8000, 0, 100});
  cAIVehicle* ai = MakeAIShip("Drone", Vector3{1000, 0, 300});
  CNodesWorld::SetLineTest(AlwaysBlocked); // no route can be linked
  EXPECT_TRUE(ai->ForceState(GO_TO, Point(Vector3{8000, 0, 0}, 500)));
  EXPECT_EQ(ai->GetState(), LOST_PATH);
  EXPECT_EQ(ai->GetInternalState(), FINISHING_LINE_DIRECT);
  EXPECT_TRUE(ai->GetShip()->Traffic().IgnoresCollision());
  // With the gate open, being lost is the reason left for the order to wait.
  group->OpenGate();
  EXPECT_TRUE(ai->SetState(FIGHTING, Objective(target))) << "taken, to run later";
  EXPECT_EQ(ai->GetPendingRequest().state, FIGHTING) << "orders wait while the ship is lost";
  EXPECT_EQ(ai->GetState(), LOST_PATH);

  CNodesWorld::SetLineTest(NeverBlocked);
  for (int i = 0; i < 10 && ai->GetCurrentState() == LOST_PATH; ++i) ai->Update(0.05f);
  EXPECT_FALSE(ai->GetShip()->Traffic().IgnoresCollision());
  EXPECT_EQ(ai->GetState(), FIGHTING) << "the waiting order runs once the ship is back";
}

TEST_F(VehicleAITest, AGoToShipFliesItsRouteAndFreezesAtTheGoal) {
  cAIVehicle* ai = MakeAIShip("Drone", Vector3{0, 0, 100});
  Car* ship = ai->GetShip();
  ASSERT_TRUE(ai->ForceState(GO_TO, Point(Vector3{8000, 0, 0}, 500)));
  EXPECT_EQ(ai->GetInternalState(), FINISHING_LINE);
  EXPECT_FALSE(ai->GetControl()->GetRoute().empty());
  EXPECT_EQ(group->stoppedShips, 0);
  bool moved = false;
  // World updates move the ship as well as its agent. The loop ends when the state leaves GO_TO,
  // or after 2000 steps of 0.05 s, which is 100 s.
  for (int i = 0; i < 2000 && ai->GetState() == GO_TO; ++i) {
    g_World->Update(0.05f);
    moved = moved || ship->GetPosition().x > 1000;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(ai->GetState(), FREEZE) << "no callback took the goal";
  Vector3 d;
  // The ship starts about 8000 from the goal, so ending within 1500 means it covered at least
  // 6500. The limit is three times the radius of 500 in the order.
  EXPECT_LT(d.Sub(ship->GetPosition(), Vector3{8000, 0, 0}).Length(), 1500.0f);
}

} // namespace
