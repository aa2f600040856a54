#pragma once
#include "logic/LogicFixture.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/logic/Ships/CTFLogic.h"
#include "game/logic/Ships/DominationSides.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/NamedEntityList.h"

#include <string>
#include <vector>

// One order a ship group gave, as the AI received it.
struct GivenOrder {
  std::string ship;
  int state;
  std::string target;
  VehicleRequest request;
};

inline std::vector<GivenOrder>& GivenOrders() {
  static std::vector<GivenOrder> orders;
  return orders;
}

// A ship's AI that is in whatever state it was ordered last, with that
// target, so that a group's next tick sees its own orders (the pilot that
// carries them out has tests of its own).
class ObedientAI : public cAIVehicle {
public:
  explicit ObedientAI(Car* ship) : cAIVehicle(ship, nullptr, nullptr, nullptr) {}
  void Assume(int s, Entity* target) {
    state = s;
    objective.Set(target);
  }
};

// Ship groups in a world of their own: AI ships join the groups by name and
// every order given is kept; the settings of the modes go back to their
// defaults afterwards.
class ShipGroupTest : public LogicTest {
protected:
  void SetUp() override {
    LogicTest::SetUp();
    GivenOrders().clear();
    gvRadiusShipGraph.value = 500; // as a level's path graph sets it
    shipOrderObserver = [](cAIVehicle* ai, int state, const VehicleRequest& r) {
      GivenOrders().push_back({ai->GetShip()->GetName(), state, r.objective ? r.objective->GetName() : "", r});
      static_cast<ObedientAI*>(ai)->Assume(state, r.objective);
    };
  }
  void TearDown() override {
    shipOrderObserver = nullptr;
    gvRadiusShipGraph.value = gvRadiusShipGraph.def;
    SetDominationBaton(Vector3{0, 0, 0}, 0);
    gvPlayerCTFTeamIsWinning.value = gvPlayerCTFTeamIsWinning.def;
    for (GVarString* s : {&gvLeaderFlag, &gvLeaderName}) s->value.Assign("");
    for (GVarCallback* c : {&gvOnDominEnemyDeath, &gvOnDominFriendDeath}) c->value.SetFunc("");
    cCTFEnemiesLogic::LastLeaderFlag().clear();
    LogicTest::TearDown();
  }
  // An active ship, one an AI may take as its target.
  Car* Ship(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    Car* ship = MakeShip(name, p);
    ship->WRadius = 50; // narrow enough for the AI's routes
    ship->SetActive(true);
    return ship;
  }
  // A ship with an obedient AI, put into `group` (none: in no group).
  Car* Bot(const char* name, const char* group, const Vector3& p = Vector3{0, 0, 0}) {
    struct BotShip : Car {
      BotShip(const char* n, const Vector3& at) : Car(n, at.x, at.y, at.z) { SetAI(new ObedientAI(this)); }
    };
    Car* ship = new BotShip(name, p);
    ship->Sphere().SetRadius(100);
    ship->WRadius = 50;
    ship->SetActive(true);
    if (group) ship->SetEntityList(group);
    return ship;
  }
  // Player 0 in a ship of his own.
  Car* PlayerInShip(const Vector3& p = Vector3{0, 0, 0}) {
    Car* ship = Ship("Player", p);
    world->SetPlayer(ship);
    return ship;
  }
  static cAIVehicle* AI(Entity* ship) { return VehicleAI(ship); }
  // Puts the AI into a state as a script would, the order not kept.
  static void Put(Entity* ship, int state, Entity* target = nullptr) {
    static_cast<ObedientAI*>(VehicleAI(ship))->Assume(state, target);
  }
  // One tick of every group logic.
  void Tick() { Logic().Update(0.51f); }
  static std::vector<GivenOrder> OrdersTo(const Entity* ship) {
    std::vector<GivenOrder> found;
    for (const GivenOrder& o : GivenOrders())
      if (o.ship == ship->GetName()) found.push_back(o);
    return found;
  }
  // The group's damage handler called by the world after `damaged` fell to
  // `life` under fire from `attacker`.
  static void Hit(Car* damaged, Entity* attacker, int life, const char* group) {
    damaged->Life = life;
    cPy_Function& handler = g_World->GetEntityList(group)->OnDamage;
    handler.AddParamString(damaged->GetName());
    handler.AddParamString(attacker ? attacker->GetName() : "");
    handler.AddParamInt(1);
    handler.Execute(false);
  }
};
