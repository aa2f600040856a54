/*
 * Runs the indoor police characters as a state machine in which each state is turned into an order
 * for the character's AI. Tick is the regular path: it ends states whose time or target is gone,
 * looks for the player, picks a new state from the alarm's flags and leaves the arrow indicator
 * and any attack to Status. Attacks, robberies and watch orders change the state between ticks
 * through the same SetState or through GoToWatch. All of them share stateTimer_, which is refilled
 * on entering a timed state and runs down in Tick.
 */
#include "game/logic/Police/SentinelLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/global/Log.h"
#include "game/logic/CharView.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/PoliceReadings.h"


GVarFloat gvSentinelStdFovX("SentinelStdFovX", 0, 2.3561945f, "Vertical field of view of the sentinels (radians).");
GVarFloat gvSentinelStdFovY("SentinelStdFovY", 0, 1.5707964f, "Horizontal field of view of the sentinels (radians).");
GVarFloat gvSentinelStdFar("SentinelStdFar", 0, 1000.0f, "How far the sentinels see.");
GVarFloat gvSentinelAcuseTime("SentinelAcuseTime", 0, 3.0f, "Seconds an accusation lasts out of sight.");
GVarFloat gvSentinelSuspectTime("SentinelSuspectTime", 0, 3.0f, "Seconds a suspicion lasts out of sight.");
GVarFloat gvSentinelInspectTime("SentinelInspectTime", 0, 3.0f, "Seconds an inspection lasts out of sight.");
GVarFloat gvSentinelGotoTime("SentinelGotoTime", 0, 5.0f, "Seconds a sentinel watches a place.");
GVarFloat gvSentinelGotoRadius("SentinelGotoRadius", 0, 300.0f, "Distance a watching sentinel keeps from the place.");
GVarFloat gvSentinelNextGotoTime("SentinelNextGotoTime", 0, 5.0f, "Minimum seconds between watch orders.");
GVarFloat gvSentinelRelaxSpeed("SentinelRelaxSpeed", 0, 0.25f, "Patrol speed of the sentinels.");
GVarFloat gvSentinelSearchSpeed("SentinelSearchSpeed", 0, 1.0f, "Patrol speed of searching sentinels.");
GVarFloat gvSentinelAcuseSpeed("SentinelAcuseSpeed", 0, 0.6f, "Speed of an accusing or attacking sentinel.");
GVarFloat gvSentinelSuspectSpeed("SentinelSuspectSpeed", 0, 0.5f, "Speed of a suspecting sentinel.");
GVarFloat gvSentinelInspectSpeed("SentinelInspectSpeed", 0, 0.25f, "Speed of an inspecting sentinel.");
GVarFloat gvSentinelGotoSpeed("SentinelGotoSpeed", 0, 1.0f, "Speed of a sentinel going to watch a place.");
GVarFloat gvSentinelAbortyNPCAttDist("SentinelAbortyNPCAttDist", 0, 4000.0f,
                                     "Camera distance beyond which the sentinels leave other characters alone.");
GVarFloat gvSentinelBankerDetect("SentinelBankerDetect", 0, 30.0f,
                                 "Percentage added to an amount the player robs for a sentinel to notice.");
GVarFloat gvSentinelBankerNPCDetect("SentinelBankerNPCDetect", 0, 50.0f,
                                    "Percentage added to an amount another character robs for a sentinel to notice.");

namespace {

// Held in the character's HRot while it stands watching; StatusWatch puts it back to 0 when the
// watch runs out.
constexpr float kLookAroundTurn = 0.5f;

cIntPoliceLogic& IndoorPolice() { return g_World->Logic().IntPolice(); }

} // namespace

// The type check is what makes the cast below valid, and anything else is logged and gets null.
// The caller receives a newly allocated logic.
cLogic* CreateSentinelLogic(Entity* entity) {
  if (!entity || !entity->IsType("WalkChar")) {
    LogError("ERROR: '%s' is not a walking character: it gets no Sentinel logic\n", entity ? entity->GetName() : "");
    return nullptr;
  }
  return new cSentinelLogic(static_cast<WalkChar*>(entity));
}

// The names must stay in the order of SentinelState, and the bound of 7 must grow with the table.
const char* SentinelStateName(int state) {
  static const char* const kNames[] = {"SENTINEL_RELAX",   "SENTINEL_SEARCH",     "SENTINEL_ACUSE",
                                       "SENTINEL_INSPECT", "SENTINEL_SUSPECT",    "SENTINEL_GOTO_WATCH",
                                       "SENTINEL_ATTACK_NPC"};
  return state >= 0 && state < 7 ? kNames[state] : "";
}

// Inside the constructor the call resolves to this class's SetState, so the patrol order can go
// out at once, using what the base constructor has already set up.
cSentinelLogic::cSentinelLogic(WalkChar* parent) : cBaseLogic(parent) { SetState(SENTINEL_RELAX, nullptr); }

// Judged by the state alone; who target_ is does not matter here.
bool cSentinelLogic::DealsWithPlayer() const {
  return state_ == SENTINEL_ACUSE || state_ == SENTINEL_INSPECT || state_ == SENTINEL_SUSPECT;
}

bool cSentinelLogic::SetState(int state, Entity* target) {
  const bool applied = cBaseLogic::SetState(state, target);
  // The timer is refilled whatever the base returned. Tick relies on this: it sets ACUSE again at
  // each sighting, so the default 3 seconds count from the last time the player was seen, not from
  // the first.
  switch (state) {
  case SENTINEL_RELAX:
  case SENTINEL_SEARCH: stateTimer_ = 0; break;
  case SENTINEL_ACUSE: stateTimer_ = gvSentinelAcuseTime.value; break;
  case SENTINEL_INSPECT: stateTimer_ = gvSentinelInspectTime.value; break;
  case SENTINEL_SUSPECT: stateTimer_ = gvSentinelSuspectTime.value; break;
  // GOTO_WATCH gets its time in GoToWatch, and ATTACK_NPC gets it below, once the chase is
  // ordered.
  default: break;
  }
  // The AI is given a new order only when the base accepted the state, so a refused change leaves
  // its current order running.
  cAIChar* ai = applied ? parent_->GetCharAI() : nullptr;
  if (!ai) return applied;
  Entity* t = target_.Get();
  switch (state) {
  case SENTINEL_RELAX:
  case SENTINEL_SEARCH: {
    const float speed = state == SENTINEL_RELAX ? gvSentinelRelaxSpeed.value : gvSentinelSearchSpeed.value;
    ai->SetState(PATROL_ZONE_CHAR, origin_.x, origin_.y, origin_.z, double(actionRadius_), double(speed), 1);
    break;
  }
  case SENTINEL_ACUSE:
  case SENTINEL_ATTACK_NPC:
    if (!t) break;
    ai->SetState(CHASE_WITH_ACTION_CHAR, t, double(gvSentinelAcuseSpeed.value));
    if (state == SENTINEL_ATTACK_NPC) stateTimer_ = gvSentinelAcuseTime.value;
    break;
  case SENTINEL_INSPECT:
  case SENTINEL_SUSPECT: {
    const float speed = state == SENTINEL_INSPECT ? gvSentinelInspectSpeed.value : gvSentinelSuspectSpeed.value;
    if (t) ai->SetState(CHASE_WITHOUT_ACTION_CHAR, t, double(speed));
    break;
  }
  case SENTINEL_GOTO_WATCH:
    if (t) GoToWatch(t->GetPosition());
    else CallOff();
    break;
  default: break;
  }
  return applied;
}

// Goes back to patrolling, as a search while the alarm is on and relaxed otherwise; by default
// that is speed 1.0 against 0.25.
void cSentinelLogic::CallOff() {
  if (IsIdle()) return;
  SetState(police_readings::AlarmOn() ? SENTINEL_SEARCH : SENTINEL_RELAX, nullptr);
}

void cSentinelLogic::GoToWatch(const Vector3& position) {
  // A sentinel busy with the player or attacking a character ignores the order.
  if (state_ != SENTINEL_RELAX && state_ != SENTINEL_SEARCH && state_ != SENTINEL_GOTO_WATCH) return;
  // This calls the base version because the override would call GoToWatch again.
  cBaseLogic::SetState(SENTINEL_GOTO_WATCH, nullptr);
  cAIChar* ai = parent_->GetCharAI();
  // A walk already under way is left alone: a second order then refills the timer but does not
  // change the destination.
  if (ai && ai->GetState() != GO_TO_CHAR) {
    const Vector3& at = parent_->GetPosition();
    // The height is dropped so that the character faces the place along the ground.
    const Vector3 facing{position.x - at.x, 0, position.z - at.z};
    ai->SetState(GO_TO_CHAR, position.x, position.y, position.z, facing.x, facing.y, facing.z,
                 double(parent_->Sphere().GetRadius() + gvSentinelGotoRadius.value), double(gvSentinelGotoSpeed.value));
  }
  stateTimer_ = gvSentinelGotoTime.value;
}

// Only player 0 is accused this way, and pointing at him counts as an attack too. The null test
// matters because Player0 is null without a world and would equal a null attacker.
void cSentinelLogic::OnAttacked(Entity* attacker) {
  if (effectLocked_ || !attacker || attacker != police_readings::Player0()) return;
  // The alarm goes first, since Status calls off an accusation when it finds the alarm off.
  g_World->Alarm().SetLevel(1);
  SetState(SENTINEL_ACUSE, attacker);
}

void cSentinelLogic::OnSpecialAttack(Entity* attacker) {
  if (effectLocked_ || !attacker) return;
  if (attacker != police_readings::Player0()) SetState(SENTINEL_ATTACK_NPC, attacker);
  else OnAttacked(attacker);
}

void cSentinelLogic::OnRobbed(Entity* thief, float amount) {
  if (effectLocked_ || !thief) return;
  if (thief != police_readings::Player0()) {
    // The amount acts as a percentage: with the default 50, another character robbing 20 is
    // noticed on a roll of 70 or less. The player's default is 30, so the same 20 needs 50 or
    // less, and an amount of 0 is never noticed from him.
    if (amount + gvSentinelBankerNPCDetect.value >= 100.0f * RandomUnit()) SetState(SENTINEL_ATTACK_NPC, thief);
  } else if (amount > 0 && 100.0f * RandomUnit() <= amount + gvSentinelBankerDetect.value) {
    SetState(SENTINEL_ACUSE, thief);
    g_World->Alarm().SetLevel(1);
  }
}

// False is returned on both paths. Unless an effect locks the sentinel, the attempt turns into an
// accusation, and the alarm is raised only when player 0 made it.
bool cSentinelLogic::PaysPolice(Entity* police) {
  if (effectLocked_) return false;
  if (police && police == police_readings::Player0()) g_World->Alarm().SetLevel(1);
  SetState(SENTINEL_ACUSE, police);
  return false;
}

void cSentinelLogic::OnPoliceChase(Entity*) {
  // The hexadecimal escape ends at the "o", which is no hexadecimal digit; a letter from a to f
  // there would be read as part of it.
  LogWarning("El centinela intenta huir de un poli peque\xF1o. Esto no debe pasar nunca\n");
}

void cSentinelLogic::Tick(float dt, bool anotherBusy) {
  // Cleared before the early exit, so a locked sentinel never reports a sighting from an earlier
  // tick.
  seesPlayer_ = false;
  Entity* player = police_readings::Player0();
  cBaseLogic::Update(dt);
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.TgType = police_readings::AlarmOn() ? ArrowIndicator::kRed : ArrowIndicator::kGreen;
  // Leaving here also freezes stateTimer_, so a timed state resumes with the time it had left.
  if (effectLocked_) {
    arrow.ConeStatus = police_readings::kConeOff;
    arrow.ArrowCanUse = false;
    return;
  }
  // These three need no target. A watch whose time is up is ended by StatusWatch, not here.
  const bool resting = state_ == SENTINEL_RELAX || state_ == SENTINEL_SEARCH || state_ == SENTINEL_GOTO_WATCH;
  if ((stateTimer_ <= 0 || !target_.Get() || anotherBusy) && !resting) CallOff();
  cAIChar* ai = parent_->GetCharAI();
  // Read again because CallOff may just have changed state_.
  const bool restingNow = state_ == SENTINEL_RELAX || state_ == SENTINEL_SEARCH || state_ == SENTINEL_GOTO_WATCH;
  // Outside the resting states time runs only while the objective is out of range. Out of reach
  // and sight at half a second per tick, 3 seconds are used up after six ticks and the seventh
  // calls the state off.
  if (restingNow || !(ai && ai->IsObjectiveInRange())) stateTimer_ -= dt;
  if (!anotherBusy && player &&
      IsPointInView(parent_, player->GetPosition(), gvSentinelStdFar.value, gvSentinelStdFovY.value,
                    gvSentinelStdFovX.value, true)) {
    seesPlayer_ = true;
    cAlarmStatus& alarm = g_World->Alarm();
    // The order sets the priority. A forbidden character raises the alarm at once and a wanted one
    // is accused. A mere suspect is followed under an alarm, but without one only inspected, and
    // then an attack on another character is not interrupted.
    if (alarm.IsForbiddenChar) {
      alarm.SetLevel(1);
      SetState(SENTINEL_ACUSE, player);
    } else if (alarm.IsWantedChar) {
      SetState(SENTINEL_ACUSE, player);
    } else if (alarm.IsSuspectChar) {
      if (alarm.IsOn()) {
        SetState(SENTINEL_SUSPECT, player);
      } else if (state_ != SENTINEL_ATTACK_NPC) {
        SetState(SENTINEL_INSPECT, player);
      }
    }
  }
  Status(player);
}

void cSentinelLogic::Status(Entity* player) {
  ArrowIndicator& arrow = parent_->Arrow();
  const cAlarmStatus& alarm = g_World->Alarm();
  arrow.ConeFOV = gvSentinelStdFovY.value;
  arrow.ConeDist = gvSentinelStdFar.value;
  // A default for the tick; StatusWatch and StatusAttackNPC overrule it with false.
  arrow.ArrowCanUse = !alarm.IsOn() && !alarm.IsSuspectChar;
  switch (state_) {
  case SENTINEL_ACUSE:
    if (!target_.Get() || !alarm.IsOn()) CallOff();
    if (!seesPlayer_) {
      arrow.ConeStatus = police_readings::kConeAlert;
      break;
    }
    arrow.ConeStatus = police_readings::kConeDanger;
    IndoorPolice().RaiseAlarmDemand(1);
    g_World->Alarm().SetLevel(1);
    // seesPlayer_ is set only after Tick's null test, so player is valid here.
    IndoorPolice().GearAttack(player, false);
    break;
  case SENTINEL_INSPECT:
  case SENTINEL_SUSPECT: StatusInspect(player); break;
  case SENTINEL_GOTO_WATCH: StatusWatch(); break;
  case SENTINEL_ATTACK_NPC: StatusAttackNPC(); break;
  case SENTINEL_RELAX:
  case SENTINEL_SEARCH:
    arrow.ConeStatus = alarm.IsWantedChar ? police_readings::kConeAlert : police_readings::kConeRelax;
    break;
  default:
    // A state set through the logic's attributes that the Sentinel does not know.
    LogError("ERROR: Sentinel '%s' is in the unknown state %d\n", parent_->GetName(), state_);
    break;
  }
}

void cSentinelLogic::StatusInspect(Entity*) {
  ArrowIndicator& arrow = parent_->Arrow();
  Entity* target = target_.Get();
  if (!target) CallOff();
  if (g_World->Alarm().IsWantedChar) SetState(SENTINEL_ACUSE, target);
  if (!seesPlayer_) {
    arrow.ConeStatus = police_readings::kConeRelax;
    return;
  }
  if (police_readings::ChannelActionIs(parent_, 0, "Relax")) {
    const bool first = RandomUnit() < 0.5f;
    cActCtrl* ctrl = parent_->GetActCtrl();
    // Drops the change when the other action of the pair is playing, so Relax1 does not cut Relax2
    // short or the reverse. ctrl cannot be null, because ChannelActionIs has just found an action
    // through it.
    if (!ctrl->IsPlaying(first ? "Relax2" : "Relax1")) ctrl->ChangeAction(first ? "Relax1" : "Relax2", false, 1.0f);
  }
  IndoorPolice().RaiseAlarmDemand(1);
  arrow.ConeStatus = police_readings::kConeAlert;
}

void cSentinelLogic::StatusWatch() {
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.ArrowCanUse = false;
  arrow.ConeStatus = g_World->Alarm().IsWantedChar ? police_readings::kConeAlert : police_readings::kConeRelax;
  cAIChar* ai = parent_->GetCharAI();
  // Until the AI comes to a standstill the timer is kept full, so the default 5 seconds are spent
  // at the place and not on the way.
  if (ai && ai->GetState() != STATIC_CHAR) {
    stateTimer_ = gvSentinelGotoTime.value;
    return;
  }
  if (stateTimer_ > 0) {
    if (ai) ai->SetState(STATIC_CHAR);
    if (cActCtrl* ctrl = parent_->GetActCtrl()) ctrl->ChangeAction("Relax0", false, 1.0f);
    parent_->Control().HRot = kLookAroundTurn;
    return;
  }
  // Without this the character would go on turning into its patrol.
  parent_->Control().HRot = 0;
  CallOff();
}

void cSentinelLogic::StatusAttackNPC() {
  Entity* target = target_.Get();
  cAIChar* ai = parent_->GetCharAI();
  const float far = gvSentinelAbortyNPCAttDist.value;
  // Both must hold: the sentinel was not drawn and the camera is too far away. Squares are
  // compared, so the default 4000 is tested as 16,000,000.
  const bool unseen =
      !police_readings::ModelWasVisible(parent_) && g_World->MinCamDistSq(parent_->GetPosition()) > far * far;
  if (police_readings::AlarmOn() || !target || (ai && ai->GetState() == STATIC_CHAR) || unseen) {
    CallOff();
    return;
  }
  // Refilled within reach, so the timer measures how long the target has kept away.
  if (ai && ai->IsObjectiveInRange()) stateTimer_ = gvSentinelAcuseTime.value;
  ArrowIndicator& arrow = parent_->Arrow();
  arrow.ArrowCanUse = false;
  arrow.ConeStatus = police_readings::kConeOff;
  IndoorPolice().GearAttack(target, false);
  // Lets the target's own logic react. Another sentinel would ignore it, since its OnPointed leads
  // to OnAttacked, which answers only to player 0.
  if (cBaseLogic* logic = GetCharLogic(target)) logic->OnPointed(parent_);
}
