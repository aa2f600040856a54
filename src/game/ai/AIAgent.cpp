/*
 * Gives moving agents a shared frame and stuck detection. Update runs the base timers first and
 * then CheckStuck, which compares positions taken one countdown period apart and raises its event
 * through the virtual OnEvent, so the derived agent decides what follows. The objective is held
 * through a link and can be empty, which the name query and the activity test both allow for.
 */
#include "game/ai/AIAgent.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/global/Random.h"

#include <cfloat>
#include <cmath>
#include <cstring>

cAIAgent::cAIAgent(Entity* owner) : cAI(owner) {
  // Walking characters that fly join the flyers when their kind exists.
  flies = owner && owner->IsType("Car");
  if (owner) lastPosition = owner->GetPosition();
}

cAIAgent::~cAIAgent() { objective.Unlink(); }

void cAIAgent::Update(float step) {
  cAI::Update(step);
  CheckStuck(step);
}

bool cAIAgent::GetSetString(const char* name, const char** value, bool set) {
  if (!name || std::strcmp(name, "Target") != 0 || set) return false;
  *value = objective.Get() ? objective.GetName() : "";
  return true;
}

void cAIAgent::CheckStuck(float step) {
  if (!IsMoving()) {
    // No real position lies within 1.0 of FLT_MAX, so the first period that ends after movement
    // resumes cannot count as stuck.
    lastPosition.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    return;
  }
  stuckCountdown.Step(step);
  float length;
  while (stuckCountdown.Expired(&length)) {
    const Vector3& now = entity->GetPosition();
    // All three axes must stay under the limit: a drift of 0.9 on each is stuck, while 1.0 on one
    // of them is not.
    stuck = std::fabs(now.x - lastPosition.x) < 1.0f && std::fabs(now.y - lastPosition.y) < 1.0f &&
            std::fabs(now.z - lastPosition.z) < 1.0f;
    if (stuck) OnEvent(kEventStuck);
    lastPosition = now;
  }
}

Vector3* cAIAgent::RandomFreePosNear(Vector3* out, const Vector3* centre, float radius) {
  *out = *centre;
  if (!flies) return out; // walkers need the walkers' graph, which this level kind lacks
  Obj* obj = dynamic_cast<Obj*>(entity);
  const float bodyRadius = obj ? obj->GetRadius() : 0.0f;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Vector3 candidate;
    candidate.x = centre->x + RandomInRange(-radius, radius);
    candidate.y = centre->y + RandomInRange(-radius, radius);
    candidate.z = centre->z + RandomInRange(-radius, radius);
    Vector3 hit;
    // The sphere is swept from the centre, so an accepted point can also be reached from there in
    // a straight line by a body of this radius.
    if (!WorldSphereCollisionTest(centre, &candidate, bodyRadius, &hit, nullptr)) {
      *out = candidate;
      return out;
    }
  }
  return out;
}

bool cAIAgent::IsObjectiveActive(Entity* e) {
  if (!e) {
    LogWarning("Objetivo dinámico = NULL\n");
    return false;
  }
  if (!e->IsActive()) {
    LogWarning("Objetivo dinámico: %s Inactivo\n", e->GetName());
    return false;
  }
  return true;
}
