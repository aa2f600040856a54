/*
 * Runs a gate keeper that is either relaxed and watching for the player or hidden in its shell.
 * Update counts the hiding time down and reopens the shell once the alarm is off, while an alarm
 * shuts it again. SetState keeps animation, timer and arrow in line with the state.
 */
#include "game/logic/Chars/GateKeeperLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/CharView.h"
#include "game/world/World.h"

#include <cstring>

GVarFloat gvGateKeeperHiddenTime("GateKeeperHiddenTime", 0, 5.0f, "Gate keeper minimum time in the shell");
GVarFloat gvGateKeeperStdFovX("GateKeeperStdFovX", 0, 2.3561945f, "Gate keeper vertical field of view");
GVarFloat gvGateKeeperStdFovY("GateKeeperStdFovY", 0, 1.5707964f, "Gate keeper horizontal field of view");
GVarFloat gvGateKeeperStdFar("GateKeeperStdFar", 0, 1000.0f, "Gate keeper view distance");

namespace {

bool GateAlarmOn() { return g_World && g_World->Alarm().IsOn(); }

} // namespace

cGateKeeperLogic::cGateKeeperLogic(WalkChar* parent) : cBaseLogic(parent) { SetState(GATEKEEPER_RELAX, nullptr); }

void cGateKeeperLogic::HideUnlessIdle() {
  if (!IsIdle()) SetState(GATEKEEPER_HIDDEN, nullptr);
}

void cGateKeeperLogic::OnNurseAction(Entity*) {
  SetState(GATEKEEPER_HIDDEN, nullptr);
  cActCtrl* ctrl = parent_->GetActCtrl();
  // Cuts the closing animation short, so the shell is shut at once.
  if (ctrl && ctrl->IsPlaying("Hide")) ctrl->SetAction("Hidden", true, 1.0f);
}

void cGateKeeperLogic::OnPoliceChase(Entity*) {
  LogWarning("Ojito de pared intenta huir de un poli peque\xF1o. Esto no debe pasar nunca\n");
}

void cGateKeeperLogic::UpdateArrow() {
  parent_->Arrow().ArrowCanUse = !effectLocked_ && !GateAlarmOn() && state_ != GATEKEEPER_HIDDEN;
}

bool cGateKeeperLogic::SetState(int state, Entity* target) {
  cAction* hide = parent_->GetAction("Hide");
  // Without a "Hide" action it can't hide at all; this is the one case that returns false.
  if (state == GATEKEEPER_HIDDEN && !hide) return false;
  const bool applied = cBaseLogic::SetState(state, target);
  if (applied) UpdateArrow();
  cActCtrl* ctrl = parent_->GetActCtrl();
  // The default loop tells whether the shell is shut, so that neither opening nor closing is
  // played twice.
  const bool shut = ctrl && std::strcmp(ctrl->GetDefLoop(), "Hidden") == 0;
  if (state == GATEKEEPER_RELAX) {
    if (applied && shut) {
      ctrl->SetAction("Unhide", true, 1.0f);
      ctrl->SetDefLoop("Relax", true);
    }
    hiddenTimer_ = 0;
  } else if (state == GATEKEEPER_HIDDEN) {
    if (applied && ctrl && !shut) {
      ctrl->PlayAction(hide, true, true, 1.0f);
      ctrl->SetDefLoop("Hidden", true);
    }
    // Set even if the shell was already shut: a new scare after 3 of 5 seconds starts the full 5
    // again.
    hiddenTimer_ = gvGateKeeperHiddenTime.value;
  }
  return true;
}

void cGateKeeperLogic::ApplyDefaultState() {
  SetState(GateAlarmOn() ? GATEKEEPER_HIDDEN : GATEKEEPER_RELAX, nullptr);
}

void cGateKeeperLogic::Update(float dt) {
  // Renewed on each update, so damage can't add up to a death and there is no money to take.
  if (!parent_->Invulnerable) parent_->Life = kUnkillableLife;
  parent_->Money = 0;
  parent_->MoneyReward = 0;
  cBaseLogic::Update(dt);
  UpdateArrow();
  // The hiding time stands still while an effect holds the keeper.
  if (effectLocked_) return;
  if (state_ == GATEKEEPER_HIDDEN) {
    if (hiddenTimer_ >= 0) hiddenTimer_ -= dt;
    // Both conditions must hold: during a long alarm the timer stays below zero, and the shell
    // opens on the first update after it ends.
    if (hiddenTimer_ < 0 && !GateAlarmOn()) SetState(GATEKEEPER_RELAX, nullptr);
  } else if (state_ == GATEKEEPER_RELAX) {
    if (!IsIdle()) Watch();
    if (GateAlarmOn()) SetState(GATEKEEPER_HIDDEN, nullptr);
  }
}

// Faces the player in view; looks back to its wall once he has gone.
void cGateKeeperLogic::Watch() {
  cActCtrl* ctrl = parent_->GetActCtrl();
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  if (player && IsPointInView(parent_, player->GetPosition(), gvGateKeeperStdFar.value, gvGateKeeperStdFovY.value,
                              gvGateKeeperStdFovX.value, true)) {
    // Turning starts only from "Relax" and ends only from "FaceToTalk", so an opening shell is not
    // interrupted.
    if (ctrl && ctrl->IsPlaying("Relax")) {
      ctrl->ChangeAction("FaceToTalk", false, 1.0f);
      parent_->SelectEntity(player);
    }
  } else if (ctrl && ctrl->IsPlaying("FaceToTalk")) {
    parent_->SelectEntity(nullptr);
    ctrl->ChangeAction("Relax0", true, 1.0f);
  } else {
    Vector3 angles;
    parent_->GetAng(angles);
    parent_->SetAng(angles);
  }
}
