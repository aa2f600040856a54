/*
 * Adds police behaviour to cGenCharLogic. Each Update watches the user, then refreshes the talk
 * options and the siren, and only then steps the state, so a change made by the earlier calls
 * already counts in the same update. Accusing and the two special behaviours are stepped here, and
 * the other states go on to cGenCharLogic. The world's alarm is shared: officers raise it and read
 * it back for cone, arrow and siren. SpecialTimer delays the next search for someone to accost,
 * SpecialTime measures how long a target has been lost, and chaseTimer_ serves both chasing and
 * leading.
 */
#include "game/logic/Police/PoliceLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Language.h"
#include "game/global/StrUtil.h"
#include "game/logic/CharView.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cstring>

GVarInt gvLittlePoliceAsksForMoney("LittlePoliceAsksForMoney", 0, 1, "Little police asks for money");
GVarFloat gvLittlePoliceMaxDistFar("LittlePoliceMaxDistFar", 0, 1500.0f, "Little police max distance of view acusing");
GVarFloat gvLittlePoliceStopAcusingMaxDistFromUser("LittlePoliceStopAcusingMaxDistFromUser", 0, 4000.0f,
                                                   "Little police stop acusing max dist from user");
GVarFloat gvLittlePoliceChasingTime("LittlePoliceChasingTime", 0, 3.0f, "Little police chasing time");
GVarFloat gvMainMissionStopDist("MainMissionStopDist", 0, 1500.0f, "Main mission stop dist");

bool cPoliceLogic::s_getItAccepted = false;

namespace {

constexpr float kSirenFirstPulse = 0.2f;
constexpr float kSirenPulse = 0.4f;
constexpr double kPoliceChaseSpeed = 1.0;
constexpr double kPoliceLeadSpeed = 1.0;
constexpr int kOptionSize = 256; // option texts are cut to 255 characters
constexpr int kDefaultStealQuanto = 10;

enum PoliceCone { kPoliceConeOff = 0, kPoliceConeRelax = 1, kPoliceConeAlert = 2, kPoliceConeDanger = 3 };

Entity* PoliceUser() { return g_World ? g_World->GetPlayer(0) : nullptr; }

bool PoliceAlarmOn() { return g_World && g_World->Alarm().IsOn(); }

bool BeginsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* LangText(const char* key) {
  const char* text = GetLangStr(key);
  return text ? text : "";
}

cActCtrl* ActCtrlOf(Entity* entity) {
  return entity && entity->IsType("WalkChar") ? static_cast<WalkChar*>(entity)->GetActCtrl() : nullptr;
}

float DistanceBetween(Entity* a, Entity* b) {
  Vector3 d;
  d.Sub(a->GetPosition(), b->GetPosition());
  return d.Length();
}

// The amount an officer asks for, set by the characters' own settings.
int StealQuanto() {
  // Looked up on the first call only; the pointer is kept from then on.
  static const GVar* const quanto = FindGVar("PoliceStealQuanto");
  return IntSetting(quanto, kDefaultStealQuanto);
}

// The main mission target: the first active character shown on the radar.
Entity* MainMissionTarget() {
  // When several characters qualify, the first in the world's slot order wins.
  for (Entity* e = g_World ? g_World->GetFirstEntity() : nullptr; e; e = e->GetNextInSlot())
    if (e->IsActive() && e->IsType("WithLife") && static_cast<WithLife*>(e)->RadarShow == 1) return e;
  return nullptr;
}

// Characters the police never asks for money.
bool PoliceSparesUser(Entity* user) {
  // Anything that is not a walking character with an action controller is spared too. Below,
  // "Police" is matched as a beginning, so longer class names starting with it count, whereas
  // "Gear" and "Sentinel" must match in full.
  if (!user->IsType("WalkChar") || !ActCtrlOf(user)) return true;
  const char* cls = static_cast<WalkChar*>(user)->GetActiveClassName();
  return BeginsWith(cls, "Police") || std::strcmp(cls, "Gear") == 0 || std::strcmp(cls, "Sentinel") == 0;
}

} // namespace

// An officer fusing with another or laughing is held as by an effect.
constexpr cBaseLogic::LockingAction kPoliceLocks[] = {{"Fusion", false, true}, {"Laugh", false, true}};

// The random start, a share of 0.2 seconds, keeps officers created together from flashing in step.
cPoliceLogic::cPoliceLogic(WalkChar* parent) : cGenCharLogic(parent, false), sirenTimer_(RandomUnit() * kSirenFirstPulse) {
  SetLockingActions(kPoliceLocks);
  SetArrowRule(&cPoliceLogic::ShowPoliceArrowState);
  UpdateArrowState();
}

// The view angles are the same for every caller; only the reach differs between one use and
// another.
bool cPoliceLogic::Sees(Entity* entity, float distance) const {
  return IsPointInView(parent_, entity->GetPosition(), distance, gvGenCharStdFovY.value, gvGenCharStdFovX.value, true);
}

bool cPoliceLogic::FarFromOrigin() const {
  Vector3 away;
  away.Sub(parent_->GetPosition(), origin_);
  return away.Length() > actionRadius_;
}

// "PoliceResult" can be read and written. "GotoMainMission" is a command that accepts only a write
// of 1, and its true means that the command was handled, not that the officer went. A script
// learns that from "PoliceResult", which is 1 once he is under way and 0 otherwise.
bool cPoliceLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "PoliceResult") == 0) {
    if (set) policeResult_ = *value;
    else *value = policeResult_;
    return true;
  }
  if (std::strcmp(name, "GotoMainMission") == 0) {
    if (!set || *value != 1) return false;
    GotoMainMission();
    return true;
  }
  return cGenCharLogic::GetSetInt(name, value, set);
}

void cPoliceLogic::OnAttacked(Entity* attacker) {
  // A non-null attacker equal to the user also proves that the world exists, so it needs no test
  // of its own.
  if (attacker && attacker == PoliceUser()) g_World->Alarm().SetLevel(1);
  cGenCharLogic::OnAttacked(attacker);
}

void cPoliceLogic::OnPointed(Entity* accuser) {
  // Pointing by anyone but the user changes nothing, and neither does pointing at an officer held
  // by an effect.
  if (effectLocked_ || !accuser || accuser != PoliceUser()) return;
  g_World->Alarm().SetLevel(1);
  SetState(GENCHAR_ACUSE, accuser);
}

// A payment is never taken. An officer approached this way by the user reacts as if pointed at: he
// raises the alarm and accuses.
bool cPoliceLogic::PaysPolice(Entity* police) {
  OnPointed(police);
  return false;
}

void cPoliceLogic::WatchUser() {
  ArrowIndicator& arrow = parent_->Arrow();
  if (effectLocked_) {
    arrow.ConeStatus = kPoliceConeOff;
    return;
  }
  arrow.ConeFOV = gvGenCharStdFovY.value;
  arrow.ConeDist = gvLittlePoliceMaxDistFar.value;
  Entity* user = PoliceUser();
  cAlarmStatus& alarm = g_World->Alarm();
  if (alarm.IsOn()) {
    // The danger cone is kept for the officer who is accusing the user himself; the others show
    // the alert cone while the alarm is on.
    arrow.ConeStatus = state_ == GENCHAR_ACUSE && user && target_.Get() == user ? kPoliceConeDanger : kPoliceConeAlert;
  } else if (alarm.IsForbiddenChar) {
    arrow.ConeStatus = kPoliceConeRelax;
    // Being seen in a forbidden character is enough to raise the alarm. The cone keeps its relaxed
    // status until the next call, which finds the alarm on.
    if (user && Sees(user, gvLittlePoliceMaxDistFar.value)) {
      alarm.SetLevel(1);
      SetState(GENCHAR_ACUSE, user);
    }
  } else {
    arrow.ConeStatus = kPoliceConeOff;
  }
}

bool cPoliceLogic::IsAccostingUser(Entity* user) const {
  // Attacking the user is how an officer accosts him for money; the same state with another target
  // concerns another character.
  return !effectLocked_ && state_ == GENCHAR_ATTACK && user && target_.Get() == user;
}

void cPoliceLogic::UpdateBribeOptions(Entity* user) {
  bool accosting = IsAccostingUser(user);
  cGenCharGroup& group = g_World->Logic().GenChars();
  // The talk turn belongs to the group, so it is asked for at each update while accosting. An
  // officer who does not get it gives up at once.
  if (accosting && !group.TakeTalkTurn()) {
    ApplyDefaultState();
    return;
  }
  Entity* other = target_.Get();
  if (state_ == GENCHAR_ATTACK && !effectLocked_ && other && other != user) {
    if (cBaseLogic* otherLogic = GetCharLogic(other)) {
      auto* walker = static_cast<WalkChar*>(other);
      // He drops another character who is idle without having selected him, or whose arrow cannot
      // be used.
      if ((otherLogic->IsIdle() && walker->GetSelectedEntity() != parent_) || !walker->Arrow().ArrowCanUse) {
        // The longest wait is set before relaxing, so that he does not pick the same character
        // again straight away.
        SpecialTimer = gvGenCharMaxSpecialActionTime.value;
        SetState(GENCHAR_RELAX, nullptr);
        return;
      }
    }
  }
  bool wanted = false;
  if (accosting) {
    cActCtrl* ctrl = parent_->GetActCtrl();
    // The bribe is offered only while one of the talking actions plays, not while he is still
    // walking up to the user.
    wanted = ctrl && (ctrl->IsPlaying("ActionNPC") || BeginsWith(ctrl->GetChannelAction(0), "Talk") ||
                      ctrl->IsPlaying("FaceToTalk") || ctrl->IsPlaying("TalkListenNPC"));
    group.RaiseAlarmDemand(0);
  }
  // The options are rebuilt only when the answer changes, not at each update.
  if (wanted != bribeShown_) ShowBribeOptions(wanted);
}

// Swaps the whole option list: three bribe answers, or the single talk option. The flag is stored
// as well because the arrow rule reads it: an attacking officer can be used only while the bribe
// is shown.
void cPoliceLogic::ShowBribeOptions(bool wanted) {
  bribeShown_ = wanted;
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.ClearOptions();
  char option[kOptionSize];
  if (!wanted) {
    StrFormat(option, sizeof option, "Talk:%s", LangText("TalkOpt"));
    arrow.AddOption(option);
    return;
  }
  StrFormat(option, sizeof option, "GiveWhy:%s", LangText("Generics_PoliceBribeGiveWhyOpt"));
  arrow.AddOption(option);
  // The language text is the format of the amount alone: nothing else in it
  // is read as a conversion.
  const int label = StrFormat(option, sizeof option, "GiveYes:");
  // The amount goes right behind the label. "GiveYes:" takes 8 characters, which leaves 256 - 8 =
  // 248 for the text and its terminator.
  FormatLangNumber(option + label, kOptionSize - label, LangText("Generics_PoliceBribeGiveYesOpt"), StealQuanto());
  arrow.AddOption(option);
  StrFormat(option, sizeof option, "GiveNo:%s", LangText("Generics_PoliceBribeGiveNoOpt"));
  arrow.AddOption(option);
}

void cPoliceLogic::UpdateSiren(float dt) {
  const bool alarmOn = PoliceAlarmOn();
  if (alarmOn) sirenTimer_ -= dt;
  cActCtrl* ctrl = parent_->GetActCtrl();
  if (!ctrl) return;
  const char* lights = ctrl->GetChannelAction(1);
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_1 || state_ == GENCHAR_SPECIAL_BEHAVIOUR_2 ||
      (alarmOn && sirenTimer_ <= 0)) {
    // Comparing names keeps lights that are already starting or burning from being restarted at
    // each update.
    if (std::strcmp(lights, "SirenInit") != 0 && std::strcmp(lights, "Siren") != 0) {
      ctrl->SetAction("SirenInit", false, 1.0f);
      sirenTimer_ = RandomUnit() * kSirenPulse;
    }
  } else if (*lights && std::strcmp(lights, "SirenEnd") != 0) {
    ctrl->SetAction("SirenEnd", false, 1.0f);
  }
}

void cPoliceLogic::Update(float dt) {
  Entity* user = PoliceUser();
  WatchUser();
  UpdateBribeOptions(user);
  UpdateSiren(dt);
  switch (state_) {
  case GENCHAR_ALERT:
    if (cActCtrl* ctrl = parent_->GetActCtrl()) {
      if (ctrl->IsPlaying("Relax")) ctrl->ChangeAction("AlertCheck", false, 1.0f);
      if (ctrl->IsPlaying("AlertCheck")) {
        Vector3 angles;
        parent_->GetAng(angles);
        // He turns by one unit of angle per second, whatever the frame rate, for as long as the
        // check plays.
        angles.y += dt;
        parent_->SetAng(angles);
      }
    }
    cGenCharLogic::Update(dt);
    break;
  case GENCHAR_ATTACK:
    // Counted before the base update; IsAttackDone compares it with the chasing time and clears it
    // whenever the target is in reach or in view.
    SpecialTime += dt;
    cGenCharLogic::Update(dt);
    break;
  case GENCHAR_ACUSE:
  case GENCHAR_SPECIAL_BEHAVIOUR_1:
  case GENCHAR_SPECIAL_BEHAVIOUR_2:
    // Goes past cGenCharLogic straight to cBaseLogic, because these three states are stepped here.
    // The arrow is therefore refreshed by hand.
    cBaseLogic::Update(dt);
    UpdateArrowState();
    if (!user || effectLocked_) break;
    if (state_ == GENCHAR_ACUSE) UpdateAcuse(user, dt);
    else if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_1) UpdateStop(user);
    else UpdateChaseStopped(user);
    break;
  default: cGenCharLogic::Update(dt); break;
  }
}

// Works in two phases, told apart by the AI's state. While he is not chasing, he accuses on sight
// and calls a Gear, or starts the chase when the user is out of view. While he chases, he stops on
// seeing the user, on losing him for too long, on straying from his origin or when the alarm ends.
void cPoliceLogic::UpdateAcuse(Entity* user, float dt) {
  cAlarmStatus& alarm = g_World->Alarm();
  Entity* target = target_.Get();
  const bool wanted = alarm.IsWantedChar && target;
  cAIChar* ai = parent_->GetCharAI();
  if (!ai || ai->GetState() != CHASE_WITHOUT_ACTION_CHAR) {
    if (!wanted) {
      SetState(GENCHAR_ALERT, nullptr);
    } else if (Sees(user, gvLittlePoliceMaxDistFar.value)) {
      PlayDiscover();
      g_World->Logic().GenChars().RaiseAlarmDemand(0);
      alarm.SetLevel(1);
      g_World->Logic().IntPolice().GearAttack(user, false);
    } else if (ai) {
      ai->SetState(CHASE_WITHOUT_ACTION_CHAR, target, kPoliceChaseSpeed);
    }
    return;
  }
  if (!alarm.IsOn()) {
    ApplyDefaultState();
  } else if (FarFromOrigin()) {
    SetState(GENCHAR_ALERT, nullptr);
  } else {
    chaseTimer_ += dt;
    if (Sees(user, gvGenCharStdFar.value)) {
      if (!wanted) {
        SetState(GENCHAR_ALERT, nullptr);
      } else {
        // Facing the target ends the chase in the AI, so the next update takes the first branch
        // and accuses.
        ai->SetState(ORIENT_DINAMIC_OBJECTIVE_CHAR, target, 1);
      }
    } else if (wanted && chaseTimer_ <= gvLittlePoliceChasingTime.value) {
      // The only way out that keeps the count. With the default 3 seconds and steps of 0.5, the
      // sixth step reaches 3.0 and still chases; the seventh reaches 3.5 and falls back to alert.
      return;
    } else {
      SetState(GENCHAR_ALERT, nullptr);
    }
  }
  chaseTimer_ = 0;
}

// Null tells the caller to stop, because this officer has already taken his default state and
// target_ may have changed.
cBaseLogic* cPoliceLogic::StoppedLogic(Entity* user) {
  Entity* target = target_.Get();
  cBaseLogic* stopped = GetCharLogic(target);
  if (!stopped) {
    ApplyDefaultState();
    return nullptr;
  }
  CEngModel* model = parent_->GetModel();
  // Being on screen is enough at any distance. Off screen, the officer must be within the set
  // distance of the user, 4000 by default.
  const bool near = (model->HasModel() && model->IsVisible()) ||
                    DistanceBetween(parent_, user) <= gvLittlePoliceStopAcusingMaxDistFromUser.value;
  if (near) return stopped;
  ApplyDefaultState();
  // The stopped character is released along with the officer, or it would go on reacting to a
  // chase that has ended.
  stopped->ApplyDefaultState();
  return nullptr;
}

void cPoliceLogic::UpdateStop(Entity* user) {
  cBaseLogic* stopped = StoppedLogic(user);
  if (!stopped) return;
  Entity* target = target_.Get();
  // A target that is too far or out of view turns the stop into a chase. Either way the character
  // is told below that the police is after it.
  if (DistanceBetween(parent_, target) <= gvLittlePoliceMaxDistFar.value && Sees(target, gvLittlePoliceMaxDistFar.value))
    PlayDiscover();
  else
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, target);
  stopped->OnPoliceChase(parent_);
}

void cPoliceLogic::UpdateChaseStopped(Entity* user) {
  cBaseLogic* stopped = StoppedLogic(user);
  if (!stopped) return;
  Entity* target = target_.Get();
  if (!FarFromOrigin()) {
    // Regaining sight within the standard distance returns him to stopping. The character is made
    // to flee in both cases, since he is still inside his own area.
    if (Sees(target, gvGenCharStdFar.value)) SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, target);
    stopped->SetState(GENCHAR_ESCAPE, parent_);
    return;
  }
  // Beyond his radius he gives up: he shows the bad action, then both characters return to their
  // default states.
  if (cActCtrl* ctrl = parent_->GetActCtrl()) {
    ctrl->SetAction("ActionBad", true, 1.0f);
    ctrl->SetDefLoop("Relax", true);
  }
  ApplyDefaultState();
  stopped->ApplyDefaultState();
}

bool cPoliceLogic::SetState(int state, Entity* target) {
  if (state != GENCHAR_SPECIAL_BEHAVIOUR_1 && state != GENCHAR_SPECIAL_BEHAVIOUR_2)
    return cGenCharLogic::SetState(state, target);
  // When cBaseLogic answers false, the AI gets no new order, yet the caller still receives true.
  if (!cBaseLogic::SetState(state, target)) return true;
  UpdateArrowState();
  cAIChar* ai = parent_->GetCharAI();
  if (state == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    if (ai) ai->SetState(ORIENT_DINAMIC_OBJECTIVE_CHAR, target_.Get(), 1);
    PlayDiscover();
  } else if (ai) {
    ai->SetState(CHASE_WITHOUT_ACTION_CHAR, target_.Get(), static_cast<double>(gvGenCharAlertSpeed.value));
  }
  return true;
}

void cPoliceLogic::SetIdle(bool idle) {
  // Compared before the base call, which is what changes the idle flag. Going idle or waking puts
  // off the next accosting by the longest wait, except in the middle of one.
  if (idle != IsIdle() && state_ != GENCHAR_ATTACK) SpecialTimer = gvGenCharMaxSpecialActionTime.value;
  cBaseLogic::SetIdle(idle);
}

void cPoliceLogic::ShowPoliceArrowState(bool) {
  const bool alarmOn = PoliceAlarmOn();
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.ArrowCanUse = !(effectLocked_ || alarmOn || (state_ == GENCHAR_ATTACK && !bribeShown_));
  arrow.TgType = alarmOn ? ArrowIndicator::kRed : ArrowIndicator::kGreen;
}

// The patrol covers the same circle around origin_ that FarFromOrigin measures.
void cPoliceLogic::OrderAlert(cAIChar* ai) {
  ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, static_cast<double>(actionRadius_),
               static_cast<double>(gvGenCharAlertSpeed.value), 1);
}

Entity* cPoliceLogic::ChooseAttackTarget() {
  if (gvLittlePoliceAsksForMoney.value == 0 || SpecialTimer >= 0) return nullptr;
  // Set again before the search, so one that finds nobody is repeated only after half the shortest
  // wait.
  SpecialTimer = gvGenCharMinSpecialActionTime.value * 0.5f;
  Entity* user = PoliceUser();
  if (!user) return nullptr;
  // Other characters come first, in this order of groups; the user is considered only when neither
  // group has a visible member.
  for (const char* group : {"GenChars", "Bishop"}) {
    Entity* found = FindVisibleMember(parent_, g_World->GetEntityList(group), gvGenCharStdFar.value,
                                      gvGenCharStdFovY.value, gvGenCharStdFovX.value, true, nullptr);
    if (found) return found;
  }
  if (PoliceSparesUser(user) || !Sees(user, gvGenCharStdFar.value)) return nullptr;
  return user;
}

// A target in reach or in view restarts the count, so the attack ends only after an unbroken loss
// longer than the chasing time, 3 seconds by default. A target that no longer exists ends it at
// once.
bool cPoliceLogic::IsAttackDone() {
  Entity* target = target_.Get();
  if (!target) return true;
  cAIChar* ai = parent_->GetCharAI();
  if ((ai && ai->IsObjectiveInRange()) || Sees(target, gvGenCharStdFar.value)) {
    SpecialTime = 0;
    return false;
  }
  return SpecialTime > gvLittlePoliceChasingTime.value;
}

bool cPoliceLogic::GotoMainMission() {
  // Cleared first, so that each early return reports failure.
  policeResult_ = 0;
  Entity* goal = MainMissionTarget();
  if (!goal) return false;
  // Already close enough to the goal, 1500 by default, so there is nowhere left to lead.
  if (DistanceBetween(parent_, goal) < gvMainMissionStopDist.value) {
    s_getItAccepted = false;
    ApplyDefaultState();
    return false;
  }
  SetState(GENCHAR_GET_IT, goal);
  if (!s_getItAccepted) {
    ApplyDefaultState();
    return false;
  }
  policeResult_ = 1;
  return true;
}

void cPoliceLogic::OrderGetIt(cAIChar* ai, Entity* target) {
  chaseTimer_ = kLeadPatience;
  const Vector3& to = target->GetPosition();
  Vector3 dir;
  dir.Sub(to, parent_->GetPosition());
  // An officer standing exactly on the goal has no direction; the zero vector is passed on instead
  // of being normalized.
  if (dir.LengthSq() > 0) dir.Normalize(dir);
  ai->SetState(GO_TO_CHAR, to.x, to.y, to.z, dir.x, dir.y, dir.z, static_cast<double>(gvMainMissionStopDist.value),
               kPoliceLeadSpeed);
  // The AI may decline the order, so its state is read back. GotoMainMission checks this flag
  // after its SetState call.
  s_getItAccepted = ai->GetState() == GO_TO_CHAR;
}

void cPoliceLogic::UpdateGetIt(cAIChar* ai, float dt) {
  if (IsIdle()) return;
  Entity* user = PoliceUser();
  if (!user || !user->IsType("WalkChar") || !ai) {
    ApplyDefaultState();
    return;
  }
  const float d = DistanceBetween(user, parent_);
  // Only a user more than 2000 away uses up patience; one who is nearer leaves the count as it is.
  if (d > kLeadLagDistance) {
    chaseTimer_ -= dt;
    if (chaseTimer_ <= 0) {
      ApplyDefaultState();
      return;
    }
  }
  switch (ai->GetState()) {
  // Once he has come to rest he turns to the user, and the case below then waits for him to come
  // within 500 before accosting him.
  case STATIC_CHAR: ai->SetState(ORIENT_DINAMIC_OBJECTIVE_CHAR, user, 1); break;
  case ORIENT_DINAMIC_OBJECTIVE_CHAR:
    if (!CharActionSwitchesOn())
      SetState(GENCHAR_RELAX, user);
    else if (d < kBribeReach && std::strcmp(static_cast<WalkChar*>(user)->GetActiveClassName(), "Police") != 0)
      SetState(GENCHAR_ATTACK, user);
    break;
  // Any other AI state, the walk to the goal included, refills the patience, so the 5 seconds run
  // out only while he stands or faces the user.
  default: chaseTimer_ = kLeadPatience; break;
  }
}
