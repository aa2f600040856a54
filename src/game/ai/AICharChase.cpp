// The chase of the objective in its least form: the walker steers straight
// at the objective while it can go there, else follows a route planned to
// it (again every 5 s), keeping the distance bands. Strafing and circling
// to the objective's back come with the character kinds.
#include "game/ai/AICharControl.h"
#include "game/entities/Entity.h"
#include "game/global/Check.h"

bool cAICharControl::StartChase(float nearBand, float farBand, float speed) {
  Entity* o = Objective();
  CheckText(m_Objective != nullptr, "objDin != NULL");
  CheckText(o != nullptr, "objDin->GetRoot() != NULL");
  m_NearBand = nearBand;
  m_FarBand = farBand;
  m_ArrivalRadius = CollisionRadius(o);
  SetSpeed(speed);
  m_DirectToObjective = false;
  m_TimerChaseReplan.Finish();
  return UpdateChaseRoute();
}

bool cAICharControl::UpdateChaseRoute() {
  Entity* o = Objective();
  if (!o) return false;
  Vector3 p;
  Position(p);
  const Vector3 target = o->GetPosition();
  if (CanGoToDestination(p, target, m_BodyRadius)) {
    m_DirectToObjective = true;
    return SetDirectRoute(target);
  }
  const bool wasDirect = m_DirectToObjective;
  m_DirectToObjective = false;
  m_TimerChaseReplan.Step(m_Dt);
  bool due = wasDirect || m_Route.empty();
  while (m_TimerChaseReplan.Expired(nullptr)) due = true;
  return due ? PlanRoute(target) : true;
}

bool cAICharControl::UpdateChase() {
  if (!UpdateChaseRoute()) return false;
  if (!m_DirectToObjective && !FollowRoute()) return false;
  if (m_DirectToObjective)
    ChaseCollisionStep();
  else
    UpdateAgentCollision();
  Turn();
  KeepChaseDistance();
  return true;
}

// No chase strafing yet: nothing to end.
bool cAICharControl::CheckStrafe() { return false; }
