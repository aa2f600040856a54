/*
 * Runs a nurse as a state machine of four states. SetState records a state and, when it really
 * changed, turns it into an order for the character's AI; events such as attacks or robberies lead
 * to the escape state, while Update polls the alarm, the timer and the patient to leave a state
 * again. Escape and tending share one timer, which counts time in flight in the first and time in
 * contact with an obstacle in the second.
 */
#include "game/logic/Chars/NurseLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/world/World.h"

GVarFloat gvNurseRelaxSpeed("NurseRelaxSpeed", 0, 0.3f, "Nurse relax patrol speed");
GVarFloat gvNurseAlertSpeed("NurseAlertSpeed", 0, 1.0f, "Nurse alert patrol speed");
GVarFloat gvNurseEscapeTime("NurseEscapeTime", 0, 8.0f, "Seconds a nurse flees from a threat");
GVarFloat gvNurseBankerDetect("NurseBankerDetect", 0, 30.0f,
                              "Percentage added to the robbed amount for a nurse noticing a robbery");
GVarFloat gvNursePoliceRefuse("NursePoliceRefuse", 0, 50.0f, "Percentage of times a nurse pays the police");

namespace {

constexpr double kNurseFleeSpeed = 1.0;
constexpr double kNurseTendSpeed = 1.0;

bool NurseAlarmOn() { return g_World && g_World->Alarm().IsOn(); }

} // namespace

cNurseLogic::cNurseLogic(WalkChar* parent) : cBaseLogic(parent) { SetState(NURSE_RELAX, nullptr); }

bool cNurseLogic::SetState(int state, Entity* target) {
  const bool applied = cBaseLogic::SetState(state, target);
  // A repeated escape order restarts the timer even if nothing changed, so a new threat prolongs
  // the flight; a repeated order to tend the same patient leaves the stuck time running.
  if (state == NURSE_ESCAPE || (applied && state == NURSE_ATTACK)) stateTimer_ = 0;
  if (!applied) return true;
  UpdateArrow();
  if (cAIChar* ai = parent_->GetCharAI()) Order(ai);
  return true;
}

void cNurseLogic::Order(cAIChar* ai) {
  Entity* t = target_.Get();
  switch (state_) {
  case NURSE_RELAX:
  case NURSE_ALERT: {
    const float speed = state_ == NURSE_RELAX ? gvNurseRelaxSpeed.value : gvNurseAlertSpeed.value;
    ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, static_cast<double>(actionRadius_),
                 static_cast<double>(speed), state_ == NURSE_RELAX ? 1 : 0);
    break;
  }
  case NURSE_ESCAPE: ai->SetState(GET_AWAY_CHAR, t, kNurseFleeSpeed); break;
  case NURSE_ATTACK: ai->SetState(CHASE_WITH_ACTION_CHAR, t, kNurseTendSpeed); break;
  default: break;
  }
}

void cNurseLogic::UpdateArrow() {
  // Recomputed on every update as well as on state changes, because the alarm and the effect lock
  // can change without a SetState call.
  parent_->Arrow().ArrowCanUse =
      !effectLocked_ && !NurseAlarmOn() && state_ != NURSE_ESCAPE && state_ != NURSE_ATTACK;
}

void cNurseLogic::RelaxOrAlert() { SetState(NurseAlarmOn() ? NURSE_ALERT : NURSE_RELAX, nullptr); }

void cNurseLogic::OnAttacked(Entity* attacker) {
  if (!effectLocked_ && !Tending()) SetState(NURSE_ESCAPE, attacker);
}

void cNurseLogic::OnPointed(Entity* accuser) {
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  // Of all those who may point at her, only player 0 scares her.
  if (!effectLocked_ && !Tending() && accuser && accuser == player) SetState(NURSE_ESCAPE, player);
}

void cNurseLogic::OnRobbed(Entity* thief, float amount) {
  if (amount <= 0 || Tending()) return;
  // While idle she reacts only to a robbery by player 0, and only when no effect locks her.
  if (IsIdle() && (!thief || thief != g_World->GetPlayer(0) || effectLocked_)) return;
  // The robbed amount works as a percentage: with the default 30, an amount of 20 makes her flee
  // when the draw is below 50.
  if (100.0f * RandomUnit() >= amount + gvNurseBankerDetect.value) return;
  SetState(NURSE_ESCAPE, thief);
}

bool cNurseLogic::PaysPolice(Entity* police) {
  // A locked nurse skips the draw and does not pay; not paying puts her to flight from the police
  // character.
  if (!effectLocked_ && 100.0f * RandomUnit() < gvNursePoliceRefuse.value) return true;
  SetState(NURSE_ESCAPE, police);
  return false;
}

void cNurseLogic::Update(float dt) {
  cBaseLogic::Update(dt);
  UpdateArrow();
  // Under an effect lock no transition is made here and the timer stands still.
  if (effectLocked_) return;
  switch (state_) {
  case NURSE_RELAX:
    if (NurseAlarmOn()) SetState(NURSE_ALERT, nullptr);
    break;
  case NURSE_ALERT:
    if (!NurseAlarmOn()) SetState(NURSE_RELAX, nullptr);
    break;
  case NURSE_ESCAPE:
    if (IsIdle()) {
      // Filling the timer to its limit makes the flight end on the first update after the hold:
      // with the default, 8.0 plus any positive step exceeds 8.0.
      stateTimer_ = gvNurseEscapeTime.value;
      break;
    }
    stateTimer_ += dt;
    if (stateTimer_ > gvNurseEscapeTime.value) RelaxOrAlert();
    break;
  case NURSE_ATTACK: {
    Entity* patient = target_.Get();
    if (!patient) {
      RelaxOrAlert();
    } else if (parent_->GetCollideEntity()) {
      // Only unbroken contact counts, since an update without a collision sets the timer back to
      // 0. Whether the patient is still dazed is not looked at during contact.
      stateTimer_ += dt;
      if (stateTimer_ > kStuckTime) RelaxOrAlert();
    } else {
      stateTimer_ = 0;
      cActCtrl* ctrl = patient->IsType("WalkChar") ? static_cast<WalkChar*>(patient)->GetActCtrl() : nullptr;
      if (!ctrl || !ctrl->IsPlaying("Dazed")) RelaxOrAlert();
    }
    break;
  }
  default: break;
  }
}
