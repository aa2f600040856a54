#pragma once
#include "game/global/GVar.h"

class Car;

extern GVarFloat gvTgtRegenerationTime;      // "TgtRegenerationTime"
extern GVarFloat gvAttackerMarkTime;         // "AttackerMarkTime"
extern GVarFloat gvTimeWSwitchNo;            // "TimeWSwitchNo"
extern GVarFloat gvXtrTimeWSwitchNo;         // "XtrTimeWSwitchNo"
extern GVarFloat gvVehicleCenterPadLock;     // "VehicleCenterPadLock"
extern GVarFloat gvVehicleCenterPadBounce;   // "VehicleCenterPadBounce"
extern GVarFloat gvVehicleAttackModeMinDist; // "VehicleAttackModeMinDist"
extern GVarFloat gvVehicleAttackModeMaxDist; // "VehicleAttackModeMaxDist"

// A ship's intent: steering axes, thrust, triggers, toggles and pad rumble,
// filled from a local user's input, the AI or a received network state.
class VehicleControl {
public:
  static constexpr float kFireHoldTime = 0.2f;

  VehicleControl() { Reset(); }
  void Reset();
  void SetWeapon(int index);
  int GetAcWeap() const { return weapon; }
  // Reads the user's Racer actions for one frame.
  void ReadUserInput(Car& ship, float dt);
  // Takes triggers and thrust from a received vehicle flags word; a fire
  // toggle that changed keeps trigger 1 held until the weapons saw it.
  void ReadNetFlags(int flags);
  void SetRumble(float level, float duration);
  void SetRumble2(float level, float duration);
  // "InCtrl_" attributes, given without the prefix.
  bool GetSetFloat(const char* name, double* value, bool set);

  int weapon = 0;
  float HRot = 0, VRot = 0, Acc = 0, Str = 0, VStr = 0;
  float fireHold = 0;
  float padBounce = 0;
  bool prevTrigger1 = false, prevTrigger2 = false;
  bool trigger1 = false, trigger2 = false;
  bool boost = false;
  bool directThrust = true;
  bool targetKey = false;
  bool fireToggle = false;
  bool centreView = false;
  float lockTime = 0;
  float weaponSwitchTime = 0;
  float rumble1 = 0, rumble2 = 0, rumbleRate1 = 0, rumbleRate2 = 0;

  // The fire hold of trigger 1 for one frame; or, while the requested
  // weapon is `dry` (no usable ammo; `empty`: none at all, when trigger 2
  // counts too), the time towards switching away from it. True when that
  // time has run out.
  bool UpdateFireHold(bool dry, bool empty, float dt);

private:
  void ReadTurn(Car& ship, float dt, int user);
  void ReadWeapons(Car& ship, int user);
  // The user's pad rumble: the weapons' levels, being hit and the boost.
  void SendRumble(Car& ship);
};

// The camera distance the SwitchView key steps to next.
float NextCameraDistance(float distance);
