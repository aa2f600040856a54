#pragma once
#include "game/actions/ShipPartsAnim.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class CEngModel;
class WithLife;
class cActClass;
class cActEvent;
class cAction;

extern GVarInt gvLogActEvents;  // "LogActEvents"

// One animation channel of a controller.
struct ActChannel {
  int animIndex = -1;
  float time = 0;     // seconds
  float length = -1;  // seconds
  float fps = -1;
  cAction* action = nullptr;
  cActEvent* nextEvent = nullptr;
  bool active = false;
  // The speed and loop last given to the model for this channel (-1: none).
  float appliedSpeed = 0;
  signed char appliedLoop = -1;
};

// Plays the actions of an entity's action class on the four animation
// channels of the entity's model: priorities, blend-in, loops and speed
// range, the timed events in time order, the return of channel 0 to its
// default loop, channel 0's root motion and the blending of the class's node
// angle modifiers. A class flagged DinaShip drives the moving parts of a ship
// from its flight state instead. Event callbacks may start and stop actions
// on the controller that fires them, replace the entity's model, or even
// replace the controller (which then retires and stops at once).
class cActCtrl {
public:
  static constexpr int kChannels = 4;

  // A controller for the entity on the class; null, with an error, when the
  // class has no default action with an animation or the entity cannot wear
  // the class's model. The entity wears that model from now on.
  static cActCtrl* Create(WithLife* owner, cActClass* actClass);
  virtual ~cActCtrl();
  cActCtrl(const cActCtrl&) = delete;
  cActCtrl& operator=(const cActCtrl&) = delete;

  // The entity's attributes StopSecondary, ForceAction, ForceDefLoop,
  // Action, ActChan0..3 and DefLoop; true when the name is one of them.
  virtual bool GetSetInt(const char* name, int* value, bool set);
  virtual bool GetSetFloat(const char* name, double* value, bool set) { return false; }
  virtual bool GetSetString(const char* name, const char** value, bool set);
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) { return false; }

  // Plays the action on its channel unless an action of higher priority
  // holds it (equal priority replaces) or `force`; with `firePending` the
  // replaced action's remaining events fire first (its discardable ones are
  // dropped). `blend` scales the action's blend-in time.
  bool PlayAction(cAction* action, bool force, bool firePending, float blend);
  bool SetAction(const char* name, bool force, float blend);
  // As SetAction, but false without playing when the action already holds
  // its channel.
  bool ChangeAction(const char* name, bool force, float blend);
  // Takes the action as default loop when there is none yet, when forced, or
  // when its priority is at least the current one's. Not started here: it
  // starts when channel 0's one-shot action ends.
  void SetDefLoop(const char* name, bool force);
  // Channel 1..3 stops and forgets its action.
  void StopChannel(int channel);
  bool IsPlaying(const char* name) const;
  // The action name of an active channel, else "".
  const char* GetChannelAction(int channel) const;
  const char* GetDefLoop() const;
  const ActChannel& GetChannel(int channel) const { return channels_[channel]; }
  cActClass* GetClass() const { return class_; }
  // An animation command on the entity's model.
  void Command(const char* text);
  // Fires the channel's events due before `limit` (all of them when `limit`
  // reaches the animation's length); with `skip` the discardable ones are
  // dropped instead.
  void FireEvents(int channel, float limit, bool skip);
  // The channel's events still due in the current play never fire.
  void DropEvents(int channel) { channels_[channel].nextEvent = nullptr; }
  // Blends the class's node angle modifiers towards the offset pair of
  // channel 0's action, scaled per axis, over `step` seconds.
  void UpdateNodeAngles(float scaleX, float scaleY, float step);
  void Update(float step);

  // The entity wears another model: the class's animations are loaded into
  // it and channel 0 starts the default loop again (nothing plays without a
  // model).
  void ModelChanged();
  // Lets go of the entity while code of this controller may still run (an
  // event callback replaced it); deleted later. The class stays in use
  // until then: its events' callbacks may be running.
  void Retire();
  // Some event callback of this controller is running.
  bool IsFiring() const { return firing_ > 0; }

  // Channel 0's root motion since the entity last reset it.
  Vector3 rootMotionSum{0, 0, 0};
  float rootMotionTime = 0;
  Vector3 rootVelocity{0, 0, 0};
  // 0 plays actions at their MinSpeed, 1 at their MaxSpeed.
  float speedBlend = 0.5f;

private:
  struct NodeBlend {
    Vector2 from{0, 0}, to{0, 0}, current{0, 0};
  };

  cActCtrl(WithLife* owner, cActClass* actClass);
  // The entity's model handle, which lives as long as the entity.
  CEngModel& Model() const { return model_; }
  // Not retired and the entity has a model.
  bool Live() const;
  // The class's animations loaded into the entity's model and channel 0 on
  // the default loop.
  void AttachAnimations();
  // Whether the entity's model holds the action's animation at the class's
  // index, loading it when missing; false, with an error, when it cannot.
  bool HoldsAnimation(const cAction* action);
  void StartChannel(int channel, cAction* action);
  void UpdateChannel(int channel, unsigned loops, const Vector3& displacement, float step);
  void UpdateShipParts(float step);
  // The channel has an event that FireEvents(channel, limit) would fire.
  static bool EventsDue(const ActChannel& ch, float limit);
  // Gives every active channel's animation its action's speed and loop.
  void ApplySpeedsAndLoops();

  // What every frame's update reads comes first, the node blends last.
  WithLife* owner_;
  CEngModel& model_;
  cActClass* class_;
  cAction* defLoop_;
  int firing_ = 0;
  bool retired_ = false;
  bool wearsClassModel_ = false;
  ActChannel channels_[kChannels];
  int nodeModifier_ = -1;
  float nodeBlend_ = 1;
  NodeBlend nodeBlends_[9];
};
