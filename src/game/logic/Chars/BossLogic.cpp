/*
 * Makes the boss alternate between walking about and working at a place found by its dummy name.
 * After the walking time he is sent to the place, slides onto it once he has arrived and it is
 * free, works for the working time and relaxes again. One timer serves both spells, so it is
 * cleared when work starts and when it ends. Without a work place he stays in his other states.
 */
#include "game/logic/Chars/BossLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/Chars/WorkPlaceMoves.h"
#include "game/world/NamedEntityList.h"

GVarString gvBossWorkPlace("BossWorkPlace", 0, "", "Boss' work place dummy name");
GVarFloat gvBossWorkingTime("BossWorkingTime", 0, 60.0f, "Boss working time");
GVarFloat gvBossWalkingTime("BossWalkingTime", 0, 30.0f, "Boss walking time");

// Static, so the flag is shared by every boss logic.
bool cBossLogic::workInterrupted_ = false;

namespace {
constexpr double kWorkPlaceArrivalRadius = 100.0;
constexpr int kDummyNameSize = 128;
} // namespace

cBossLogic::cBossLogic(WalkChar* parent) : cGenCharLogic(parent, false) {
  char name[kDummyNameSize];
  StartDummySearch(gvBossWorkPlace.Str(), true);
  hasWorkPlace_ = NextDummySearchEuler(name, sizeof(name), &workPlace_, &workAngles_);
  if (!hasWorkPlace_)
    LogError("ERROR: no work place dummy matches '%s': the boss '%s' only walks about\n", gvBossWorkPlace.Str(),
             parent->GetName());
}

bool cBossLogic::SetState(int state, Entity* target) {
  if (state != GENCHAR_SPECIAL_BEHAVIOUR_1 && state != GENCHAR_SPECIAL_BEHAVIOUR_2) {
    // Other states cut short a slide still running, which would otherwise go on moving him towards
    // the work place.
    if (parent_->Move().IsMoving()) parent_->Move().SetMoveTime(0);
    return cGenCharLogic::SetState(state, target);
  }
  if (!hasWorkPlace_) {
    LogError("ERROR: the boss '%s' has no work place to go to\n", parent_->GetName());
    return true;
  }
  // False means that nothing changed or a lock holds, so no order may be given to the AI or the
  // body.
  if (!cBaseLogic::SetState(state, target)) return true;
  if (state == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    Vector3 facing{0, 0, -1};
    RotatePitchYaw(facing, 0, workAngles_.y);
    if (cAIChar* ai = parent_->GetCharAI())
      ai->SetState(GO_TO_CHAR, workPlace_.x, workPlace_.y, workPlace_.z, facing.x, facing.y, facing.z,
                   kWorkPlaceArrivalRadius, static_cast<double>(gvGenCharRelaxSpeed.value));
  } else {
    timer_ = 0;
    PlayWithLoop(parent_, "WorkInit", true, "Work", true);
  }
  return true;
}

void cBossLogic::Update(float dt) {
  // This may change the state, so the switch comes after it and acts on the state now in force.
  cGenCharLogic::Update(dt);
  switch (state_) {
  case GENCHAR_RELAX:
  case GENCHAR_STAY:
    timer_ += dt;
    if (timer_ >= gvBossWalkingTime.value && hasWorkPlace_) SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
    break;
  case GENCHAR_SPECIAL_BEHAVIOUR_1:
    if (!HasArrivedAtGoal(parent_)) break;
    parent_->Move().MoveAng = Vector3{0, workAngles_.y, 0};
    // The state is kept while someone else is on the place, so the test is repeated at each update
    // until it is free.
    if (IsPlaceTaken(parent_, workPlace_)) break;
    SlideOntoPlace(parent_, workPlace_);
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, nullptr);
    break;
  case GENCHAR_SPECIAL_BEHAVIOUR_2: StepWork(dt); break;
  default: break;
  }
}

void cBossLogic::StepWork(float dt) {
  if (IsIdle()) {
    workInterrupted_ = true;
  } else if (workInterrupted_) {
    // Back to work after an interruption, he is slid onto the place again in case he was moved off
    // it.
    SlideOntoPlace(parent_, workPlace_);
    workInterrupted_ = false;
  }
  timer_ += dt;
  if (timer_ < gvBossWorkingTime.value) return;
  timer_ = 0;
  PlayWithLoop(parent_, "WorkEnd", true, "Walk", true);
  SetState(GENCHAR_RELAX, nullptr);
}

void cBossLogic::CancelSpecial(bool byLock) {
  // Only a lock during the work itself sends him back to relaxing; on the way to the place nothing
  // is cancelled here.
  if (state_ != GENCHAR_SPECIAL_BEHAVIOUR_2 || !byLock) return;
  if (parent_->Move().IsMoving()) parent_->Move().SetMoveTime(0);
  SetState(GENCHAR_RELAX, nullptr);
}
