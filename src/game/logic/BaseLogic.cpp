/*
 * Holds the state, target and patrol origin of a walking character and decides when an effect
 * suspends them. Each update compares the body action with the locking actions and the effects; a
 * change of the lock goes through SetIdle, which stops the AI or enters the stored state again.
 * The same update levels an idle gaze, times contact with obstacles and wakes a dazed character.
 * The GetSet methods give access to the fields by name, mostly through the setters, so that a
 * running patrol is ordered again when its area changes.
 */
#include "game/logic/BaseLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/WalkerReadings.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

GVarFloat gvLogicAwakeTime("LogicAwakeTime", 0, 90.0f, "Seconds a character stays dazed before it wakes up.");
GVarFloat gvGearRageMaxTime("GearRageMaxTime", 0, 10.0f,
                            "Seconds of contact after which the police remove the obstacle.");
GVarFloat gvDefActionRadius("DefActionRadius", 0, 5000.0f, "Initial action radius of the characters.");

namespace {

constexpr float kLevelPitch = 0.15707963f; // 9 degrees
constexpr float kLevelGain = -0.2f;

// Where an entity looks: (0, 0, -1) turned by its pitch and heading.
Vector3 FacingOf(Entity* entity) {
  // An entity that is no Obj keeps zero angles and so looks along (0, 0, -1).
  Vector3 angles{0, 0, 0};
  if (entity->IsType("Obj")) static_cast<Obj*>(entity)->GetAng(angles);
  Vector3 facing{0, 0, -1};
  RotatePitchYaw(facing, angles.x, angles.y);
  return facing;
}

} // namespace

cBaseLogic::cBaseLogic(WalkChar* parent)
    : parent_(parent), actionRadius_(gvDefActionRadius.value), origin_(parent->GetPosition()),
      originAng_(FacingOf(parent)) {}

// Asked for every member of a group at every group step: no texts compare
// for a logic that sits on its own walking character.
cBaseLogic* GetCharLogic(Entity* entity) {
  cLogic* logic = entity ? entity->GetLocalLogic() : nullptr;
  cBaseLogic* own = logic ? logic->AsCharLogic() : nullptr;
  if (!own) return nullptr;
  // The pointer comparison comes first, so the type is only asked when the logic belongs to
  // another entity.
  return own->GetParent() == entity || entity->IsType("WalkChar") ? own : nullptr;
}

bool cBaseLogic::SetState(int state, Entity* target) {
  // An idle logic gets past this test even with the same state and target; that is how
  // SetIdle(false) starts the stored state again.
  if (state == state_ && target == target_.Get() && !idle_ && !alwaysLocked_) return false;
  target_.Set(target);
  state_ = state;
  // State and target are stored even under a lock. The false result then tells a derived SetState
  // to give no orders, and the state waits for the lock to end.
  idle_ = effectLocked_ || alwaysLocked_;
  return !idle_;
}

void cBaseLogic::SetIdle(bool idle) {
  // A request to resume while a lock holds falls through to the stop below, so the character stays
  // still.
  if (!idle && !effectLocked_ && !alwaysLocked_) {
    SetState(state_, target_.Get());
    return;
  }
  if (cAIChar* ai = parent_->GetCharAI()) ai->SetState(STATIC_CHAR);
  idle_ = true;
}

bool cBaseLogic::CheckEffect() {
  const char* action = BodyActionOf(parent_);
  return checkedAction_.Is(action) ? effectLocked_ : DecideEffect(action);
}

bool cBaseLogic::DecideEffect(const char* action) {
  checkedAction_.Set(action);
  // The first match wins and skips the effects below. Without clearsDaze the daze flag is left as
  // it was, so a daze keeps its time.
  for (const LockingAction& lock : lockingActions_) {
    if (lock.prefix ? !TextStartsWith(action, lock.name) : !SameText(action, lock.name)) continue;
    if (lock.clearsDaze) dazed_ = false;
    effectLocked_ = true;
    return true;
  }
  // Crazy, Flashed and Dazed differ at their first letter, which most
  // actions share with none of them.
  dazed_ = false;
  // The first letter is already matched, so only the rest is compared: "DazedEnd" matches 'D' and
  // then "azed".
  switch (action[0]) {
  case 'C': effectLocked_ = TextStartsWith(action + 1, "razy"); break;
  case 'F': effectLocked_ = TextStartsWith(action + 1, "lashed"); break;
  case 'D': dazed_ = effectLocked_ = TextStartsWith(action + 1, "azed"); break;
  default: effectLocked_ = false; break;
  }
  return effectLocked_;
}

void cBaseLogic::RefreshPatrol() {
  if (idle_ || effectLocked_ || alwaysLocked_) return;
  cAIChar* ai = parent_->GetCharAI();
  if (!ai || ai->GetState() != PATROL_ZONE_CHAR) return;
  // SetState would refuse the same state and target on an active logic. Marking it idle first lets
  // the call through, so the patrol can take up the new origin or radius.
  idle_ = true;
  SetState(state_, target_.Get());
}

void cBaseLogic::SetActionRadius(float radius) {
  if (radius == actionRadius_) return;
  actionRadius_ = radius;
  RefreshPatrol();
}

void cBaseLogic::SetOrigin(float x, float y, float z) {
  if (x == origin_.x && y == origin_.y && z == origin_.z) return;
  origin_ = Vector3{x, y, z};
  RefreshPatrol();
}

void cBaseLogic::SetOriginAng(float x, float y, float z) {
  if (x == originAng_.x && y == originAng_.y && z == originAng_.z) return;
  originAng_ = Vector3{x, y, z};
  RefreshPatrol();
}

void cBaseLogic::ResetOrigin(Entity* entity) {
  const Vector3& p = entity->GetPosition();
  SetOrigin(p.x, p.y, p.z);
  // originAng_ holds a direction vector, not angles: a character with zero pitch and heading
  // stores (0, 0, -1).
  const Vector3 facing = FacingOf(entity);
  SetOriginAng(facing.x, facing.y, facing.z);
}

// The lowest bit of the random number decides, whoever asks.
bool cBaseLogic::PaysPolice(Entity*) { return (Random15() & 1) != 0; }

// An effect stops the character and its end resumes the state; a dazed
// character wakes up after a while.
void cBaseLogic::Update(float dt) {
  // CheckEffect overwrites effectLocked_, so the old value must be read before it. SetIdle is
  // called on a change only; calling it at every step would undo an idle flag set by other means.
  const bool wasLocked = effectLocked_;
  if (CheckEffect() != wasLocked) SetIdle(effectLocked_);
  if (IsIdle() && !effectLocked_) LevelGaze();
  // Most characters touch nothing.
  if (Entity* other = parent_->GetCollideEntity()) UpdateRage(other, dt);
  else rageTime_ = 0;
  if (!dazed_) {
    // Each daze counts from zero, as the time does not carry over from an earlier one.
    dazedTime_ = 0;
    return;
  }
  dazedTime_ += dt;
  if (dazedTime_ <= gvLogicAwakeTime.value) return;
  if (cActCtrl* ctrl = parent_->GetActCtrl()) {
    ctrl->SetDefLoop("Relax", true);
    ctrl->SetAction("DazedEnd", true, 1.0f);
  }
  // "DazedEnd" also begins with "Dazed", so the daze flag stays up while it plays. Without the
  // reset the wake-up would be ordered again at the next step.
  dazedTime_ = 0;
}

void cBaseLogic::LevelGaze() {
  cActCtrl* ctrl = parent_->GetActCtrl();
  if (!ctrl || !ctrl->IsPlaying("Relax")) return;
  const float pitch = GetWalkerViewPitch(parent_);
  // The turn is against the pitch and shrinks with it: a pitch of 0.3 gives -0.06, while 0.1 lies
  // within the 9 degrees and gives 0.
  SetWalkerFloat(parent_, "InCtrl_VRot", std::fabs(pitch) > kLevelPitch ? kLevelGain * pitch : 0.0f);
}

// While the alarm is on, or the touched one is the player, the time keeps
// growing and nothing happens. An empty NotCleanableByGear spares no one. The
// touched entity comes from the character's link to it (the link lets go of
// an entity that is deleted), not from its name.
void cBaseLogic::UpdateRage(Entity* other, float dt) {
  // Counts contact with anything: going from one obstacle straight to another keeps the time, and
  // a step without contact clears it.
  rageTime_ += dt;
  if (rageTime_ <= gvGearRageMaxTime.value || !g_World || g_World->Alarm().IsOn()) return;
  if (other == g_World->GetPlayer(0)) return;
  const char* spared = gvNotCleanableByGear.Str();
  if (*spared && std::strcmp(ActiveClassName(other), spared) == 0) return;
  Entity* victim = other;
  // Touching a Gear, or a character with RadarShow set, turns the call round: this logic's own
  // character becomes the victim.
  if (other->IsType("WalkChar") &&
      (std::strcmp(ActiveClassName(other), "Gear") == 0 || static_cast<WalkChar*>(other)->RadarShow != 0))
    victim = parent_;
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  police.GearAttack(victim, false);
  police.SentinelAttackNPC(victim);
  rageTime_ = 0;
}

bool cBaseLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "Lock") == 0) {
    // The lock can only be read by name, since the effect check alone decides it.
    if (set) return false;
    *value = effectLocked_ ? 1 : 0;
  } else if (std::strcmp(name, "AlwaysLock") == 0) {
    if (set) alwaysLocked_ = *value != 0;
    else *value = alwaysLocked_ ? 1 : 0;
  } else if (std::strcmp(name, "Idle") == 0) {
    if (set) SetIdle(*value != 0);
    else *value = IsIdle() ? 1 : 0;
  } else if (std::strcmp(name, "State") == 0) {
    // Writes the field without SetState, so it gives no orders by itself; the end of an idle spell
    // enters the state stored here.
    if (set) state_ = *value;
    else *value = state_;
  } else {
    return cLogic::GetSetInt(name, value, set);
  }
  return true;
}

bool cBaseLogic::GetSetFloat(const char* name, double* value, bool set) {
  if (std::strcmp(name, "ActionRadius") != 0) return cLogic::GetSetFloat(name, value, set);
  if (set) SetActionRadius(static_cast<float>(*value));
  else *value = actionRadius_;
  return true;
}

bool cBaseLogic::GetSetString(const char* name, const char** value, bool set) {
  if (std::strcmp(name, "Target") != 0) return cLogic::GetSetString(name, value, set);
  // Keeps the current state and changes its target. An empty name, or no world, sets a null
  // target.
  if (!set) *value = target_.GetName();
  else SetState(state_, **value && g_World ? g_World->FindEntity(*value) : nullptr);
  return true;
}

bool cBaseLogic::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  Vector3* field = std::strcmp(name, "Origin") == 0      ? &origin_
                   : std::strcmp(name, "OriginAng") == 0 ? &originAng_
                                                         : nullptr;
  if (!field) return cLogic::GetSetVector(name, x, y, z, set);
  // Reading copies straight from the field, but writing goes through the setters, which skip equal
  // values and refresh the patrol.
  if (!set) {
    *x = field->x;
    *y = field->y;
    *z = field->z;
  } else if (field == &origin_) {
    SetOrigin(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z));
  } else {
    SetOriginAng(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z));
  }
  return true;
}
