#include "game/world/AlarmStatus.h"
#include "game/logic/Chars/GenCharLogic.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/logic/CharView.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/WalkerReadings.h"
#include "game/world/World.h"

#include <cstring>

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kAttackReach = 3000.0f; // the player must be this near a random attack
constexpr float kStayLeash = 40000.0f;  // squared distance from the origin that sends a staying one back
constexpr double kGoToDistance = 70.0;
constexpr double kGoToSpeed = 1.0;
constexpr double kPlainAttackSpeed = 1.0;
constexpr int kTargetNameSize = 511;
constexpr int kConeOff = 0;
constexpr int kConeAlert = 2;

bool AttackSwitchesOn() { return gvGenCharAttackActive.value == 1 && CharActionSwitchesOn(); }

bool IsAllowedDefaultState(int state) {
  return state == GENCHAR_STAY || state == GENCHAR_RELAX || state == GENCHAR_CHASE || state == GENCHAR_GET_IT;
}

// Sets of states, one bit each: every step asks which set the state is in.
constexpr unsigned StateBit(int state) { return 1u << state; }
// Scripts may set any number.
bool IsInStates(int state, unsigned states) { return static_cast<unsigned>(state) < 32 && (states >> state & 1u) != 0; }

// The states whose step moves on by itself; the others hold until something
// happens to the character.
constexpr unsigned kSteppedStates = StateBit(GENCHAR_ALERT) | StateBit(GENCHAR_ACUSE) | StateBit(GENCHAR_ESCAPE) |
                                    StateBit(GENCHAR_ATTACK) | StateBit(GENCHAR_STAY) | StateBit(GENCHAR_GET_IT);
// The states that keep the player from using the character.
constexpr unsigned kBusyStates =
    StateBit(GENCHAR_ESCAPE) | StateBit(GENCHAR_ATTACK) | StateBit(GENCHAR_CHASE) | StateBit(GENCHAR_GET_IT);

bool HasAction(WalkChar* walker, const char* name) {
  cActCtrl* ctrl = walker->GetActCtrl();
  return ctrl && ctrl->GetClass() && ctrl->GetClass()->GetAction(name);
}

// The special classes the player can take the place of. Asked of every
// character at every step: the first two letters leave at most two names
// to compare, from their third letter on (most kinds that share the first
// letter differ at the second: Boss, Bank..., Bishop, Messenger, Mercenary...).
bool IsUniqueClassName(const char* name) {
  switch (name[0]) {
  case 'B': return name[1] == 'e' && (SameText(name + 2, "tty") || SameText(name + 2, "rto"));
  case 'M': return name[1] == 'a' && SameText(name + 2, "yor");
  case 'P': return name[1] == 'o' && SameText(name + 2, "liceBoss");
  default: return false;
  }
}

// The two whose discovering depends on the player's own character.
bool IsBertoOrBetty(const char* name) { return name[0] == 'B' && (SameText(name, "Berto") || SameText(name, "Betty")); }

Entity* Player0() { return g_World ? g_World->GetPlayer(0) : nullptr; }

// The player last found walking, kept by a link (which lets go when the
// entity dies).
struct KnownWalker {
  EntityLink player{this};
} g_knownWalker;

// The first player when it walks, else null. Asked at every step of every
// character: only a new player's type is asked.
WalkChar* WalkingPlayer0() {
  Entity* player = Player0();
  if (!player) return nullptr;
  if (player != g_knownWalker.player.Get()) {
    if (!player->IsType("WalkChar")) return nullptr;
    g_knownWalker.player.Set(player);
  }
  return static_cast<WalkChar*>(player);
}

// The class can be taken now: the alarm can tell.
bool UniqueClassesUnlocked() { return g_World && !g_World->Alarm().IsLocked(); }

// The walking player wears that class.
bool WearsClass(WalkChar* walkingPlayer, const char* name) {
  return SameText(walkingPlayer->GetActiveClassName(), name);
}

// Whether the character sees the player: the dearest reading of a step, so
// it is made only when a rule asks, and once. Nothing a step does moves the
// character, turns it or moves the player, so the answer holds all step.
class GenCharSighting {
public:
  GenCharSighting(WalkChar* looker, const Vector3& player) : looker_(looker), player_(player) {}
  bool Sees() {
    if (!asked_) {
      seen_ = IsPointInView(looker_, player_, gvGenCharStdFar.value, gvGenCharStdFovY.value, gvGenCharStdFovX.value,
                            true);
      asked_ = true;
    }
    return seen_;
  }

private:
  WalkChar* looker_;
  const Vector3& player_;
  bool asked_ = false;
  bool seen_ = false;
};

} // namespace

// The characters' and the HUD's settings, read by name: until their owners
// register them they read as their defaults. The GVars are static objects,
// all listed before the game runs, so each is looked up once by its caller.
int IntSetting(const GVar* var, int def) {
  return var && var->kind == GVK_INT ? static_cast<const GVarInt*>(var)->value : def;
}

bool CharActionSwitchesOn() {
  static const GVar* const energyBar = FindGVar("EnergyBarActive");
  static const GVar* const specialAction = FindGVar("SpecialActionActive");
  return IntSetting(energyBar, 1) == 1 && IntSetting(specialAction, 2) == 2;
}

float RandomUnit() { return static_cast<float>(Random15()) / static_cast<float>(kRandMax); }

cGenCharLogic::cGenCharLogic(WalkChar* parent, bool skipDefault) : cBaseLogic(parent) {
  RedrawSpecialTimer();
  if (!skipDefault) ApplyDefaultState();
}

void cGenCharLogic::RedrawSpecialTimer() {
  RandomAttack = false;
  SpecialTime = 0;
  const float low = gvGenCharMinSpecialActionTime.value;
  SpecialTimer = low + RandomUnit() * (gvGenCharMaxSpecialActionTime.value - low);
}

bool cGenCharLogic::IsAlarmed() const { return g_World && g_World->Alarm().IsOn() && !IgnoresAlarm; }

void cGenCharLogic::LearnClass(const char* className) {
  classFacts_.name.Set(className);
  classFacts_.unique = IsUniqueClassName(className);
  classFacts_.bertoOrBetty = IsBertoOrBetty(className);
}

const cGenCharLogic::ClassFacts& cGenCharLogic::FactsOf(const char* className) {
  if (!classFacts_.name.Is(className)) LearnClass(className);
  return classFacts_;
}


bool cGenCharLogic::SetState(int state, Entity* target) {
  const bool keepEscaping = state == GENCHAR_ESCAPE && state_ == GENCHAR_ESCAPE && !IsIdle();
  const bool applied = !keepEscaping && cBaseLogic::SetState(state, target);
  if (state == GENCHAR_ESCAPE) StateTimer = 0;
  if (!applied) return true;
  UpdateArrowState();
  cAIChar* ai = parent_->GetCharAI();
  if (!ai) return true;
  Entity* t = target_.Get();
  switch (state) {
  case GENCHAR_RELAX: OrderRelax(ai); break;
  case GENCHAR_ALERT: OrderAlert(ai); break;
  case GENCHAR_ACUSE:
    if (!g_World || !g_World->Alarm().IsWantedChar) break;
    StateTimer = gvGenCharAcuseTime.value;
    ai->SetState(ORIENT_DINAMIC_OBJECTIVE_CHAR, t, 1);
    if (HasAction(parent_, "Discover")) {
      PlayDiscover();
      g_World->Logic().GenChars().RaiseAlarmDemand(0);
    }
    break;
  case GENCHAR_ESCAPE: ai->SetState(GET_AWAY_CHAR, t, static_cast<double>(gvGenCharEscapeSpeed.value)); break;
  case GENCHAR_ATTACK: {
    const bool fast = std::strcmp(parent_->GetActiveClassName(), "Mayor") == 0 || (t && t == Player0());
    ai->SetState(CHASE_WITH_ACTION_CHAR, t, fast ? static_cast<double>(gvGenCharAttackSpeed.value) : kPlainAttackSpeed);
    break;
  }
  case GENCHAR_CHASE: {
    const float speed =
        gvGenCharSpecialChaseSpeed.value < 0 ? gvGenCharAlertSpeed.value : gvGenCharSpecialChaseSpeed.value;
    ai->SetState(CHASE_WITHOUT_ACTION_CHAR, t, static_cast<double>(speed));
    break;
  }
  case GENCHAR_STAY:
    ai->SetState(GO_TO_CHAR, origin_.x, origin_.y, origin_.z, originAng_.x, originAng_.y, originAng_.z, kGoToDistance,
                 kGoToSpeed);
    break;
  case GENCHAR_GET_IT:
    if (t) OrderGetIt(ai, t);
    break;
  default: break; // the kinds order their special states themselves
  }
  return true;
}

void cGenCharLogic::OrderRelax(cAIChar* ai) {
  ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, static_cast<double>(actionRadius_),
               static_cast<double>(gvGenCharRelaxSpeed.value), 1);
}

void cGenCharLogic::OrderAlert(cAIChar* ai) {
  ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, static_cast<double>(actionRadius_),
               static_cast<double>(gvGenCharAlertSpeed.value), 0);
}

void cGenCharLogic::OrderGetIt(cAIChar* ai, Entity* target) {
  const Vector3& to = target->GetPosition();
  Vector3 dir;
  dir.Sub(to, parent_->GetPosition());
  if (dir.LengthSq() > 0) dir.Normalize(dir);
  ai->SetState(GO_TO_CHAR, to.x, to.y, to.z, dir.x, dir.y, dir.z, kGoToDistance, kGoToSpeed);
}

void cGenCharLogic::UpdateGetIt(cAIChar* ai, float) {
  if (!ai || ai->GetState() != GO_TO_CHAR) ApplyDefaultState();
}

void cGenCharLogic::ApplyDefaultState() {
  RedrawSpecialTimer();
  if (IsAlarmed()) {
    SetState(GENCHAR_ALERT, nullptr);
    return;
  }
  Entity* target = defaultTarget_.Str()[0] && g_World ? g_World->FindEntity(defaultTarget_.Str()) : nullptr;
  if (!SetState(defaultState_, target) || !gvOnDefStateCallback.value.IsSet()) return;
  gvOnDefStateCallback.value.AddParamString(parent_->GetName());
  gvOnDefStateCallback.value.Execute();
}

// Only a few classes can be taken, so that is asked first.
void cGenCharLogic::UpdateArrowState() {
  const char* ownClass = parent_->GetActiveClassName();
  WalkChar* player = FactsOf(ownClass).unique && UniqueClassesUnlocked() ? WalkingPlayer0() : nullptr;
  ShowArrowState(player && WearsClass(player, ownClass));
}

void cGenCharLogic::ShowBaseArrowState(bool taken) {
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.TgType = ArrowIndicator::kNone;
  arrow.ConeStatus = kConeOff;
  if (taken) {
    arrow.ArrowCanUse = false;
    return;
  }
  const bool alarmOn = g_World && g_World->Alarm().IsOn();
  arrow.ArrowCanUse = !effectLocked_ && !alarmOn && !IsInStates(state_, kBusyStates);
}

void cGenCharLogic::OnAttacked(Entity* attacker) {
  if (effectLocked_) return;
  AcuseAgainTimer = gvGenCharAcuseAgainTime.value;
  SetState(ReactionState, attacker);
  RedrawSpecialTimer();
}

void cGenCharLogic::OnPointed(Entity* accuser) {
  if (state_ == GENCHAR_ACUSE || effectLocked_) return;
  SetState(ReactionState, accuser);
  RedrawSpecialTimer();
}

void cGenCharLogic::OnRobbed(Entity* thief, float amount) {
  if (amount <= 0) return;
  if (IsIdle() && (thief != Player0() || effectLocked_)) return;
  if (100.0f * RandomUnit() >= amount + gvGenCharRobberyDetection.value) return;
  SetState(ReactionState, thief);
  RedrawSpecialTimer();
}

void cGenCharLogic::OnPoliceChase(Entity* police) { SetState(ReactionState, police); }

bool cGenCharLogic::PaysPolice(Entity* police) {
  if (!effectLocked_ && 100.0f * RandomUnit() < gvGenCharPoliceRefuse.value) return true;
  SetState(ReactionState, police);
  return false;
}

// The own character may discover the player.
bool cGenCharLogic::CanDiscover() {
  if (!HasAction(parent_, "Discover")) return false;
  if (!FactsOf(parent_->GetActiveClassName()).bertoOrBetty) return true;
  return g_World && std::strcmp(g_World->Alarm().GetCurrentChar(), gvUsrDefChar.Str()) != 0;
}

void cGenCharLogic::PlayDiscover() {
  cActCtrl* ctrl = parent_->GetActCtrl();
  if (!ctrl || GetWalkerFloat(parent_, "InCtrl_Walk") != 0 || GetWalkerFloat(parent_, "InCtrl_Str") != 0) return;
  if (ctrl->IsPlaying("Discover")) return;
  ctrl->ChangeAction("DiscoverInit", false, 1.0f);
  ctrl->SetDefLoop("Discover", false);
}

// A character talking through its AI's conversation control is never free to
// attack; that control joins with the characters' conversations.
bool cGenCharLogic::CanStartAttack() {
  if (!CanAttack || !g_World) return false;
  // Most characters are far from every camera: that is asked before the
  // settings that switch attacks on and the character's logic are read.
  WalkChar* self = parent_;
  const float limit = gvGenCharAttackLimit.value;
  if (!(g_World->MinCamDistSq(self->GetPosition()) < limit * limit) || !AttackSwitchesOn()) return false;
  // This is the character's logic unless it has changed groups since.
  cBaseLogic* logic = self->GetLocalLogic() == this ? this : GetCharLogic(self);
  if (logic && logic->IsIdle()) return false;
  return self->RadarShow == 0 && self->GetCharAI() != nullptr;
}

void cGenCharLogic::Update(float dt) {
  SpecialTimer -= dt;
  cBaseLogic::Update(dt);
  // Nothing below changes the class, the player or the alarm's lock: the
  // arrow and the rules below share one answer to whether the player has
  // taken this character's place.
  const char* ownClass = parent_->GetActiveClassName();
  WalkChar* player = WalkingPlayer0();
  const bool unique = FactsOf(ownClass).unique && UniqueClassesUnlocked();
  const bool impostor = unique && player && WearsClass(player, ownClass);
  ShowArrowState(impostor);
  if (AcuseAgainTimer != 0) AcuseAgainTimer = AcuseAgainTimer - dt > 0 ? AcuseAgainTimer - dt : 0;
  if (effectLocked_) {
    CancelSpecial(true);
    return;
  }
  if (!player) return;
  cAlarmStatus& alarm = g_World->Alarm();
  const bool alarmed = IsAlarmed();
  const bool wanted = alarm.IsWantedChar;
  const Vector3& seen = player->GetPosition();
  GenCharSighting sighting(parent_, seen);

  // A character the player can impersonate shows what it sees.
  if (unique) {
    ArrowIndicator& arrow = parent_->Arrow();
    arrow.ConeFOV = gvGenCharStdFovY.value;
    arrow.ConeDist = gvGenCharStdFar.value;
    arrow.ConeStatus = impostor ? kConeAlert : kConeOff;
    arrow.TgType = !impostor ? ArrowIndicator::kNone : alarm.IsOn() ? ArrowIndicator::kRed : ArrowIndicator::kGreen;
  }

  // Whether it may discover the player is asked only when that can matter
  // (it looks up an action by name).
  if (state_ != GENCHAR_ACUSE && AcuseAgainTimer == 0 && CanDiscover() && sighting.Sees()) {
    if (wanted && alarmed) {
      Accuse(player);
    } else if (impostor) {
      alarm.SetLevel(1);
      Accuse(player);
    }
  }

  if (state_ == GENCHAR_RELAX || state_ == GENCHAR_STAY || state_ == GENCHAR_SPECIAL_BEHAVIOUR_1 ||
      state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) {
    if (alarmed) {
      SetState(GENCHAR_ALERT, nullptr);
    } else if (IsIdle()) {
      if (parent_->Move().IsMoving()) {
        parent_->Move().SetMoveTime(0);
        CancelSpecial(false);
      }
    } else {
      Entity* victim = CanStartAttack() ? ChooseAttackTarget() : nullptr;
      if (victim) {
        if (victim->IsType("WithLife") && static_cast<WithLife*>(victim)->RadarShow == 0 &&
            IsPointInView(parent_, seen, kAttackReach, kTwoPi, kTwoPi, true)) {
          SetState(GENCHAR_ATTACK, victim);
          RandomAttack = true;
        }
      } else if (state_ != GENCHAR_ATTACK) {
        SpecialStep(dt);
      }
    }
  }
  if (IsInStates(state_, kSteppedStates)) StepState(dt, player, alarmed, state_ == GENCHAR_ACUSE && sighting.Sees());
}

void cGenCharLogic::StepState(float dt, Entity* player, bool alarmed, bool sees) {
  switch (state_) {
  case GENCHAR_ALERT:
    if (!alarmed) ApplyDefaultState();
    break;
  case GENCHAR_ACUSE:
    if (!target_.Get()) {
      ApplyDefaultState();
      break;
    }
    PlayDiscover();
    g_World->Logic().GenChars().RaiseAlarmDemand(0);
    if (!g_World->Alarm().IsWantedChar) {
      SetState(GENCHAR_ALERT, nullptr);
    } else if (sees) {
      StateTimer = gvGenCharAcuseTime.value;
      cIntPoliceLogic& police = g_World->Logic().IntPolice();
      police.SendSentinelToWatch(player->GetPosition());
      police.GearAttack(player, true);
    } else if (StateTimer < 0) {
      SetState(GENCHAR_ALERT, nullptr);
    } else {
      StateTimer -= dt;
    }
    break;
  case GENCHAR_ESCAPE:
    if (IsIdle()) {
      StateTimer = gvGenCharGetAwayTime.value;
      break;
    }
    StateTimer += dt;
    if (StateTimer <= gvGenCharGetAwayTime.value) break;
    StateTimer = 0;
    if (!alarmed) ApplyDefaultState();
    else SetState(GENCHAR_ALERT, nullptr);
    break;
  case GENCHAR_ATTACK: {
    bool goesOn = false;
    if (!alarmed || ReactionState == GENCHAR_ATTACK) {
      if (target_.Get() && !IsAttackDone()) goesOn = true;
      else ApplyDefaultState();
    } else {
      SetState(GENCHAR_ALERT, nullptr);
    }
    if (!goesOn) RedrawSpecialTimer();
    break;
  }
  case GENCHAR_STAY: {
    cAIChar* ai = parent_->GetCharAI();
    if ((ai && ai->GetState() == GO_TO_CHAR) || IsIdle()) break;
    Vector3 away;
    away.Sub(parent_->GetPosition(), origin_);
    if (away.LengthSq() <= kStayLeash) break;
    SetIdle(true);
    SetState(GENCHAR_STAY, nullptr);
    break;
  }
  case GENCHAR_GET_IT: UpdateGetIt(parent_->GetCharAI(), dt); break;
  }
}

bool cGenCharLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "DefaultState") != 0) return cBaseLogic::GetSetInt(name, value, set);
  if (!set) {
    *value = defaultState_;
  } else if (IsAllowedDefaultState(*value)) {
    defaultState_ = *value;
  } else {
    LogError("ERROR: '%s' can't take %d as its default state: (ds == "
             "GENCHAR_STAY) || (ds == GENCHAR_RELAX) || "
             "(ds == GENCHAR_CHASE)|| (ds == GENCHAR_GET_IT)\n",
             parent_->GetName(), *value);
  }
  return true;
}

bool cGenCharLogic::GetSetString(const char* name, const char** value, bool set) {
  if (std::strcmp(name, "DefaultTarget") != 0) return cBaseLogic::GetSetString(name, value, set);
  if (set) defaultTarget_.AssignPart(*value, strnlen(*value, kTargetNameSize));
  else *value = defaultTarget_.Str();
  return true;
}
