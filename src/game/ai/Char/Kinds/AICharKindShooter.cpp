/*
 * Holds the aim, chance and burst steps shared by the shooting kinds, and the guard that notices
 * an objective standing still where it cannot be reached.
 */
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"

#include <cmath>

bool cAICharShooter::ObjectiveIsPlayer() const {
  Entity* o = objective.Get();
  // A missing objective counts as a player, so the current GVar values are used.
  return !o || !o->GetAI();
}

bool cAICharShooter::AimHolds(float flatDistance) const {
  Entity* o = objective.Get();
  if (!o) return false;
  Vector3 forward, to;
  Forward(forward);
  to.Sub(o->GetPosition(), character->GetPosition());
  // Half the angle the target fills widens the tolerance: radius 50 at distance 500 adds about 0.1
  // rad.
  const float spread = std::atan2(CharModelRadius(o), flatDistance);
  return spread + shootAngleOffset > graphgeom::AngleBetween(forward, to);
}

bool cAICharShooter::RollShot() const { return shootFactor <= 0 || Random15() % shootFactor == 0; }

void cAICharShooter::FireTimedBurst() {
  if (input->action) {
    PressAction(attackTime <= shootTime);
    return;
  }
  if (RollShot() && !character->IsFalling() && ActionPriority() == 0) {
    PressAction(true);
    attackTime = 0;
  }
}

bool cAICharGuardedShooter::GuardObjective() {
  Entity* o = objective.Get();
  if (!o) return true;
  const int life = CharLife(o);
  // Life is recorded during the first second of stillness, so the later comparison shows whether
  // the objective was hurt since.
  if (objectiveIdleTime < 1) rememberedObjectiveLife = life;
  if (objectiveIdleTime > 7.5f && life >= rememberedObjectiveLife) {
    if (!control->CanGo(character->GetPosition(), o->GetPosition(), character->GetRadius())) {
      objectiveBlocked = true;
      PressAction(false);
      return false;
    }
    objectiveBlocked = false;
    objectiveIdleTime = 0;
  }
  return true;
}
