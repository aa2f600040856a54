#pragma once
#include "ai/BoxWorldMap.h"
#include "ai/GraphFixture.h"
#include "ai/GraphPoints.h"
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Paths/AStar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <vector>

// An agent that notes and takes every event of its controls.
class NotingCharAgent : public cAIChar {
public:
  using cAIChar::cAIChar;
  bool OnEvent(int event) override {
    events.push_back(event);
    return true;
  }
  std::vector<int> events;
};

// A character with a noting agent and a collision sphere; its model
// radius is the default 150.
class TestFlyer : public WalkChar {
public:
  TestFlyer(const char* name, const Vector3& p, float collisionRadius = 60) : WalkChar(name, p.x, p.y, p.z) {
    Sphere().SetRadius(collisionRadius);
    SetAI(new NotingCharAgent(this, nullptr));
  }
  NotingCharAgent& Agent() { return *static_cast<NotingCharAgent*>(GetCharAI()); }
};

// A control with its protected steps and fields in reach.
template <class Control> class ReachableControl : public Control {
public:
  explicit ReachableControl(TestFlyer* flyer) : Control(flyer, &flyer->Agent(), nullptr) {}
  using Control::CanGoToDestination;
  using Control::CheckArrival;
  using Control::JitterRoutePoint;
  using Control::KeepChaseDistance;
  using Control::PlanPathAlongDirection;
  using Control::PlanRoute;
  using Control::UpdateChaseRoute;
  void SteerAt(const Vector3& p, float radius) {
    this->m_SteerPoint = this->m_Destination = p;
    this->m_ArrivalRadius = radius;
  }
  void Chase(float nearBand, float farBand, float speed, float dt) {
    this->m_NearBand = nearBand;
    this->m_FarBand = farBand;
    this->m_Speed = speed;
    this->m_Dt = dt;
  }
  void SetWalkState(int s) { this->m_WalkState = s; }
  void SetPathDirection(const Vector3& d) { this->m_PathDir = d; }
  std::vector<Vector3>& Route() { return this->m_Route; }
  void SetRouteIndex(int i) { this->m_RouteIndex = i; }
  float OrientGain() const { return this->m_OrientTurnGain; }
  float OrientStep() const { return this->m_OrientTurnStep; }
};

// Flyers over a map of boxes with the world, the character group and, on
// request, a straight flyers' graph along x at height 500 (points every 2000
// from 0 to 8000); everything is put back after each test.
class FlyerTest : public GraphTest {
protected:
  void SetUp() override {
    GraphTest::SetUp();
    map.floorMin = Vector3{-20000, -5000, -20000};
    map.floorMax = Vector3{20000, 5000, 20000};
    previousMap = GraphMap::Use(&map);
    g_World = new World();
    g_World->Grid().Init(Vector3{-20000, -5000, -20000}, Vector3{20000, 5000, 20000}, Vector3{4000, 4000, 4000});
    CharGroup = new cAICharGroup;
    SeedRandom(11);
  }
  void TearDown() override {
    delete g_World; // the characters and their agents go with it
    g_World = nullptr;
    for (AIOwnedObject** owned : {&CharGroup, &AStar, &NodesWorld}) {
      delete *owned;
      *owned = nullptr;
    }
    GraphMap::Use(previousMap);
    GraphTest::TearDown();
  }
  void LoadLine() {
    WriteGraph("PathAI.pth", LineAlongX(500));
    auto* graph = new CNodesWorld;
    NodesWorld = graph;
    Load(*graph);
    AStar = new cAStar(graph);
  }

  BoxWorldMap map;
  GraphMap* previousMap = nullptr;
};
