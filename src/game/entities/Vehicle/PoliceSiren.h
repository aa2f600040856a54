#pragma once
#include "game/global/Maths3D.h"

class EmbeddedFXVehicle;
class GVarFloat;
extern GVarFloat gvFXVehicleSiren_DistGrow;  // "FXVehicleSiren_DistGrow"
extern GVarFloat gvFXVehicleSiren_SizeMin;   // "FXVehicleSiren_SizeMin"
extern GVarFloat gvFXVehicleSiren_SizeMax;   // "FXVehicleSiren_SizeMax"

// A police ship's blinking siren lights on its follow model, at the ship's
// first two speed-trail nodes; when the ship is the first player's target
// it also flashes on the one monitor model all sirens share.
class PoliceSiren {
public:
  explicit PoliceSiren(EmbeddedFXVehicle* owner) : owner_(owner) {}
  void Init();
  void Release();
  void Update();
  float GetPhase() const { return phase_; }
  // Draws the shared monitor model at once when it is loaded.
  static void RenderMonitor();
  // How many sirens hold the monitor, and whether it is loaded.
  static int MonitorUsers();
  static bool MonitorLoaded();

private:
  void Flash(bool blue, float s, bool monitor);

  EmbeddedFXVehicle* owner_;
  Vector3 lightOffset_[2] = {};
  float phase_ = 0;
  float prevPhase_ = 0;
};
