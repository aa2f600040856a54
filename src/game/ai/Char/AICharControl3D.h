#pragma once
#include "game/ai/Char/AICharControl.h"

extern GVarFloat gvDistShirkCharAI;  // "DistShirkCharAI"
extern GVarFloat gvMarginCollCharAI; // "MarginCollCharAI"
extern GVarInt gvShowShirkAI;        // "ShowShirkAI"
extern GVarString gvNameDebugShirkAI; // "NameDebugShirkAI"

// The control of characters that fly: distances over x, y and z, routes on
// the flyers' graph with its searcher, and bundles of map lines around the
// body (no floor at all) to tell where the flyer can go straight.
class cAICharControl3D : public cAICharControl {
public:
  cAICharControl3D(WalkChar* entity, cAIChar* agent, const int* behaviour)
      : cAICharControl(entity, agent, behaviour) {}

  bool CanGo(const Vector3& from, const Vector3& to, float radius) override;
  bool CanSee(const Vector3& from, const Vector3& to) override;
  bool CanGoBack(const Vector3& from, const Vector3& to, float radius) override;
  bool IsStrafeBlocked(int side) override;

  // Walks an arc of `radius` around `centre` from the start direction to
  // the end direction (the short way with `shortArc`), testing the map or
  // the other entities at about one body radius apart.
  bool IsArcFreeOfMap(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                      bool shortArc) override;
  bool IsArcFreeOfAgents(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                         bool shortArc) override;
  // Whether the flyer can step round `other` to a side (1, 2). A null
  // other is refused with a logged error.
  bool CanShirk(int side, Entity* other, bool testMap, float mapRadius, bool testAgents, float agentRadius,
                bool shortArc) override;
  bool IsAgentAhead(Entity* other, Vector3& toOther, Vector3& walking) override;
  bool IsPointInShirkZone(const Vector3& point, Entity* other) override;
  bool IsAgentBeyondShirkZone(Entity* other) override;
  float GetShirkDistance(Entity* other) override;
  float GetAgentTestRadius(Entity* other) override;
  bool IsOnGraph(const Vector3& point);
  float DistanceSq(const Vector3& a, const Vector3& b) const;
  bool IsEntityInFront(Entity* entity, float angle);
  bool IsEntityBehind(Entity* entity, float angle);

protected:
  bool CanGoToDestination(const Vector3& from, const Vector3& to, float radius) override;
  float Distance(const Vector3& a, const Vector3& b) const override;
  bool PlanRoute(const Vector3& point) override;
  void JitterRoutePoint(int index) override;
  void Turn() override;
  bool PlanPathAlongDirection() override;
  void KeepChaseDistance() override;
  // Reached within 200 on every axis; the kind never forces the straight
  // chase.
  bool UpdateChaseRoute() override { return RefreshChaseRoute(true, false); }

private:
  enum class ProbeKind { Straight, Converging };
  float Radius() const;
  // The centre line and the eight body lines from `from` toward `to`.
  bool BodyProbes(const Vector3& from, const Vector3& to, ProbeKind kind);
  // The eight lines from the body offsets of `dir`, each `length` long
  // along `dir` (or toward `target` when converging); false on a hit.
  bool BodyLines(const Vector3& from, const Vector3& dir, float length, const Vector3* target);
  // The points of an arc walk; false when no step can be taken.
  void ArcPoints(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                 bool shortArc, float step, std::vector<Vector3>& points) const;
  bool GraphReady(const char* request);
  bool IsEntityWithin(Entity* entity, const Vector3& heading, float angle);
};
