/*
 * Moves an office worker through a cycle of strolling, walking to a desk, working and getting up,
 * and breaks it off for an escape. StepAtDesk, registered as the special rule, drives the cycle: a
 * countdown in GENCHAR_RELAX or GENCHAR_STAY leads to GENCHAR_SPECIAL_BEHAVIOUR_1, the walk to the
 * seat; SitDown then enters GENCHAR_SPECIAL_BEHAVIOUR_2, where StepWork counts down to GetUp.
 * Workers compete for desks through one static list, and AssignDesktop takes a desk off it before
 * tying it. Update follows one branch per call, which scripts can choose through the attributes at
 * the end.
 */
#include "game/logic/Chars/FunctionaryLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/ForeignGVar.h"
#include "game/logic/Chars/WorkPlaceMoves.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>
#include <utility>

GVarString gvDesktopsFunctionaryListName("DesktopsFunctionaryListName", GVF_READONLY, "DesktopsFunctionary",
                                         "Desktops functionary list name");
GVarString gvRelaxSeatsFunctionaryListName("RelaxSeatsFunctionaryListName", GVF_READONLY, "RelaxSeatsFunctionary",
                                           "Relax seats functionary list name");
GVarFloat gvFunctionaryMinTimeToSitDown("FunctionaryMinTimeToSitDown", 0, 15.0f, "Functionary min time to sit down");
GVarFloat gvFunctionaryMaxTimeToSitDown("FunctionaryMaxTimeToSitDown", 0, 30.0f, "Functionary max time to sit down");
GVarFloat gvFunctionaryMintimeToStopWorking("FunctionaryMintimeToStopWorking", 0, 30.0f,
                                            "Functionary min time to get up");
GVarFloat gvFunctionaryMaxtimeToStopWorking("FunctionaryMaxtimeToStopWorking", 0, 50.0f,
                                            "Functionary max time to get up");
GVarFloat gvFunctionarySpecialActionStatesTransitionTime("FunctionarySpecialActionStatesTransitionTime", 0, 0.5f,
                                                         "Functionary special action states transition time");
GVarFloat gvFunctionaryAssignWorkDistance("FunctionaryAssignWorkDistance", 0, 600.0f,
                                          "Distance from the chair to reposisionate the functionary");
GVarCallback gvOnFunctionaryStartsWorking("OnFunctionaryStartsWorking", 0, "",
                                          "Function to be called when a functionary sits down and starts working");

// One pointer shared by all functionaries: DeskList() fills it on demand and each destructor
// clears it, so that the next call asks the current world again and does not use a list from an
// earlier one.
NamedEntityList* cFunctionaryLogic::deskList_ = nullptr;

namespace {

constexpr float kSeatArrivalRadius = 50.0f;
constexpr float kUnseenWorkPace = 5.0f;
constexpr float kFastClock = 4.0f;
constexpr float kFastClockFade = 0.1f;
constexpr float kSlowClock = 0.5f;
constexpr float kSlowClockFade = 0.45f;
constexpr int kDeskNameSize = 128;

float FunctionaryEscapeTime() {
  static const ForeignGVar var("FunctionarySpecialActionTime");
  return var.Number(1.5f);
}

const char* FastClockSound() {
  static const ForeignGVar var("FunctionaryEffectFastSound");
  return var.Text("FunctionaryEffectFastSound");
}

float FastClockSoundGain() {
  static const ForeignGVar var("FunctionaryEffectFastSoundVol");
  return var.Number(1.0f);
}

// With RandomUnit() at 0.5, limits of 15 and 30 give 15 + 0.5 * 15 = 22.5.
float DrawBetween(float low, float high) { return low + RandomUnit() * (high - low); }

// Null for a null desk or one of another type, so callers test a single pointer before they
// animate the desk.
WithLife* DeskActor(Entity* desk) { return desk && desk->IsType("WithLife") ? static_cast<WithLife*>(desk) : nullptr; }

// Where a worker sits at the desk: the seat node of its model, unposed.
bool DeskSeat(Entity* desk, Vector3& seat) {
  double x = 0, y = 0, z = 0;
  // On failure `seat` is left unset, so callers must check the result before using it.
  if (!desk->GetSetVector("NT_NodePos_DC_Sit", &x, &y, &z, false)) return false;
  seat = Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  return true;
}

Entity* UserEntity() { return g_World ? g_World->GetPlayer(0) : nullptr; }

} // namespace

cFunctionaryLogic::cFunctionaryLogic(WalkChar* parent)
    : cGenCharLogic(parent, false), goToWorkSpeed_(gvGenCharRelaxSpeed.value) {
  SetArrowRule(&cFunctionaryLogic::ShowWorkerArrowState);
  SetSpecialRule(&cFunctionaryLogic::StepAtDesk);
  DrawTimeToSitDown();
  DrawTimeToStopWorking();
  if (!DeskList())
    LogError("ERROR: there is no desk list '%s': the functionary '%s' never works\n",
             gvDesktopsFunctionaryListName.Str(), parent->GetName());
}

cFunctionaryLogic::~cFunctionaryLogic() {
  // The desk has to go back to the list here, or no other worker could find it once its owner is
  // gone.
  ReleaseDesktop();
  deskList_ = nullptr;
}

NamedEntityList* cFunctionaryLogic::DeskList() {
  if (!deskList_ && g_World) deskList_ = g_World->GetEntityList(gvDesktopsFunctionaryListName.Str());
  return deskList_;
}

void cFunctionaryLogic::DrawTimeToSitDown() {
  timeToSitDown_ = DrawBetween(gvFunctionaryMinTimeToSitDown.value, gvFunctionaryMaxTimeToSitDown.value);
}

void cFunctionaryLogic::DrawTimeToStopWorking() {
  timeToStopWorking_ = DrawBetween(gvFunctionaryMintimeToStopWorking.value, gvFunctionaryMaxtimeToStopWorking.value);
  // StepWork plays the pause in the middle of the sitting once the countdown falls to this mark: a
  // draw of 40 sets it at 20.
  halfWorkTime_ = timeToStopWorking_ * 0.5f;
}

Entity* cFunctionaryLogic::GetDesk() const {
  // A forced desk only hides the assigned one, which stays tied and is used again when the forced
  // link is empty.
  if (Entity* forced = forcedDesk_.Get()) return forced;
  return assignedDesk_.Get();
}

void cFunctionaryLogic::LowerDesk(Entity* desk) {
  WithLife* actor = DeskActor(desk);
  cActCtrl* ctrl = actor ? actor->GetActCtrl() : nullptr;
  // "Loop" as the default loop means the desk is already down. Several paths lower the desk on the
  // way out of work, and this test keeps "Down" from playing again.
  if (!ctrl || std::strcmp(ctrl->GetDefLoop(), "Loop") == 0) return;
  PlayWithLoop(actor, "Down", false, "Loop", false);
}

void cFunctionaryLogic::DropUnusableDesk(Entity* desk) {
  LogError("ERROR: the desk '%s' has no seat node \"DC_Sit\": the functionary '%s' leaves it\n", desk->GetName(),
           parent_->GetName());
  // The same desk may be both forced and assigned, so each link is checked by itself; a link to a
  // different desk survives and GetDesk() falls back on it.
  if (forcedDesk_.Get() == desk) forcedDesk_.Unlink();
  if (assignedDesk_.Get() == desk) UntieDesk();
}

void cFunctionaryLogic::AssignDesktop(float maxDistance) {
  NamedEntityList* desks = DeskList();
  if (GetDesk() || !desks) return;
  float distance = 0;
  Entity* nearest = desks->GetNearest(parent_->GetPosition(), nullptr, &distance);
  // With a limit of 600 a desk at 650 is refused, while a limit of 0 accepts it. The negated
  // comparison also refuses a distance that is not a number.
  if (!nearest || (maxDistance > 0 && !(distance <= maxDistance))) return;
  // Once off the list, the desk can't be found as the nearest one by another worker.
  nearest->SetEntityList(nullptr);
  TieDesk(nearest);
}

void cFunctionaryLogic::ReleaseDesktop() {
  Entity* desk = GetDesk();
  if (!desk) return;
  LowerDesk(desk);
  desk->SetEntityList(gvDesktopsFunctionaryListName.Str());
  UntieDesk();
}

void cFunctionaryLogic::ResetOrigin(Entity*) {
  // Releasing comes first because AssignDesktop does nothing while a desk is in use; it also puts
  // the worker's own desk back among the candidates.
  ReleaseDesktop();
  AssignDesktop(gvFunctionaryAssignWorkDistance.value);
  SetState(GENCHAR_RELAX, nullptr);
  // Short but above zero: StepAtDesk starts the walk only when a positive countdown runs out, so 0
  // here would never send him to the desk.
  timeToSitDown_ = 0.1f;
  if (Entity* desk = GetDesk()) LogDetail("The functionary %s is working at %s \n", parent_->GetName(), desk->GetName());
  else LogDetail("The functionary %s unemployed \n", parent_->GetName());
}

bool cFunctionaryLogic::WantsToTalk() {
  float chance = 0;
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) chance = probTalkWhenWorking_;
  else if (state_ == GENCHAR_RELAX || state_ == GENCHAR_STAY || state_ == GENCHAR_SPECIAL_BEHAVIOUR_1)
    chance = probTalkWhenWalking_;
  else return false;
  // A chance of 0.35 agrees in about 35 of 100 calls. Each call draws anew, so asking twice can
  // give two answers.
  return RandomUnit() <= chance;
}

void cFunctionaryLogic::GetUp(bool toRelax) {
  if (Entity* desk = GetDesk()) LowerDesk(desk);
  workPausePlayed_ = false;
  // With a forced desk no new time is drawn: timeToSitDown_ keeps its value and, once spent,
  // starts nothing until it is set again.
  if (!HasForcedDesk()) DrawTimeToSitDown();
  if (toRelax) SetState(GENCHAR_RELAX, nullptr);
}

Vector3 cFunctionaryLogic::GetSeatAngles() {
  Entity* desk = GetDesk();
  Vector3 angles{0, 0, 0};
  if (desk && desk->IsType("Obj")) static_cast<Obj*>(desk)->GetAng(angles);
  return angles;
}

bool cFunctionaryLogic::SetState(int state, Entity* target) {
  switch (state) {
  case GENCHAR_RELAX:
    // With stopInRelax_ the generic relax applies; without it the worker patrols the area of
    // actionRadius_ around his origin.
    if (stopInRelax_) return cGenCharLogic::SetState(state, target);
    if (cBaseLogic::SetState(state, target)) {
      UpdateArrowState();
      if (cAIChar* ai = parent_->GetCharAI())
        ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, static_cast<double>(actionRadius_),
                     static_cast<double>(gvGenCharRelaxSpeed.value), 0);
    }
    return true;
  case GENCHAR_ESCAPE: {
    // The state to return to afterwards. A worker at his desk comes back as relaxed, because he
    // has left the seat and must walk to it again before he can work.
    stateBeforeEscape_ = state_ == GENCHAR_ACUSE || state_ == GENCHAR_SPECIAL_BEHAVIOUR_2 ? GENCHAR_RELAX : state_;
    if (!cBaseLogic::SetState(state, target)) return true;
    if (cAIChar* ai = parent_->GetCharAI())
      ai->SetState(GET_AWAY_CHAR, target_.Get(), static_cast<double>(gvGenCharAlertSpeed.value));
    // Read before the flag is set, so that an escape ordered during another one doesn't start the
    // effect a second time. The timers aren't reset here, so the new order doesn't prolong the
    // escape either.
    const bool wasEscaping = escapeActive_;
    clockFast_ = true;
    escapeActive_ = true;
    if (parent_->Move().IsMoving()) parent_->Move().SetMoveTime(0);
    if (Entity* desk = GetDesk()) LowerDesk(desk);
    if (HasFastEscape()) {
      if (!wasEscaping) parent_->SetFX("FunctionarySpecialAction");
      StartFastPhase();
    }
    return true;
  }
  case GENCHAR_SPECIAL_BEHAVIOUR_1: {
    Entity* desk = GetDesk();
    if (!desk) {
      LogError("ERROR: the functionary '%s' has no desk to go to\n", parent_->GetName());
      return true;
    }
    Vector3 seat;
    // The seat is checked before the state changes: a desk without one is dropped and the worker
    // stays in his present state, with no walk begun that could not end.
    if (!DeskSeat(desk, seat)) {
      DropUnusableDesk(desk);
      return true;
    }
    if (!cBaseLogic::SetState(state, target)) return true;
    UpdateArrowState();
    const Vector3 seatAngles = GetSeatAngles();
    // The seat's forward axis, turned by its pitch and yaw, becomes the direction he is told to
    // face on arrival.
    Vector3 facing{0, 0, -1};
    RotatePitchYaw(facing, seatAngles.x, seatAngles.y); // a roll leaves the forward axis alone
    if (cAIChar* ai = parent_->GetCharAI())
      ai->SetState(GO_TO_CHAR, seat.x, seat.y, seat.z, facing.x, facing.y, facing.z,
                   static_cast<double>(kSeatArrivalRadius), static_cast<double>(goToWorkSpeed_));
    return true;
  }
  // Kept apart from the default case, which would stop the slide onto the seat and lower the desk
  // that SitDown has just raised.
  case GENCHAR_SPECIAL_BEHAVIOUR_2: return cGenCharLogic::SetState(state, target);
  default:
    // Any other state interrupts the desk cycle: a slide under way is cut short, the desk goes
    // down, and the pause and the sitting countdown start afresh.
    if (parent_->Move().IsMoving()) {
      parent_->Move().SetMoveTime(0);
      if (Entity* desk = GetDesk()) LowerDesk(desk);
    }
    workPausePlayed_ = false;
    if (!HasForcedDesk()) DrawTimeToSitDown();
    return cGenCharLogic::SetState(state, target);
  }
}

void cFunctionaryLogic::SetIdle(bool idle) {
  if (idle || effectLocked_) {
    cBaseLogic::SetIdle(idle);
    return;
  }
  // A worker woken at its desk walks to the seat again.
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) state_ = GENCHAR_SPECIAL_BEHAVIOUR_1;
  // Waking enters the current state again with its old target, which also gives the AI its order
  // anew in the states that send one.
  SetState(state_, target_.Get());
}

void cFunctionaryLogic::StepAtDesk(float dt) {
  Entity* desk = GetDesk();
  if (!desk) return;
  if (cAIChar* ai = parent_->GetCharAI(); ai && ai->IsPaused()) return;
  // Only a positive countdown runs. At 15 with steps of 0.5 the walk begins on the 30th step; a
  // value already at 0 or below never triggers it.
  if ((state_ == GENCHAR_RELAX || state_ == GENCHAR_STAY) && timeToSitDown_ > 0) {
    timeToSitDown_ -= dt;
    if (timeToSitDown_ <= 0) SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
    return;
  }
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) StepWork(dt);
  else if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_1 && HasArrivedAtGoal(parent_)) SitDown(desk);
}

// Unseen work near a camera runs fast, so that nobody waits long for a
// worker nobody watches to get up.
void cFunctionaryLogic::StepWork(float dt) {
  // keepWorking_ freezes the countdown, so the worker stays seated until the flag is cleared or
  // another state interrupts him. A time of 0 or less also does nothing here.
  if (!(timeToStopWorking_ > 0) || keepWorking_) return;
  const CEngModel* model = parent_->GetModel();
  const bool seen = model && model->HasModel() && model->IsVisible();
  const float near = gvCharProcessReduction.value;
  const bool nearCamera = g_World && g_World->MinCamDistSq(parent_->GetPosition()) < near * near;
  // Out of sight but near a camera, a remaining time of 40 is used up in 8, as each dt counts five
  // times. Far from the cameras it passes at the normal rate.
  timeToStopWorking_ -= !seen && nearCamera ? dt * kUnseenWorkPace : dt;
  // Played once per sitting. The return puts off getting up to a later step even if this one has
  // used up all the time, so the pause isn't replaced at once.
  if (!workPausePlayed_ && timeToStopWorking_ <= halfWorkTime_) {
    workPausePlayed_ = true;
    PlayWithLoop(parent_, "WorkRelax", false, "Work", false);
    return;
  }
  if (timeToStopWorking_ > 0) return;
  parent_->Move().SetMoveTime(0);
  PlayWithLoop(parent_, "GetUp", false, "Relax", true);
  GetUp(true);
}

void cFunctionaryLogic::SitDown(Entity* desk) {
  Vector3 seat;
  if (!DeskSeat(desk, seat)) {
    DropUnusableDesk(desk);
    return;
  }
  parent_->Move().MoveAng = GetSeatAngles();
  // The state stays GENCHAR_SPECIAL_BEHAVIOUR_1, so StepAtDesk tries again on a later step while
  // he stands at the goal.
  if (IsPlaceTaken(parent_, seat)) return;
  SlideOntoPlace(parent_, seat);
  if (cActCtrl* ctrl = parent_->GetActCtrl()) ctrl->SetAction("SitDown", false, 1.0f);
  if (gvOnFunctionaryStartsWorking.value.IsSet()) {
    // A local copy, because the callback may replace this logic and so destroy it; the check after
    // the call must not read a member of a freed object.
    WalkChar* worker = parent_;
    gvOnFunctionaryStartsWorking.value.AddParamString(worker->GetName());
    gvOnFunctionaryStartsWorking.value.Execute();
    // The callback may have given the worker another logic, or taken its desk.
    if (worker->GetLocalLogic() != this) return;
  }
  if (cActCtrl* ctrl = parent_->GetActCtrl()) ctrl->SetDefLoop("Work", false);
  if (!IgnoresAlarm) {
    // The desk is looked up again, as the one passed in may no longer be his after the callback.
    if (WithLife* actor = DeskActor(GetDesk())) PlayWithLoop(actor, "Up", false, "LoopUp", false);
  }
  DrawTimeToStopWorking();
  // Comes last: from here on StepWork counts down the time drawn just above.
  SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, nullptr);
}

void cFunctionaryLogic::CancelSpecial(bool byLock) {
  // Without `byLock` the desk goes down and a new sitting time is drawn, but the state is left for
  // the caller to change.
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2 && timeToStopWorking_ > 0) GetUp(byLock);
}

void cFunctionaryLogic::Update(float dt) {
  // The two force flags work once and come before an escape; each is cleared after its step,
  // whatever that step achieved. The generic update is skipped in that call.
  if (forceSpecialBehaviour_) {
    StepAtDesk(dt);
    forceSpecialBehaviour_ = false;
    UpdateArrowState();
  } else if (forceCancelSpecialBehaviour_) {
    GetUp(true);
    forceCancelSpecialBehaviour_ = false;
    UpdateArrowState();
  } else if (escapeActive_) {
    StepEscape(dt);
  } else if (escapeWithinRadius_) {
    cBaseLogic::Update(dt);
    Entity* user = UserEntity();
    if (!IsIdle() && user) {
      Vector3 away;
      away.Sub(user->GetPosition(), parent_->GetPosition());
      // Both sides are squared distances, so a radius of 300 units is set as 90000.
      if (away.LengthSq() <= escapeRadiusSqr_) SetState(GENCHAR_ESCAPE, user);
    }
    UpdateArrowState();
  } else {
    cGenCharLogic::Update(dt);
  }
}

void cFunctionaryLogic::StepEscape(float dt) {
  cBaseLogic::Update(dt);
  escapeTransitionTimer_ += dt;
  escapeTotalTimer_ += dt;
  const bool stopped = IsIdle();
  // The end is tested before the change of phase. With an escape time of 1.5 and a transition time
  // of 0.5, he runs fast from 0, slow from about 0.5, fast from about 1.0, and stops at 1.5
  // without a further slow phase.
  if (stopped || escapeTotalTimer_ >= FunctionaryEscapeTime()) {
    clockFast_ = false;
    escapeActive_ = false;
    escapeTransitionTimer_ = 0;
    escapeTotalTimer_ = 0;
    if (HasFastEscape()) ResetClock();
    // A second escape during the first stores GENCHAR_ESCAPE as the state to return to; mapping it
    // to relax keeps him from escaping without end.
    SetState(stateBeforeEscape_ == GENCHAR_ESCAPE ? GENCHAR_RELAX : stateBeforeEscape_, nullptr);
    // Idle is set again after the state change, so that a worker who fell idle in his flight ends
    // up idle.
    if (stopped) SetIdle(true);
  } else if (HasFastEscape() && escapeTransitionTimer_ >= gvFunctionarySpecialActionStatesTransitionTime.value) {
    escapeTransitionTimer_ = 0;
    clockFast_ = !clockFast_;
    if (clockFast_) StartFastPhase();
    else StartSlowPhase();
  }
  UpdateArrowState();
}

void cFunctionaryLogic::StartFastPhase() {
  cTimer& clock = parent_->Clock();
  clock.SetTargetSpeed(kFastClock);
  clock.SetSpeedFadeTime(kFastClockFade);
  if (SoundSys) SoundSys->PlayAt(FastClockSound(), parent_->GetPosition(), GainToMillibel(FastClockSoundGain()));
}

void cFunctionaryLogic::StartSlowPhase() {
  cTimer& clock = parent_->Clock();
  clock.SetTargetSpeed(kSlowClock);
  clock.SetSpeedFadeTime(kSlowClockFade);
}

void cFunctionaryLogic::ResetClock() {
  cTimer& clock = parent_->Clock();
  clock.SetSpeed(1.0f);
  clock.SetTargetSpeed(1.0f);
  clock.SetSpeedFadeTime(0);
}

bool cFunctionaryLogic::AllowsArrowUse() {
  // Here the clock must return to normal speed, or the conversation would go on with a racing or
  // crawling worker.
  if (HasFastEscape() && (IsIdle() || escapeWithinRadius_)) {
    ResetClock();
    return true;
  }
  Entity* user = UserEntity();
  if (user && user->IsType("WalkChar") &&
      std::strcmp(static_cast<WalkChar*>(user)->GetActiveClassName(), "Functionary") == 0)
    return true;
  if (WantsToTalk()) return true;
  // Not a plain query: a refusal sends him running from the user. States that WantsToTalk()
  // doesn't list refuse without a draw.
  SetState(GENCHAR_ESCAPE, user);
  return false;
}

void cFunctionaryLogic::ShowWorkerArrowState(bool) {
  ArrowIndicator& arrow = parent_->Arrow();
  const bool alarmOn = g_World && g_World->Alarm().IsOn();
  // GENCHAR_ESCAPE is left out on purpose of the busy states, so the arrow stays usable during a
  // flight; `taken` plays no part.
  const bool busy = state_ == GENCHAR_ATTACK || state_ == GENCHAR_CHASE || state_ == GENCHAR_GET_IT;
  arrow.ArrowCanUse = !effectLocked_ && !alarmOn && !busy;
  arrow.TgType = ArrowIndicator::kNone;
}

void cFunctionaryLogic::OnRobbed(Entity* thief, float amount) {
  if (!ignoreBankerAttack_) cGenCharLogic::OnRobbed(thief, amount);
}

bool cFunctionaryLogic::GetSetInt(const char* name, int* value, bool set) {
  if (IsAttribute(name, "WorkArea")) {
    // Reading tells whether he has a desk, forced or assigned. Writing non-zero takes the nearest
    // free one at any distance, since 0 means no limit.
    if (!set) *value = GetDesk() ? 1 : 0;
    else if (*value) AssignDesktop(0);
    else ReleaseDesktop();
    return true;
  }
  if (IsAttribute(name, "KeepWorking")) {
    if (!set) {
      *value = keepWorking_ ? 1 : 0;
    } else {
      // Also claims or releases a desk, because the flag only holds a worker who has one to sit
      // at.
      keepWorking_ = *value != 0;
      if (keepWorking_) AssignDesktop(0);
      else ReleaseDesktop();
    }
    return true;
  }
  // Switches a script turns on with the value 1 only.
  const std::pair<const char*, bool*> flags[] = {
      {"ForceSpecialBehaviour", &forceSpecialBehaviour_},
      {"ForceCancelSpecialBehaviour", &forceCancelSpecialBehaviour_},
      {"EscapeWithinRadius", &escapeWithinRadius_},
      {"FastEscape", &fastEscape_},
      {"IgnoreAlarm", &IgnoresAlarm},
      {"IgnoreBankerAttack", &ignoreBankerAttack_},
      {"StopInRelax", &stopInRelax_},
  };
  for (const auto& [flagName, flag] : flags) {
    if (!IsAttribute(name, flagName)) continue;
    // Writing 2 therefore clears a flag, just as 0 does.
    if (set) *flag = *value == 1;
    else *value = *flag ? 1 : 0;
    return true;
  }
  return cGenCharLogic::GetSetInt(name, value, set);
}

bool cFunctionaryLogic::GetSetFloat(const char* name, double* value, bool set) {
  struct Setting {
    const char* name;
    float* field;
    bool isChance;
  };
  const Setting settings[] = {
      {"ProbTalkWhenWorking", &probTalkWhenWorking_, true},
      {"ProbTalkWhenPlaying", &probTalkWhenPlaying_, true},
      {"ProbTalkWhenWalking", &probTalkWhenWalking_, true},
      {"EscapeRadiusSqr", &escapeRadiusSqr_, false},
      {"GoToWorkSpeed", &goToWorkSpeed_, false},
      {"TimeToSitDown", &timeToSitDown_, false},
      {"TimeToStopWorking", &timeToStopWorking_, false},
  };
  for (const Setting& s : settings) {
    if (!IsAttribute(name, s.name)) continue;
    // Infinite and not-a-number values are refused first, then chances outside 0 to 1: 1.5 is
    // logged and the old chance kept. A refused value still returns true, as the name was
    // recognised.
    if (!set) {
      *value = *s.field;
    } else if (!std::isfinite(*value)) {
      LogError("ERROR: the functionary '%s' can't take %g as its %s\n", parent_->GetName(), *value, s.name);
    } else if (s.isChance && !(*value >= 0.0 && *value <= 1.0)) {
      LogError("ERROR: the functionary '%s' can't take %g as its %s: it must lie in [0, 1]\n", parent_->GetName(),
               *value, s.name);
    } else {
      *s.field = static_cast<float>(*value);
    }
    return true;
  }
  return cGenCharLogic::GetSetFloat(name, value, set);
}

bool cFunctionaryLogic::GetSetString(const char* name, const char** value, bool set) {
  if (!IsAttribute(name, "ForcedDesktopAssigned")) return cGenCharLogic::GetSetString(name, value, set);
  if (!set) {
    // Without a forced desk `*value` is left as the caller set it, although the result is true.
    if (Entity* forced = forcedDesk_.Get()) *value = forced->GetName();
    return true;
  }
  // Only desks on the free list can be found, by exact name with case. When none matches, an
  // earlier forced desk stays in force.
  NamedEntityList* desks = DeskList();
  for (Entity* desk = desks ? desks->GetFirst() : nullptr; desk; desk = desk->GetNextInList()) {
    if (std::strcmp(desk->GetName(), *value) != 0) continue;
    forcedDesk_.Set(desk);
    return true;
  }
  // The precision limits the printed name to 128 characters.
  LogError("ERROR: the functionary '%s' finds no free desk named '%.*s'\n", parent_->GetName(), kDeskNameSize,
           *value);
  return true;
}
