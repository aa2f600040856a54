#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class EmbeddedFXVehicle;
class GVarFloat;
extern GVarFloat gvFXVehicleProbeLight_DistGrow;  // "FXVehicleProbeLight_DistGrow"
extern GVarFloat gvFXVehicleProbeLight_SizeMin;   // "FXVehicleProbeLight_SizeMin"
extern GVarFloat gvFXVehicleProbeLight_SizeMax;   // "FXVehicleProbeLight_SizeMax"

// The second effect of the probe ship: four blinking light clusters and a
// rotating transmission beam with expanding wave fronts.
class EmbeddedFXProbe : public EmbeddedFX {
public:
  explicit EmbeddedFXProbe(EmbeddedFXVehicle* owner);
  bool Start() override;
  void Stop() override {}
  void Update(float) override {}
  void PostTransform() override;
  void Enable(bool active) override;
  CEngTrails& Beam() { return beam_; }
  float GetBlinkTime() const { return blinkTime_; }

private:
  void Blink(FXParticles& light, int at, int first, float k, float scale);
  void Transmit();
  void Beams(CEngModel* model);

  EmbeddedFXVehicle* owner_;
  bool shown_ = false;
  FXParticles lights_[4];
  FXParticles trans_;
  int transIndex_ = -1;
  float blinkTime_ = 0;
  float transTime_ = 0;
  CEngTrails beam_;
  float wavePhase_ = 0;
};

// The second effect of the election ships (kind 1 mayor, 2 bishop): two
// lamps with fans of rays, a large halo above the ship and three flames.
class EmbeddedFXVote : public EmbeddedFX {
public:
  explicit EmbeddedFXVote(EmbeddedFXVehicle* owner);
  bool Start() override;
  void Stop() override;
  void Update(float) override {}
  void PostTransform() override;
  void Enable(bool active) override;
  void SetKind(int kind) { kind_ = kind; }

private:
  void Lamp(int j, int& k, const Vector3& pos, const Vector3& ang);
  void Flames();

  EmbeddedFXVehicle* owner_;
  bool shown_ = false;
  int glowIndex_ = -1;
  FXParticles glow_;
  int rootIndex_ = -1;
  CEngTrails rays_[2];
  FXParticles motors_[3];
  int kind_ = 0;
};

// The second effect of a ship by its model name ("TProbe", "TVoteMayor",
// "TVoteBishop", case ignored), started; null for other ships or when the
// model lacks its nodes (logged).
EmbeddedFX* MakeShipSecond(EmbeddedFXVehicle* owner, const char* shipModel);
