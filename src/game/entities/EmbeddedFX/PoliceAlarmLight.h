#pragma once
#include "game/entities/EmbeddedFXKit.h"

class CEngModel;

// The flashing blue and red police light at a model's node "DF_PoliceAlarm":
// two blue and two red flashes every 0.9 s while on and, in light-bar mode,
// a bar of glows that slides open as it switches on and closes as it goes
// off.
class PoliceAlarmLight {
public:
  bool Reset();
  void SetOn(bool on) {
    settled_ = on_;
    on_ = on;
  }
  void SetMode(bool lightBar) { lightBar_ = lightBar; }
  // Binds to the model; false (logged) when the model has no system there.
  bool Attach(CEngModel* model);
  void Update(float dt);
  void Stop();

  bool IsOn() const { return on_; }
  float GetIntensity() const { return intensity_; }
  float GetPhase() const { return phase_; }
  FXParticles& Particles() { return particles_; }

private:
  void Flash(bool blue);
  void Bar();

  int node_ = -1;
  FXParticles particles_;
  bool on_ = false;
  bool settled_ = false;
  float intensity_ = 0;
  float phase_ = 0;
  float prevPhase_ = 0;
  bool lightBar_ = true;
};

// Switches the light of the named gear or police officer; refused (logged)
// for an empty or unknown name, an entity without life or model, and one
// whose embedded effect carries no police light.
bool SetEntityPoliceAlarm(const char* name, bool on);
