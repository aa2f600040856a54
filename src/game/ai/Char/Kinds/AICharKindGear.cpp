/*
 * Drives the Gear's action button for two purposes: shooting at its objective and shoving aside a
 * paused walker that blocks it. UpdateActionFlag filters by guard, sight, range, priority and aim,
 * then rolls for the shot, while OnActionUpdate acts outside that chain, on the control's waiting
 * state.
 */
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <cstring>

GVarInt gvShootGearAI("ShootGearAI", 4, 3, "Factor shoot Gear.\n");
GVarFloat gvOffsetAngShootGearAI("OffsetAngShootGearAI", 4, 0.19635f, "Offset angle to shoot the Gear.\n");

cAICharGear::cAICharGear(WalkChar* entity, const int* behaviour) : cAICharGuardedShooter(entity, behaviour) {
  control.reset(new cAICharControlGear(entity, this, behaviour));
}

void cAICharGear::RefreshDistanceBands() {
  const bool player = ObjectiveIsPlayer();
  shootFactor = player ? gvShootGearAI.value : gvShootGearAI.def;
  shootAngleOffset = player ? gvOffsetAngShootGearAI.value : gvOffsetAngShootGearAI.def;
  SetDistanceBands();
}

void cAICharGear::SetDistanceBands() {
  switch (state) {
  case CHASE_WITH_ACTION_CHAR:
    SetCharBand(actionBand, 0, 10000);
    SetCharBand(chaseBand, 400, 1250);
    break;
  // The action band is not written here, so it keeps whatever limits it had before.
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, 400, 1000); break;
  default: cAIChar::SetDistanceBands(); break;
  }
}

void cAICharGear::UpdateActionFlag() {
  if (!GuardObjective()) return;
  const float dh = ObjectiveDistanceFlat();
  if (!IsObjectiveInSight() || !(actionBand[0] < dh && dh < actionBand[1])) {
    PressAction(false);
    objectiveIdleTime = 0;
    return;
  }
  // A stronger action playing does not count as losing the objective.
  if (ActionPriority() > 101 || !AimHolds(dh)) {
    PressAction(false);
    return;
  }
  // The roll is drawn anew on each decision and there is no burst timer: with a factor of 3 the
  // button is down on about one decision in three.
  PressAction(RollShot());
}

// A Gear held up by a walker whose AI is paused pushes it out of the way.
void cAICharGear::OnActionUpdate() {
  const bool mayReposition = state == IN_ROUTE_CHAR || state == PATROL_ZONE_CHAR || state == STATIC_WITH_ACTION_CHAR ||
                             state == STATIC_LOST_CHAR || state == STATIC_OBJ_NOT_ACCESS_CHAR;
  if (mayReposition || !control->IsWaitingForAgent()) return;
  Entity* other = character->GetCollideEntity();
  const char* name = other ? other->GetName() : "";
  // An empty name also stands for having no collision partner, so this one test ends both cases.
  if (!name[0] || std::strcmp(name, "GateKeeper") == 0 || std::strcmp(name, "Sebastian") == 0) return;
  Entity* found = g_World ? g_World->FindEntity(name) : nullptr;
  // The cast gives null when the entity has no AI or another type of agent, and then the button is
  // left alone.
  auto* agent = found ? dynamic_cast<cAIAgent*>(found->GetAI()) : nullptr;
  if (agent && agent->IsPaused()) PressAction(true);
}
