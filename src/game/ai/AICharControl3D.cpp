// The control of characters that fly, in its least form: routes and
// passage tests on the flyers' graph, distances and turns in 3D. Its own
// strafing and height keeping come with the flying kinds.
#include "game/ai/AIChar.h"
#include "game/ai/AICharControl2D.h"
#include "game/ai/AStar.h"
#include "game/ai/GraphMap.h"
#include "game/ai/NodesWorld.h"
#include "game/entities/WalkChar.h"

#include <cmath>

namespace {

class cAICharControl3D : public cAICharControl {
public:
  cAICharControl3D(WalkChar* entity, cAIChar* agent, const int* behaviour)
      : cAICharControl(entity, agent, behaviour) {}

  // Without a flyers' graph the answer is no, and CanGoBack and CanGoToDestination, which ask
  // here, refuse as well.
  bool CanGo(const Vector3& from, const Vector3& to, float radius) override {
    CNodesWorld* graph = TheNodesWorld();
    return graph && graph->CanGo(from, to, radius, radius, nullptr, 0);
  }
  bool CanSee(const Vector3& from, const Vector3& to) override {
    Vector3 hit;
    return !GraphMap::Current().LineHit(from, to, hit);
  }
  // Tests the point that mirrors `to` across `from`, a step back as long as the distance between
  // them: from x = 10 and to x = 30 give back x = -10.
  bool CanGoBack(const Vector3& from, const Vector3& to, float radius) override {
    Vector3 back;
    back.Sub(from, to);
    back.AddTo(from);
    return CanGo(from, back, radius);
  }

protected:
  bool CanGoToDestination(const Vector3& from, const Vector3& to, float radius) override {
    return CanGo(from, to, radius);
  }
  float Distance(const Vector3& a, const Vector3& b) const override {
    return std::sqrt(graphgeom::SquaredDistance(a, b));
  }
  bool PlanRoute(const Vector3& point) override {
    // The global is held by its base type; the cast gives null when there is no searcher or it is
    // of another type.
    return PlanRouteWith(dynamic_cast<cAStar*>(AStar), point, 0);
  }
  void JitterRoutePoint(int) override {}
  void Turn() override { TurnToSteerPoint(); }
  bool PlanPathAlongDirection() override {
    CNodesWorld* graph = TheNodesWorld();
    std::list<Vector3> path;
    Vector3 p;
    Position(p);
    // The && chain skips the search when the graph is absent or not created, and AcceptPath then
    // gets false with an empty list.
    const bool found = graph && graph->IsCreated() &&
                       graph->GetPath(path, gvDepthPathRouteInDoorAI.value, m_PathDir, p, m_PathFlagA, m_PathState,
                                      m_BodyRadius, m_PathFlagB);
    path.reverse();
    return AcceptPath(found, path);
  }
  // Flyers use no distance bands here: they walk forward however near the objective is.
  void KeepChaseDistance() override { WalkForward(); }
};

} // namespace

// The caller owns the returned control; cAIChar keeps it for its own lifetime.
cAICharControl* CreateCharControl(WalkChar* entity, cAIChar* agent, const int* behaviour, bool flies) {
  if (flies) return new cAICharControl3D(entity, agent, behaviour);
  return new cAICharControl2D(entity, agent, behaviour);
}
