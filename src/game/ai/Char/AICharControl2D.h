#pragma once
#include "game/ai/Char/AICharControl.h"

// The control of walkers: distances over x and z, routes on the walkers'
// graph with its searcher, and bundles of map lines around the body to
// tell where the walker can go straight.
class cAICharControl2D : public cAICharControl {
public:
  cAICharControl2D(WalkChar* entity, cAIChar* agent, const int* behaviour)
      : cAICharControl(entity, agent, behaviour) {}

  bool CanGo(const Vector3& from, const Vector3& to, float radius) override;
  bool CanSee(const Vector3& from, const Vector3& to) override;
  bool CanGoBack(const Vector3& from, const Vector3& to, float radius) override;
  // Whether the walker's sphere fits on the floor just before whatever lies
  // between its feet and the point.
  bool HasFloorAhead(const Vector3& point);
  // The floor below the point raised by the walker's height; false (out =
  // in) without one.
  bool FindFloorPoint(const Vector3& in, Vector3& out) const;
  bool CanFinalApproach(const Vector3& body, const Vector3& lowFrom, const Vector3& lowTo);

protected:
  bool CanGoToDestination(const Vector3& from, const Vector3& to, float radius) override;
  float Distance(const Vector3& a, const Vector3& b) const override;
  bool PlanRoute(const Vector3& point) override;
  void JitterRoutePoint(int index) override;
  void Turn() override;
  bool PlanPathAlongDirection() override;
  void KeepChaseDistance() override;
  // The distance bands: advance beyond the far band until nearer than
  // `advanceEnd`, back away inside the near band until farther than
  // `backEnd` or until backing is blocked.
  void KeepBands(float advanceEnd, float backEnd);
  Vector3 Planar(const Vector3& v) const override { return Vector3{v.x, 0, v.z}; }
  bool IsArcFreeOfMap(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                      bool shortArc) override;
  bool IsArcFreeOfAgents(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                         bool shortArc) override;

private:
  float Height() const;
  // The body point over the floor below `from` and the low points over the
  // floors below both; false without a floor.
  bool BodyPoints(const Vector3& from, const Vector3& to, float radius, Vector3& body, Vector3& lowF,
                  Vector3& lowT) const;
  // The corridor probes; with `final` the last-step probes while walking.
  bool Corridor(const Vector3& from, const Vector3& to, float radius, bool final);
};
