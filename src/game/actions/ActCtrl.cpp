/*
 * Plays the actions of a class on one entity's model, over several animation channels. Create puts
 * the class's model on the entity and starts the default loop on channel 0. PlayAction replaces a
 * channel's action by priority, and Update advances the model, fires the events that have come due
 * and returns channel 0 to the default loop when its action ends. Event callbacks may replace the
 * action, the model or the controller itself, so the code tests its state again after firing. Ship
 * classes take another path, where the flight state sets the animation times.
 */
#include "game/actions/ActCtrl.h"

#include "game/actions/ActClass.h"
#include "game/actions/EaseInOut.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <strings.h>

GVarInt gvLogActEvents("LogActEvents", 0, 0, "Drops to the console the log events.");

cActCtrl* cActCtrl::Create(WithLife* owner, cActClass* actClass) {
  const cAction* def = actClass->GetDefAction();
  if (!def || def->animIndex < 0) {
    LogError("ERROR: '%s' gets no action controller: action class '%s' has no default action%s\n", owner->GetName(),
             actClass->GetName(), def ? " with an animation" : "");
    return nullptr;
  }
  auto* ctrl = new cActCtrl(owner, actClass);
  // The constructor cannot return a failure, so channel 0 tells the result: it is active only if
  // the entity's model holds the default animation. Deleting the controller otherwise also takes
  // its count off the class.
  if (ctrl->channels_[0].active) return ctrl;
  LogError("ERROR: '%s' gets no action controller: it can't wear the model and default action of class '%s'\n",
           owner->GetName(), actClass->GetName());
  delete ctrl;
  return nullptr;
}

cActCtrl::cActCtrl(WithLife* owner, cActClass* actClass)
    : owner_(owner), model_(*owner->GetModel()), class_(actClass), defLoop_(actClass->GetDefAction()) {
  // The model must be on the entity before AttachAnimations, which loads the animations into it.
  owner_->SetModel(class_->GetModelFile(), 1, 1, 1, 0);
  AttachAnimations();
  if (Model().HasModel()) owner_->SetFX(Model().GetName());
  ++class_->refCount;
}

cActCtrl::~cActCtrl() {
  Retire();
  --class_->refCount;
}

void cActCtrl::Retire() {
  // The flag makes a second call harmless: the destructor calls Retire again after an earlier
  // retirement, and must not strip a model the entity has been given since.
  if (retired_) return;
  retired_ = true;
  owner_->SetModel(nullptr, 1, 1, 1, 1);
}

bool cActCtrl::Live() const { return !retired_ && Model().HasModel(); }

void cActCtrl::AttachAnimations() {
  // Channels are cleared even when there is no model, so no channel keeps playback state that
  // belonged to the previous one.
  for (ActChannel& ch : channels_) ch = ActChannel{};
  nodeModifier_ = -1;
  if (!Model().HasModel()) return;
  // The node modifiers name nodes of the class's model.
  const CEngModel& classModel = class_->Model();
  wearsClassModel_ = classModel.HasModel() && strcasecmp(Model().GetName(), classModel.GetName()) == 0;
  bool defaultHeld = false;
  for (cAction* a = class_->GetFirstAction(); a; a = a->next) {
    if (a->animIndex < 0) continue;
    // Each action is tried in list order, not just the default one, so that animations load in the
    // same sequence as in the class's model and get equal indices.
    const bool held = HoldsAnimation(a);
    if (a == defLoop_) defaultHeld = held;
  }
  if (defaultHeld) StartChannel(0, defLoop_);
}

// Makes sure that the action's index means the same animation in the entity's model as in the
// class's. The name at that index is compared first; failing that, the animation is searched for
// and then loaded. If the class has it at 4 and this model puts it at 3, the action is refused,
// because playback passes animIndex straight to the entity's model.
bool cActCtrl::HoldsAnimation(const cAction* action) {
  if (action->animIndex < 0) {
    LogError("ERROR: action '%s' of class '%s' has no animation to play\n", action->GetName(), class_->GetName());
    return false;
  }
  CEngModel& model = Model();
  const char* held = model.GetAnimName(action->animIndex);
  if (held && strcasecmp(held, action->animName.Str()) == 0) return true;
  int index = model.FindAnim(action->animName.Str());
  if (index < 0) index = model.LoadAnim(action->animFilePath.Str());
  if (index == action->animIndex) return true;
  LogError("ERROR: action '%s' of class '%s' skipped on '%s': its animation '%s' is %d in the entity's model, %d in "
           "the class's\n",
           action->GetName(), class_->GetName(), owner_->GetName(), action->animName.Str(), index, action->animIndex);
  return false;
}

void cActCtrl::StartChannel(int c, cAction* action) {
  ActChannel& ch = channels_[c];
  ch.active = true;
  ch.action = action;
  // A loop value of -1 differs from a flag of 0 or 1, so the next ApplySpeedsAndLoops passes speed
  // and loop to the model for the new animation.
  ch.appliedLoop = -1;
  ch.time = 0;
  ch.animIndex = action->animIndex;
  Model().SetAnim(ch.animIndex, c);
  Model().GetAnimLength(ch.animIndex, &ch.length, &ch.fps);
  ch.nextEvent = action->firstEvent;
}

void cActCtrl::ModelChanged() { AttachAnimations(); }

bool cActCtrl::PlayAction(cAction* action, bool force, bool firePending, float blend) {
  if (!action || !Live()) return false;
  const int c = action->channel;
  ActChannel& ch = channels_[c];
  // Only a strictly higher priority holds its place; an equal one is replaced. A secondary channel
  // that has finished keeps its last action, so that priority still counts against the next.
  if (ch.action && !force && ch.action->priority > action->priority) return false;
  if (!HoldsAnimation(action)) return false;
  if (firePending) {
    // The outgoing action's remaining events fire now, except the discardable ones, since its
    // channel is about to be overwritten.
    FireEvents(c, ch.length, true);
    // The callbacks may have replaced the controller or the model.
    if (!Live() || !HoldsAnimation(action)) return false;
  }
  const float speed = owner_->Clock().GetSpeed();
  // Dividing by the clock's speed shortens the blend as time runs faster: an interpTime of 0.3
  // with blend 1 at speed 2 gives 0.15. At speed 0 the blend time is left as it was.
  if (speed > 0) Model().SetAnimBlendTime(action->animIndex, blend * action->interpTime / speed);
  StartChannel(c, action);
  return true;
}

bool cActCtrl::SetAction(const char* name, bool force, float blend) {
  cAction* action = class_->GetAction(name);
  return action && PlayAction(action, force, true, blend);
}

bool cActCtrl::ChangeAction(const char* name, bool force, float blend) {
  cAction* action = class_->GetAction(name);
  // This is the difference from SetAction, which restarts an action that the channel already has.
  if (!action || channels_[action->channel].action == action) return false;
  return PlayAction(action, force, true, blend);
}

void cActCtrl::SetDefLoop(const char* name, bool force) {
  cAction* action = class_->GetAction(name);
  if (!action) {
    LogWarning("WARNING: cActCtrl::SetDefLoop '%s' has no action '%s'\n", class_->GetName(), name ? name : "");
    return;
  }
  // The default loop is played whenever channel 0 falls idle: it needs an
  // animation.
  if (action->animIndex < 0) {
    LogWarning("WARNING: cActCtrl::SetDefLoop '%s': action '%s' has no animation\n", class_->GetName(), name);
    return;
  }
  // An equal priority is enough to replace the default loop. The change shows only when channel 0
  // next falls back to it, as nothing is played here.
  if (!defLoop_ || force || action->priority >= defLoop_->priority) defLoop_ = action;
}

void cActCtrl::StopChannel(int i) {
  // Channel 0 carries the body's action, which the default loop keeps.
  if (i <= 0 || i >= kChannels) {
    LogError("ERROR: '%s' has no animation channel %d to stop (1 to %d)\n", owner_->GetName(), i, kChannels - 1);
    return;
  }
  // Clearing the whole channel drops its pending events unfired and forgets its action, so no
  // priority is left to hold back the next one.
  channels_[i] = ActChannel{};
  if (Live()) Model().StopAnim(i);
}

bool cActCtrl::IsPlaying(const char* name) const {
  for (const ActChannel& ch : channels_)
    if (ch.active && ch.action && std::strcmp(ch.action->GetName(), name) == 0) return true;
  return false;
}

const char* cActCtrl::GetChannelAction(int i) const {
  if (i < 0 || i >= kChannels) return "";
  const ActChannel& ch = channels_[i];
  return ch.active && ch.action ? ch.action->GetName() : "";
}

const char* cActCtrl::GetDefLoop() const { return defLoop_ ? defLoop_->GetName() : ""; }

void cActCtrl::Command(const char* text) {
  if (Live() && text) Model().AnimCommand(text);
}

bool cActCtrl::EventsDue(const ActChannel& ch, float limit) {
  // A limit at or past the length makes all remaining events due, even those timed beyond the end.
  // Below it the test is strict: an event at 0.5 waits while the time is exactly 0.5.
  return ch.nextEvent && (limit >= ch.length || ch.nextEvent->time < limit);
}

void cActCtrl::FireEvents(int c, float limit, bool skip) {
  ActChannel& ch = channels_[c];
  if (!EventsDue(ch, limit)) return;
  if (limit >= ch.length) limit = FLT_MAX;
  const cAction* action = ch.action;
  while (cActEvent* e = ch.nextEvent) {
    if (!(e->time < limit)) break;
    cActEvent* const after = e->next;
    // The channel moves past the event before it fires, so a callback that fires this channel's
    // events again does not repeat it. The saved pointer then shows whether the callback changed
    // the channel.
    ch.nextEvent = after;
    if (skip && e->discardable) continue;
    if (gvLogActEvents.value) {
      if (skip) LogNotice("Event \"%s\" (%i,%s)\n", owner_->GetName(), c, e->name.Str());
      else LogDetail("Event \"%s\" (%i,%s)\n", owner_->GetName(), c, e->name.Str());
    }
    // A count rather than a flag, because a callback can start another action and so fire further
    // events inside this one.
    ++firing_;
    e->Fire(owner_->GetName());
    --firing_;
    // A callback that replayed the channel (or replaced the controller)
    // ends this walk; the event itself may be gone with its class then.
    if (retired_ || ch.nextEvent != after || ch.action != action) break;
  }
}

void cActCtrl::Update(float step) {
  if (!Live()) return;
  if (class_->settings.dinaShip) {
    UpdateShipParts(step);
    return;
  }
  CEngModel& model = Model();
  // Speeds and loop flags go in before the model advances, so this step already uses them.
  ApplySpeedsAndLoops();
  Vector3 displacement{0, 0, 0};
  unsigned loops = 0;
  model.UpdateAnim(step, &displacement, &loops);
  // Live is tested on each round, as an event fired for one channel can retire the controller
  // before the next is reached.
  for (int i = 0; i < kChannels && Live(); ++i) UpdateChannel(i, loops, displacement, step);
}

void cActCtrl::ApplySpeedsAndLoops() {
  // The model keeps what it was given; while no channel's values changed
  // there is nothing to give. When one did, all are given again in channel
  // order, so that of two channels on one animation the later one wins.
  const float b = speedBlend;
  bool same = true;
  for (const ActChannel& ch : channels_) {
    if (!ch.active) continue;
    const cAction& a = *ch.action;
    // The exact comparison works because the speed is computed by the same expression as when it
    // was stored; keep the two alike. With speeds 1 and 3, a blend of 0.25 gives 1.5.
    same = same && ch.appliedSpeed == (1 - b) * a.minSpeed + b * a.maxSpeed && ch.appliedLoop == a.isLoop;
  }
  if (same) return;
  for (ActChannel& ch : channels_) {
    if (!ch.active) continue;
    const cAction& a = *ch.action;
    ch.appliedSpeed = (1 - b) * a.minSpeed + b * a.maxSpeed;
    ch.appliedLoop = a.isLoop;
    Model().SetAnimSpeed(ch.animIndex, ch.appliedSpeed);
    Model().SetAnimLoop(ch.animIndex, a.isLoop);
  }
}

void cActCtrl::UpdateChannel(int i, unsigned loops, const Vector3& displacement, float step) {
  ActChannel& ch = channels_[i];
  if (!ch.active) return;
  CEngModel& model = Model();
  const AnimGrupoEntry* link = model.GetChannelControl(i);
  if (!link) {
    ch.active = false;
    return;
  }
  const cAction* a = ch.action;
  ch.time = link->control.Seconds();
  // One wrap indication, channel 0's, serves every channel.
  if (a->isLoop && loops > 0) {
    // After a wrap the old round is finished first, then the event pointer is rewound and the new
    // round fires up to the current time. With events at 0.1 and 0.9 in a length of 1, a step from
    // 0.8 to 0.2 fires 0.9 and then 0.1.
    FireEvents(i, ch.length, false);
    if (!Live()) return;
    ch.nextEvent = ch.action ? ch.action->firstEvent : nullptr;
  }
  if (EventsDue(ch, ch.time)) FireEvents(i, ch.time, false);
  if (!Live() || !ch.active) return;
  if (!a->isLoop && model.IsAnimStopped(i)) {
    FireEvents(i, ch.length, false);
    if (!Live() || !ch.active) return;
    if (i == 0) {
      // The same animation on the channel would not start again.
      if (defLoop_ != a && defLoop_->animIndex == ch.animIndex) model.StopAnim(0);
      // Forced, because the finished action may have the higher priority, and without pending
      // events, because they were fired just above.
      PlayAction(defLoop_, true, false, 1);
      if (!Live()) return;
    } else {
      model.StopAnim(i);
      // The action stays as the last one, for the priority of the next.
      ch.active = false;
    }
  }
  if (i == 0) {
    // The displacement belongs to the whole model, so it is added once, with channel 0. The
    // velocity is an average over the summed time: 30 units in 0.5 s give 60 per second.
    rootMotionSum.AddTo(displacement);
    rootMotionTime += step;
    if (rootMotionTime > 0) rootVelocity.Scale(rootMotionSum, 1 / rootMotionTime);
  }
}

void cActCtrl::UpdateShipParts(float step) {
  FlightAnimState state;
  owner_->GetFlightAnimState(state);
  for (int i = 0; i < kChannels; ++i) {
    ActChannel& ch = channels_[i];
    if (!ch.active) continue;
    const float m = ShipPartPosition(ch.action->GetName(), state, step, ch.time, ch.length);
    // The part's position is a fraction of the animation: 0.25 of a length of 2 sets the time to
    // 0.5. That time is passed to ShipPartPosition on the next call, so the position can build on
    // the previous one.
    ch.time = ch.length > 0 ? std::clamp(m, 0.0f, 1.0f) * ch.length : 0;
    Model().SetAnimTime(i, ch.time, nullptr);
  }
}

void cActCtrl::UpdateNodeAngles(float scaleX, float scaleY, float step) {
  if (!Live() || !wearsClassModel_ || !channels_[0].action) return;
  const cAction& a = *channels_[0].action;
  const CNodeAngleModifier* mods = class_->nodeModifiers;
  if (a.nodeModifier != nodeModifier_) {
    nodeModifier_ = a.nodeModifier;
    // Turning the progress round lets a reversal go on from where it was: 0.3 of the way from A to
    // B becomes 0.7 of the way from B to A, the same point before easing. A finished blend, at 1,
    // starts again from 0.
    nodeBlend_ = 1 - nodeBlend_;
    // The first modifier without a node ends the list, so modifiers must be filled from 0 upwards
    // without gaps.
    for (int k = 0; k < cActClass::kNodeModifiers && mods[k].node != CNodeAngleModifier::kNone; ++k) {
      NodeBlend& blend = nodeBlends_[k];
      blend.from = blend.to;
      blend.to = nodeModifier_ < 0 ? Vector2{0, 0} : mods[k].offsets[nodeModifier_];
      blend.current = blend.to;
    }
  }
  // The speed is the share of the blend covered per unit of step: at 4, steps of 0.05 add 0.2 each
  // and a full blend takes five of them.
  nodeBlend_ += step * a.angleModifierSpeed;
  float w = 1;
  if (nodeBlend_ > 1) nodeBlend_ = 1;
  else w = EaseInOut(nodeBlend_);
  for (int k = 0; k < cActClass::kNodeModifiers && mods[k].node != CNodeAngleModifier::kNone; ++k) {
    NodeBlend& blend = nodeBlends_[k];
    blend.current.x = blend.from.x + (blend.to.x - blend.from.x) * w;
    blend.current.y = blend.from.y + (blend.to.y - blend.from.y) * w;
    const Vector3 offset{blend.current.x * scaleX, blend.current.y * scaleY, 0};
    if (mods[k].node == CNodeAngleModifier::kWholeModel) {
      Vector3 angles;
      Model().GetAngles(angles);
      // The offset for the whole model is added to the angles it has at this moment, while a
      // single node is handed the offset alone.
      Model().SetAngles(angles.AddTo(offset));
    } else {
      Model().SetNodeRotation(mods[k].node, 5, offset);
    }
  }
}

bool cActCtrl::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "StopSecondary") != 0 || !set) return false;
  StopChannel(*value);
  return true;
}

// True means that the name was handled in this direction, not that the action started: a set that
// SetAction turns down for its priority still answers true. The plain names respect priority and
// the "Force" ones override it.
bool cActCtrl::GetSetString(const char* name, const char** value, bool set) {
  auto is = [name](const char* attr) { return std::strcmp(name, attr) == 0; };
  if (is("ForceAction") || is("ForceDefLoop")) {
    if (!set) return false;
    if (is("ForceAction")) SetAction(*value, true, 1);
    else SetDefLoop(*value, true);
    return true;
  }
  if (is("Action")) {
    if (set) SetAction(*value, false, 1);
    else *value = GetChannelAction(0);
    return true;
  }
  if (is("DefLoop")) {
    if (set) SetDefLoop(*value, false);
    else *value = GetDefLoop();
    return true;
  }
  // Exactly one digit below kChannels may follow, and these names can only be read.
  if (std::strncmp(name, "ActChan", 7) == 0 && name[7] >= '0' && name[7] < '0' + kChannels && !name[8]) {
    if (set) return false;
    *value = GetChannelAction(name[7] - '0');
    return true;
  }
  return false;
}
