#pragma once
#include "game/entities/Camera/FCam.h"
#include "game/entities/Entity.h"
#include "game/global/GVar.h"

class WalkChar;

extern GVarFloat gvPadTurnSpeed;      // "PadTurnSpeed"
extern GVarInt gvAlwaysRun;           // "AlwaysRun"

// What drives a walking character: turn and look rates, the walk, strafe and
// vertical axes and the three buttons with their values of the last step.
// A user's character fills it every frame from the "Walk" actions; the AI
// and scripts ("InCtrl_" attributes) write the same fields.
class WalkCharControl {
public:
  WalkCharControl() : target(this) { Reset(); }

  void Reset();
  // Resets, then sets the ignore flag.
  void SetIgnoreUsrControl(bool on);
  void RestartCameraReturn();
  // The entity the centre button turns the view to; null unlinks.
  void SetTarget(Entity* entity) { target.Set(entity); }
  Entity* GetTarget() const { return target.Get(); }
  // One frame of the user's "Walk" actions.
  void ReadUserInput(WalkChar& character, float dt);
  // The buttons of this step become the previous ones.
  void KeepButtons();
  // "InCtrl_" attributes, given without the prefix.
  bool GetSetFloat(const char* name, double* value, bool set);

  bool ActionWentDown() const { return action && !prevAction; }
  bool ActionWentUp() const { return !action && prevAction; }
  bool UseWentDown() const { return use && !prevUse; }
  bool PossessionWentDown() const { return possession && !prevPossession; }

  float HRot, VRot;
  float cameraReturnTime;
  float Walk, Str, Vert;
  bool action, prevAction;
  bool possession, prevPossession;
  bool use, prevUse;
  bool IgnoreUsrControl;
  bool centrePressed, centreHeld;

private:
  void TurnToTarget(WalkChar& character);
  void ReturnCamera(WalkChar& character, float dt);

  EntityLink target;
  // The camera-centre value of the last frame.
  float previousCentre = 0;
};
