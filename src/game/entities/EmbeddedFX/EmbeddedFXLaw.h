#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFX/PoliceAlarmLight.h"

class GVarFloat;
extern GVarFloat gvSentinelLaserScanerDist;  // "SentinelLaserScanerDist"

// A character effect whose police light the scripts switch (the gear and the
// police officer): the light bar at "DF_PoliceAlarm", dark until switched.
class EmbeddedFXAlarmLit : public EmbeddedFX {
public:
  bool Start() override { return light_.Reset(); }
  void Stop() override { light_.Stop(); }
  void Update(float dt) override { light_.Update(dt); }
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(WithLife* owner);
  PoliceAlarmLight& Light() { return light_; }

protected:
  WithLife* owner_ = nullptr;
  PoliceAlarmLight light_;
};

// The police officer: its light alone.
class EmbeddedFXPolice : public EmbeddedFXAlarmLit {};

// The gear adds the system at "DF_GearShoot" that its shot charging drives.
class EmbeddedFXGear : public EmbeddedFXAlarmLit {
public:
  void Stop() override;
  bool Attach(WithLife* owner);
  CEngParticles& GearShoot() { return gearShoot_; }

private:
  int gearShootIndex_ = -1;
  FXParticles gearShoot_;
};

// The sentinel: a police light that follows the world's alarm, a status
// light and a laser scanner sweeping up to four beams through its view.
class EmbeddedFXSentinel : public EmbeddedFX {
public:
  static constexpr int kBeams = 4;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(WithLife* owner);

  int GetState() const { return state_; }
  PoliceAlarmLight& Light() { return light_; }
  CEngTrails& BeamTrail(int beam) { return beam_[beam]; }
  CEngTrails& SpotTrail(int beam) { return spot_[beam]; }
  FXParticles& StatusLight() { return status_; }

private:
  int ScannerState();
  void ShowState(unsigned beamColor);
  void ResetTrails();
  void ResetBeams();
  void DrawBeams(float dt, unsigned beamColor, bool changed);

  WithLife* owner_ = nullptr;
  int statusIndex_ = -1;
  FXParticles status_;
  int scannerIndex_ = -1;
  FXParticles scanner_;
  CEngTrails beam_[kBeams];
  float beamFade_ = 1;
  CEngTrails sweep_[kBeams];
  CEngTrails spot_[kBeams];
  int beamCount_ = kBeams;
  float phaseX_[kBeams] = {};
  float phaseY_[kBeams] = {};
  float sampleTime_[kBeams] = {};
  int prevState_ = 0;
  int state_ = 0;
  PoliceAlarmLight light_;
};
