#pragma once
// A walker's control whose arc walks, side probes and straight-way test
// the test decides, with its fields in reach.
#include "game/ai/AIChar.h"
#include "game/ai/AICharControl2D.h"

#include <vector>

class OpenCharControl : public cAICharControl2D {
public:
  using cAICharControl2D::cAICharControl2D;
  using cAICharControl::ChooseCircleSide;
  using cAICharControl::CheckStrafe;
  using cAICharControl::CircleToBack;
  using cAICharControl::QueryNearWalkers;
  using cAICharControl::StartChase;
  using cAICharControl::UpdateAgentCollision;

  bool IsArcFreeOfMap(const Vector3&, const Vector3&, const Vector3& end, float, bool sense, bool) override {
    arcTests.push_back(sense);
    return mapArcFree;
  }
  bool IsArcFreeOfAgents(const Vector3&, const Vector3&, const Vector3&, float, bool, bool) override {
    return agentArcFree;
  }
  bool IsStrafeBlocked(int) override { return strafeBlocked; }
  bool CanGo(const Vector3&, const Vector3&, float) override { return canGo; }

  // Walking towards a point far ahead at a speed, in a mode.
  void WalkTowards(const Vector3& steer, float speed, int mode = CTRL_FINISHING_LINE) {
    m_Mode = mode;
    m_SteerPoint = m_Destination = steer;
    m_WalkState = 1;
    m_Speed = speed;
  }
  void SetDestination(const Vector3& d) { m_Destination = d; }
  void SetDt(float dt) { m_Dt = dt; }
  void SetWalkState(int s) { m_WalkState = s; }
  void ArmStrafe(const Vector3& self, const Vector3& objective) {
    m_StrafeActive = true;
    m_StrafeTime = 0;
    m_DirectToObjective = false;
    m_StrafeSelfPos = self;
    m_StrafeObjPos = objective;
  }
  void SetStrafeTime(float t) { m_StrafeTime = t; }
  void SetDirect(bool on) { m_DirectToObjective = on; }
  void SetBand(float nearBand, float farBand) {
    m_NearBand = nearBand;
    m_FarBand = farBand;
  }
  void SetCircleSide(int side) { m_CircleSide = side; }
  int StrafeSide() const { return m_StrafeSide; }
  bool StrafeActive() const { return m_StrafeActive; }

  bool mapArcFree = true, agentArcFree = true, strafeBlocked = false, canGo = false;
  std::vector<bool> arcTests;
};

// An agent with the open control in place of its own; it records the
// events it is told and handles them as the test says.
class OpenControlAgent : public cAIChar {
public:
  explicit OpenControlAgent(WalkChar* walker) : cAIChar(walker, nullptr) {
    open = new OpenCharControl(walker, this, nullptr);
    control.reset(open);
  }
  bool OnEvent(int e) override {
    events.push_back(e);
    return handles;
  }
  OpenCharControl* open;
  std::vector<int> events;
  bool handles = true;
};

#include "ai/CharAgentFixture.h"

// The collision sphere of the test's walkers.
constexpr float kWalkerCollisionRadius = 60;

// A walker with the open control and a collision sphere; it may be told
// what it touched.
class ControlWalker : public AgentWalker {
public:
  ControlWalker(const char* name, const Vector3& p) : AgentWalker(name, p) {
    GiveAgent(new OpenControlAgent(this));
    Sphere().SetRadius(kWalkerCollisionRadius);
    SetPos(p); // files it in the world's grid
  }
  OpenControlAgent& OpenAgent() { return static_cast<OpenControlAgent&>(Agent()); }
  OpenCharControl& Ctrl() { return *OpenAgent().open; }
  void Touch(Entity* other) { CollideEntity.Set(other); }
};
