#pragma once
#include "game/ai/AI.h"
#include "game/entities/Entity.h"
#include "game/global/Maths3D.h"

// The base of the ship and character agents: the link to the dynamic
// objective, whether the agent flies, the request fields the motion controls
// read, and the stuck check (event 7 when a moving entity stayed within 1.0
// on every axis for a whole 20 s period).
class cAIAgent : public cAI {
public:
  static constexpr int kEventStuck = 7;

  explicit cAIAgent(Entity* entity);
  ~cAIAgent() override;
  void Update(float dt) override;
  void UpdateTime(float dt) override { cAI::UpdateTime(dt); }
  void DrawDebug() override {}
  bool GetSetInt(const char*, int*, bool) override { return false; }
  bool GetSetFloat(const char*, double*, bool) override { return false; }
  // "Target": the objective's name ("" without one); it cannot be written.
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char*, double*, double*, double*, bool) override { return false; }

  virtual EntityLink* GetObjectiveLink() { return &objective; }
  virtual bool Is3D() { return flies; }
  virtual bool IsStuck() { return stuck; }
  virtual bool IsPaused() { return paused; }
  virtual Entity* GetObjective() { return objective.Get(); }
  virtual bool IsArrived() { return arrived; }
  // A free position within `radius` of `centre` on each axis (three tries),
  // else the centre.
  virtual Vector3* RandomFreePosNear(Vector3* out, const Vector3* centre, float radius);
  virtual void CheckStuck(float dt);
  virtual bool OnEvent(int) { return true; }
  virtual bool IsMoving() = 0;
  // Null or inactive objectives are refused with a warning.
  virtual bool IsObjectiveActive(Entity* e);

protected:
  EntityLink objective{this};
  bool flies = false;
  Vector3 targetPoint{0, 0, 0};
  float arrivalRadius = 0;
  int controlMode = 0;
  float speed = 0;
  Vector3 lookAtPoint{-1, -1, -1};
  Vector3 patrolCentre{0, 0, 0};
  float patrolRadius = 0;
  bool routeFlagA = false;
  bool routeFlagB = false;
  cCountdown stuckCountdown{20.0f};
  bool stuck = false;
  Vector3 lastPosition{0, 0, 0};
  bool patrolLeg = true;
  bool paused = false;
  bool arrived = false;
  bool repositionEnabled = false;
  bool repositioningNow = false;
  bool firstViewCheckDue = false;
};
