/*
 * Runs one armed police robot as a state machine. Each Update settles the siren, runs the base
 * logic, steps the state from the alarm and from what the Gear sees, and ends with the arrow and
 * view cone. Attacks, accusations, robberies and the indoor police's orders change the state
 * between updates. SetState turns the logic state into an order for the character AI, and
 * lostTimer_ and ordered_ carry the pursuit's memory from one step to the next. When a pursuit
 * ends, the Gear falls back to its default state, or to plain patrol while the alarm is on.
 */
#include "game/logic/Police/GearLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/global/Log.h"
#include "game/logic/CharView.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/PoliceReadings.h"

#include <cstring>


// The view test is passed Y before X, and the drawn cone takes its angle from Y.
GVarFloat gvGearStdFovX("GearStdFovX", 0, 1.5707964f, "Vertical field of view of the Gears (radians).");
GVarFloat gvGearStdFovY("GearStdFovY", 0, 1.5707964f, "Horizontal field of view of the Gears (radians).");
GVarFloat gvGearStdFar("GearStdFar", 0, 1500.0f, "How far the Gears see.");
GVarFloat gvGearRelaxSpeed("GearRelaxSpeed", 0, 0.5f, "Patrol and return speed of the Gears.");
GVarFloat gvGearChaseSpeed("GearChaseSpeed", 0, 0.75f, "Speed of a Gear chasing the player.");
GVarFloat gvGearAttackSpeed("GearAttackSpeed", 0, 0.25f, "Speed of a Gear attacking the player.");
GVarFloat gvGearScortSpeed("GearScortSpeed", 0, 0.5f, "Escort speed of the Gears.");
// The chase counts this time at half rate and the attack at full rate: counted from zero, 5 means
// about 10 seconds of chasing out of reach but 5 of attacking.
GVarFloat gvGearLostTargetTime("GearLostTargetTime", 0, 5.0f,
                                "Seconds a Gear goes without its target before it gives up.");
GVarFloat gvGearAttackNPCTime("GearAttackNPCTime", 0, 10.0f,
                              "Seconds a Gear's attack on another character lasts without contact.");
GVarFloat gvGearRobberyDetection("GearRobberyDetection", 0, 30.0f,
                                 "Percentage added to a robbed amount for a Gear to notice.");

namespace {

constexpr double kGearGoToDistance = 100.0;
// Compared with a squared distance: an offset of (600, 0, 800) gives exactly 1000000 and is
// tolerated, (600, 0, 801) is not.
constexpr float kGearLeashSq = 1000000.0f; // a staying Gear farther than 1000 units walks back
constexpr double kGearPlainSpeed = 1.0;
constexpr int kGearNameSize = 511;

// GiveUp returns to the default, so chase and attack are refused here: giving up would otherwise
// start a new pursuit.
bool IsAllowedGearDefault(int state) {
  return state == GEAR_STAY_IN_PLACE || state == GEAR_RELAX || state == GEAR_SCORT;
}

} // namespace

cLogic* CreateGearLogic(Entity* entity) {
  // The type check must come before the static_cast below, which verifies nothing itself.
  if (!entity || !entity->IsType("WalkChar")) {
    LogError("ERROR: '%s' is not a walking character: it gets no Gear logic\n", entity ? entity->GetName() : "");
    return nullptr;
  }
  return new cGearLogic(static_cast<WalkChar*>(entity));
}

const char* GearStateName(int state) {
  // The order must follow the GearState values, and the bound of 5 below must grow with the table.
  static const char* const kNames[] = {"GEAR_RELAX", "GEAR_CHASE", "GEAR_ATTACK", "GEAR_STAY_IN_PLACE", "GEAR_SCORT"};
  return state >= 0 && state < 5 ? kNames[state] : "";
}

cGearLogic::cGearLogic(WalkChar* parent) : cBaseLogic(parent), sirenTimer_(0.2f * RandomUnit()) {
  state_ = GEAR_RELAX;
  SetIdle(false);
}

// Lets the base logic take the state first, then gives the character AI the matching order. The AI
// is left alone when the base refuses the change.
bool cGearLogic::SetState(int state, Entity* target) {
  const bool applied = cBaseLogic::SetState(state, target);
  if (state == GEAR_CHASE) lostTimer_ = 0;
  Entity* t = target_.Get();
  // Starting below zero stretches the time allowed against anyone but the player: with the
  // defaults the timer starts at 5 - 10 = -5 and must pass 5, so 10 seconds go by. Once the target
  // has been in range the timer restarts at 0 and only 5 remain.
  if (applied && state == GEAR_ATTACK && t != police_readings::Player0())
    lostTimer_ = gvGearLostTargetTime.value - gvGearAttackNPCTime.value;
  cAIChar* ai = applied ? parent_->GetCharAI() : nullptr;
  if (!ai) return applied;
  // The tuned chase and attack speeds hold for the player only; another target is pursued at
  // kGearPlainSpeed.
  const bool atPlayer = t && t == police_readings::Player0();
  switch (state) {
  case GEAR_CHASE:
    ai->SetState(CHASE_WITH_ACTION_CHAR, t, atPlayer ? double(gvGearChaseSpeed.value) : kGearPlainSpeed);
    break;
  case GEAR_ATTACK:
    ai->SetState(CHASE_WITH_ACTION_CHAR, t, atPlayer ? double(gvGearAttackSpeed.value) : kGearPlainSpeed);
    break;
  case GEAR_STAY_IN_PLACE:
    ai->SetState(GO_TO_CHAR, origin_.x, origin_.y, origin_.z, originAng_.x, originAng_.y, originAng_.z,
                 kGearGoToDistance, double(gvGearRelaxSpeed.value));
    break;
  case GEAR_SCORT:
    // An escort with nobody to follow patrols around the origin; UpdateArrow then keeps applying
    // the default state.
    if (t) {
      ai->SetState(CHASE_WITHOUT_ACTION_CHAR, t, double(gvGearScortSpeed.value));
      break;
    }
    [[fallthrough]];
  default:
    ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, double(actionRadius_),
                 double(gvGearRelaxSpeed.value), 0);
    break;
  }
  return applied;
}

// The target is looked up by name on each call, so an entity that appears later is still found.
// Without a name or a world the state is set with no target.
void cGearLogic::ApplyDefaultState() {
  const char* name = defaultTarget_.Str();
  SetState(defaultState_, *name && g_World ? g_World->FindEntity(name) : nullptr);
}

bool cGearLogic::StartAttack(Entity* entity) {
  // Set even when the order changes nothing, so that a chase already under way keeps its own
  // target once in range.
  ordered_ = true;
  cAIChar* ai = parent_->GetCharAI();
  // A Gear already within reach carries on; sending it back to the chase would only interrupt the
  // attack.
  if (state_ == GEAR_ATTACK && target_.Get() == entity && ai && ai->IsObjectiveInRange()) return false;
  return SetState(GEAR_CHASE, entity);
}

void cGearLogic::OnAttacked(Entity* attacker) {
  if (effectLocked_) return;
  Entity* player = police_readings::Player0();
  if (attacker == player && g_World) g_World->Alarm().SetLevel(1);
  // An attack on the player is not dropped for another attacker. The last test keeps a missing
  // target from matching a missing player.
  if (state_ == GEAR_ATTACK && target_.Get() == player && player) return;
  SetState(GEAR_ATTACK, attacker);
}

void cGearLogic::OnPointed(Entity* accuser) {
  if (effectLocked_) return;
  if (accuser && accuser == police_readings::Player0() && g_World) g_World->Alarm().SetLevel(1);
  SetState(GEAR_ATTACK, accuser);
}

void cGearLogic::OnRobbed(Entity* thief, float amount) {
  if (amount <= 0) return;
  // An idle Gear reacts only to the player, and not while an effect locks it.
  if (IsIdle() && (thief != police_readings::Player0() || effectLocked_)) return;
  // A robbed amount of 20 with the default 30 gives a threshold of 50: a roll of 0.4 is noticed,
  // one of 0.6 is not.
  if (100.0f * RandomUnit() < amount + gvGearRobberyDetection.value) OnPointed(thief);
}

// Never pays: the officer is treated like an accuser and attacked, unless an effect locks the
// Gear.
bool cGearLogic::PaysPolice(Entity* police) {
  OnPointed(police);
  return false;
}

void cGearLogic::OnPoliceChase(Entity*) {
  LogWarning("El Gear intenta huir de un poli peque\xF1o. Esto no debe pasar nunca\n");
}

void cGearLogic::ResetOrigin(Entity* entity) {
  // With the setting at 0 a Gear stays a Gear while the alarm is on; any other value lets it
  // change back at any time.
  if (!g_World || (gvGear2PoliceAlways.value == 0 && police_readings::AlarmOn())) return;
  if (!cIntPoliceLogic::CanBecomePolice(entity)) return;
  char police[cIntPoliceLogic::kCounterpartNameSize];
  cIntPoliceLogic::PoliceNameOf(entity->GetName(), police, sizeof police);
  // Without the script function there would be no replacement, so the Gear is kept instead of
  // deleted.
  if (!gvCreatePolice.value.IsSet()) {
    LogError("ERROR: '%s' cannot turn back into '%s': CreatePolice is not bound\n", entity->GetName(), police);
    return;
  }
  // The position is copied because the entity is deleted at the end, after the script has made the
  // officer.
  const Vector3 at = entity->GetPosition();
  gvCreatePolice.value.AddParamString(police);
  gvCreatePolice.value.AddParamFloat(at.x);
  gvCreatePolice.value.AddParamFloat(at.y);
  gvCreatePolice.value.AddParamFloat(at.z);
  gvCreatePolice.value.Execute();
  entity->Delete();
}

void cGearLogic::UpdateSiren(float dt) {
  cActCtrl* ctrl = parent_->GetActCtrl();
  const bool alarm = police_readings::AlarmOn();
  if (alarm) sirenTimer_ -= dt;
  if (!ctrl) return;
  const char* playing = ctrl->GetChannelAction(1);
  if (!playing) playing = "";
  // A pursuing Gear needs no alarm and no timer for its siren; the others wait for both.
  if (state_ == GEAR_CHASE || state_ == GEAR_ATTACK || (alarm && sirenTimer_ <= 0)) {
    // A siren that is already sounding is left to run, or it would start over at each update.
    if (std::strcmp(playing, "SirenInit") == 0 || std::strcmp(playing, "Siren") == 0) return;
    ctrl->SetAction("SirenInit", false, 1.0f);
    sirenTimer_ = 0.4f * RandomUnit();
  } else if (*playing && std::strcmp(playing, "SirenEnd") != 0) {
    ctrl->SetAction("SirenEnd", false, 1.0f);
  }
}

void cGearLogic::Update(float dt) {
  UpdateSiren(dt);
  cBaseLogic::Update(dt);
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.ArrowCanUse = false;
  arrow.TgType = police_readings::AlarmOn() ? ArrowIndicator::kRed : ArrowIndicator::kGreen;
  // A locked Gear neither changes state nor shows its cone, though its siren and base logic have
  // already run.
  if (effectLocked_) {
    arrow.ConeStatus = police_readings::kConeOff;
    return;
  }
  Entity* player = police_readings::Player0();
  if (player) StepState(dt, player);
  UpdateArrow(player);
}

// Under the alarm the Gear patrols instead of taking its default; the GEAR_RELAX step restores the
// default once the alarm is off.
void cGearLogic::GiveUp() {
  if (police_readings::AlarmOn()) SetState(GEAR_RELAX, nullptr);
  else ApplyDefaultState();
}

// One state's step; returns early (to the arrow step) where the Gear keeps
// its watch without recognising anyone.
void cGearLogic::StepState(float dt, Entity* player) {
  cAlarmStatus& alarm = g_World->Alarm();
  const bool alarmOn = alarm.IsOn();
  const bool wanted = alarm.IsWantedChar;
  const bool sees =
      IsPointInView(parent_, player->GetPosition(), gvGearStdFar.value, gvGearStdFovY.value, gvGearStdFovX.value, true);
  // An idle Gear does not start on a wanted player from the relax, stay or escort states.
  const bool busy = IsIdle();
  cAIChar* ai = parent_->GetCharAI();
  const bool inRange = ai && ai->IsObjectiveInRange();
  Entity* target = target_.Get();
  switch (state_) {
  case GEAR_RELAX:
    if (busy) break;
    if (!alarmOn) ApplyDefaultState();
    else if (wanted && !sees) return;
    else if (wanted) SetState(GEAR_ATTACK, player);
    break;
  case GEAR_CHASE:
    if (!target) {
      GiveUp();
    } else if (!alarmOn && target == player) {
      ApplyDefaultState();
    } else if (inRange) {
      lostTimer_ = 0;
      // Only a chase begun by StartAttack keeps its target here; otherwise the attack goes to the
      // player.
      SetState(GEAR_ATTACK, ordered_ ? target : player);
    } else {
      lostTimer_ += dt * 0.5f;
      if (lostTimer_ > gvGearLostTargetTime.value) GiveUp();
    }
    break;
  case GEAR_ATTACK:
    if (wanted && sees && target == player) {
      g_World->Logic().IntPolice().RaiseAlarmDemand(0);
      alarm.SetLevel(1);
    }
    if (!target) {
      // With the target gone, the alarm decides: off means back to the default, on means turning
      // to the player if no wall is between them. Failing that, the Gear stays in this state and
      // tests again next step.
      if (!alarmOn) {
        ApplyDefaultState();
      } else if (police_readings::MapLineClear(parent_->GetPosition(), player->GetPosition())) {
        alarm.SetAlarm(true);
        SetState(GEAR_ATTACK, player);
      }
    } else if (inRange) {
      lostTimer_ = 0;
      if (!wanted && target == player) ApplyDefaultState();
    } else {
      // The count comes from the previous step. With three or more Gears attacking, one that is
      // out of reach is put at the limit and gives up at once.
      if (g_World->Logic().IntPolice().AttackingGears() > 2) lostTimer_ = gvGearLostTargetTime.value;
      lostTimer_ += dt;
      if (lostTimer_ > gvGearLostTargetTime.value) {
        lostTimer_ = 0;
        GiveUp();
      }
    }
    break;
  case GEAR_STAY_IN_PLACE: {
    if (!busy && alarmOn && wanted && sees) {
      SetState(GEAR_ATTACK, player);
      break;
    }
    const Vector3& at = parent_->GetPosition();
    // A Gear already walking back is not given the order again.
    if (busy || (at.x == origin_.x && at.y == origin_.y && at.z == origin_.z) || (ai && ai->GetState() == GO_TO_CHAR))
      break;
    Vector3 away;
    away.Sub(at, origin_);
    if (away.LengthSq() > kGearLeashSq && ai)
      ai->SetState(GO_TO_CHAR, origin_.x, origin_.y, origin_.z, originAng_.x, originAng_.y, originAng_.z,
                   kGearGoToDistance, double(gvGearRelaxSpeed.value));
    break;
  }
  case GEAR_SCORT:
    if (busy || !alarmOn || !wanted) break;
    if (!sees) return;
    SetState(GEAR_ATTACK, player);
    break;
  default: break;
  }
  // Runs after the switch, on the state it may just have set: a forbidden character in view is
  // attacked even with the alarm off, and even by an idle Gear.
  if (sees && state_ != GEAR_ATTACK && alarm.IsForbiddenChar) {
    alarm.SetLevel(1);
    SetState(GEAR_ATTACK, player);
  }
}

void cGearLogic::UpdateArrow(Entity* player) {
  ArrowIndicator& arrow = parent_->Arrow();
  const bool alarmOn = police_readings::AlarmOn();
  const bool forbidden = g_World && g_World->Alarm().IsForbiddenChar;
  arrow.ConeFOV = gvGearStdFovY.value;
  arrow.ConeDist = gvGearStdFar.value;
  const bool attacksPlayer = state_ == GEAR_ATTACK && player && target_.Get() == player;
  if (alarmOn) arrow.ConeStatus = attacksPlayer ? police_readings::kConeDanger : police_readings::kConeAlert;
  else arrow.ConeStatus = forbidden ? police_readings::kConeRelax : police_readings::kConeOff;
  switch (state_) {
  case GEAR_RELAX:
  case GEAR_SCORT:
    // Back at its post, the Gear is no longer bound by the last attack order.
    ordered_ = false;
    arrow.ArrowCanUse = !alarmOn;
    if (!IsIdle()) {
      cActCtrl* ctrl = parent_->GetActCtrl();
      if (ctrl && !ctrl->IsPlaying("Patrol")) ctrl->ChangeAction("Patrol0", false, 1.0f);
    }
    if (state_ == GEAR_SCORT && !target_.Get()) ApplyDefaultState();
    return;
  case GEAR_STAY_IN_PLACE:
    if (!alarmOn) {
      ordered_ = false;
      arrow.ArrowCanUse = true;
      EndPatrol();
      return;
    }
    break;
  case GEAR_CHASE:
  case GEAR_ATTACK: break;
  default:
    // A state set through the logic's attributes that the Gear does not know.
    LogError("ERROR: Gear '%s' is in the unknown state %d\n", parent_->GetName(), state_);
    return;
  }
  // Reached when chasing or attacking, or when standing guard under the alarm: the arrow cannot be
  // used and the patrol animation stops.
  arrow.ArrowCanUse = false;
  EndPatrol();
}

void cGearLogic::EndPatrol() {
  if (!police_readings::ChannelActionIs(parent_, 0, "Patrol")) return;
  parent_->GetActCtrl()->ChangeAction("Relax", true, 1.0f);
}

bool cGearLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "DefaultState") != 0) return cBaseLogic::GetSetInt(name, value, set);
  // Returns true even for a refused value, since the name was recognised; the old default then
  // stays. A new default takes effect at the next ApplyDefaultState, not at once.
  if (!set) {
    *value = defaultState_;
  } else if (IsAllowedGearDefault(*value)) {
    defaultState_ = *value;
  } else {
    LogError("ERROR: Gear '%s' can't take %d as its default state: (v == GEAR_STAY_IN_PLACE) || (v == GEAR_RELAX) || "
             "(v == GEAR_SCORT)\n",
             parent_->GetName(), *value);
  }
  return true;
}

bool cGearLogic::GetSetString(const char* name, const char** value, bool set) {
  if (std::strcmp(name, "DefaultTarget") != 0) return cBaseLogic::GetSetString(name, value, set);
  // Names longer than 511 characters are cut.
  if (set) defaultTarget_.AssignPart(*value, strnlen(*value, kGearNameSize));
  else *value = defaultTarget_.Str();
  return true;
}
