#pragma once
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl2D.h"

#include <vector>

// A character control of the class `Base` (a walker's by default) whose arc
// walks, side probes, straight-way test and chase route refresh the test
// decides, with its fields in reach.
template <class Base> class OpenCharControlOf : public Base {
public:
  using Base::Base;
  using cAICharControl::ChooseCircleSide;
  using cAICharControl::CheckStrafe;
  using cAICharControl::CircleToBack;
  using cAICharControl::QueryNearWalkers;
  using cAICharControl::StartChase;
  using cAICharControl::UpdateAgentCollision;
  using cAICharControl::UpdateChase;

  bool IsArcFreeOfMap(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                      bool shortArc) override {
    arcTests.push_back(sense);
    return realMapArcs ? Base::IsArcFreeOfMap(centre, start, end, radius, sense, shortArc) : mapArcFree;
  }
  bool IsArcFreeOfAgents(const Vector3&, const Vector3&, const Vector3&, float, bool, bool) override {
    return agentArcFree;
  }
  bool IsStrafeBlocked(int) override { return strafeBlocked; }
  bool CanGo(const Vector3&, const Vector3&, float) override { return canGo; }
  bool UpdateChaseRoute() override { return true; }

  // Walking towards a point far ahead at a speed, in a mode.
  void WalkTowards(const Vector3& steer, float speed, int mode = CTRL_FINISHING_LINE) {
    this->m_Mode = mode;
    this->m_SteerPoint = this->m_Destination = steer;
    this->m_WalkState = 1;
    this->m_Speed = speed;
  }
  void SetDestination(const Vector3& d) { this->m_Destination = d; }
  // A one-point route, so that a chase runs.
  void SetRoute(const Vector3& p) {
    this->m_Route.assign(1, p);
    this->m_RouteIndex = 0;
  }
  void SetDt(float dt) { this->m_Dt = dt; }
  void SetBodyRadius(float r) { this->m_BodyRadius = r; }
  void SetWalkState(int s) { this->m_WalkState = s; }
  void ArmStrafe(const Vector3& self, const Vector3& objective) {
    this->m_StrafeActive = true;
    this->m_StrafeTime = 0;
    this->m_DirectToObjective = false;
    this->m_StrafeSelfPos = self;
    this->m_StrafeObjPos = objective;
  }
  void SetStrafeTime(float t) { this->m_StrafeTime = t; }
  void SetDirect(bool on) { this->m_DirectToObjective = on; }
  void SetBand(float nearBand, float farBand) {
    this->m_NearBand = nearBand;
    this->m_FarBand = farBand;
  }
  void SetCircleSide(int side) { this->m_CircleSide = side; }
  int StrafeSide() const { return this->m_StrafeSide; }
  bool StrafeActive() const { return this->m_StrafeActive; }

  bool mapArcFree = true, agentArcFree = true, strafeBlocked = false, canGo = false;
  // The arcs around another walker walk the map's walkers' graph.
  bool realMapArcs = false;
  std::vector<bool> arcTests;
};

using OpenCharControl = OpenCharControlOf<cAICharControl2D>;

// An agent with an open control in place of its own; it records the
// events it is told and handles them as the test says.
template <class Control> class OpenControlAgentOf : public cAIChar {
public:
  explicit OpenControlAgentOf(WalkChar* walker) : cAIChar(walker, nullptr) {
    open = new Control(walker, this, nullptr);
    control.reset(open);
  }
  bool OnEvent(int e) override {
    events.push_back(e);
    return handles;
  }
  Control* open;
  std::vector<int> events;
  bool handles = true;
};

using OpenControlAgent = OpenControlAgentOf<OpenCharControl>;

#include "ai/CharAgentFixture.h"

// The collision sphere of the test's walkers.
constexpr float kWalkerCollisionRadius = 60;

// A walker with an open control and a collision sphere; it may be told
// what it touched.
template <class OpenControl> class ControlWalkerOf : public AgentWalker {
public:
  ControlWalkerOf(const char* name, const Vector3& p) : AgentWalker(name, p) {
    GiveAgent(new OpenControlAgentOf<OpenControl>(this));
    Sphere().SetRadius(kWalkerCollisionRadius);
    SetPos(p); // files it in the world's grid
  }
  OpenControlAgentOf<OpenControl>& OpenAgent() { return static_cast<OpenControlAgentOf<OpenControl>&>(Agent()); }
  OpenControl& Ctrl() { return *OpenAgent().open; }
  void Touch(Entity* other) { CollideEntity.Set(other); }
};

using ControlWalker = ControlWalkerOf<OpenCharControl>;
