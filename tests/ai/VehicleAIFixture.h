#pragma once
#include "ai/BoxWorldMap.h"
#include "ai/GraphFixture.h"
#include "ai/GraphPoints.h"
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/ai/Paths/AStar.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

#include <vector>

// An agent that notes the events its controls send; `handled` says whether
// it takes them (then the agent's own handling is skipped).
class NotingAgent : public cAIVehicle {
public:
  using cAIVehicle::cAIVehicle;
  bool OnEvent(int event) override {
    events.push_back(event);
    return handled || cAIVehicle::OnEvent(event);
  }
  void Aim(Entity* target) { objective.Set(target); }
  std::vector<int> events;
  bool handled = false;
};

// An indoor level whose ships fly a straight graph along x (points every
// 2000 from 0 to 8000, each linked to its neighbours) over an open map, with
// the ship group and a world of its own.
class VehicleAITest : public GraphTest {
protected:
  void SetUp() override {
    GraphTest::SetUp();
    map.floorMin = Vector3{-20000, -5000, -20000};
    map.floorMax = Vector3{20000, 5000, 20000};
    previousMap = GraphMap::Use(&map);
    g_World = new World();
    g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                         Vector3{20000, 20000, 20000});
    WriteGraph("PathAI.pth", LineAlongX(0));
    auto* graph = new CNodesWorld;
    NodesWorld = graph;
    Load(*graph);
    AStar = new cAStar(graph);
    VehicleGroup = group = new cAIVehicleGroup;
  }
  void TearDown() override {
    delete g_World; // the ships' agents go with them
    g_World = nullptr;
    DropGlobal(VehicleGroup);
    DropGlobal(AStar);
    DropGlobal(NodesWorld);
    GraphMap::Use(previousMap);
    GraphTest::TearDown();
  }
  static void DropGlobal(AIOwnedObject*& global) {
    delete global;
    global = nullptr;
  }
  Car* MakeShip(const char* name, const Vector3& p, float radius = 100) {
    Entity* e = g_World->CreateEntity(name, p.x, p.y, p.z, "Car");
    Car* ship = e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
    if (ship) ship->WRadius = radius;
    return ship;
  }
  // A ship with its AI switched on through the ship.
  cAIVehicle* MakeAIShip(const char* name, const Vector3& p, float radius = 100) {
    Car* ship = MakeShip(name, p, radius);
    ship->EnableAI(true, nullptr, nullptr, nullptr);
    return VehicleAI(ship);
  }
  static VehicleRequest Objective(Entity* e) {
    VehicleRequest r;
    r.objective = e;
    return r;
  }
  static VehicleRequest Point(const Vector3& p, float radius) {
    VehicleRequest r;
    r.point = p;
    r.radius = radius;
    return r;
  }

  BoxWorldMap map;
  GraphMap* previousMap = nullptr;
  cAIVehicleGroup* group = nullptr;
};
