#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class GVarFloat;
extern GVarFloat gvFXBossShieldRadius;  // "FXBossShieldRadius"
extern GVarFloat gvFXBossShieldScale;   // "FXBossShieldScale"
extern GVarFloat gvFXBossShieldAspect;  // "FXBossShieldAspect"

// The meeting point: a pulsing beacon and, once started by a script, a
// count-down of three lights.
class EmbeddedFXMeetingPoint : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  // Restarts the count-down from its first light.
  void StartCountDown(float stepTime, float depthOffset);
  float GetCountDownTime() const { return countDownTime_; }
  FXParticles& CountDownParticles() { return countDown_; }

private:
  void Beacon(float dt, CEngModel* model);
  void CountDown(float dt);

  Obj* owner_ = nullptr;
  bool shown_ = false;
  int lightIndex_ = -1;
  FXParticles light_;
  float beaconPhase_ = 0;
  FXParticles flares_;
  float countDownTime_ = -1;
  FXParticles countDown_;
  float stepTime_ = 1.9f;
  float depthOffset_ = 0;
};

// The boss's energy shield: a sphere of flickering particles and sixteen
// rings, shown in mode 1 (blue) or 2 (green), bulging when the boss is hit.
class EmbeddedFXBossShield : public EmbeddedFX {
public:
  static constexpr int kParticles = 255;
  static constexpr int kRings = 16;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  void SetMode(int mode) { mode_ = mode; }
  int GetMode() const { return mode_; }
  void Damage() { flash_ = 1.0f; }
  float GetFlash() const { return flash_; }
  CEngTrails& Ring(int j) { return rings_[j]; }

private:
  unsigned ModeColor() const;
  void UpdateParticles(float dt, float strength, float posFactor, float sizeFactor);
  void UpdateRings(float dt, float strength, float posFactor, CEngModel* model);
  void ReadRegeneration();

  Obj* owner_ = nullptr;
  FXParticles particles_;
  float phase_[kParticles];
  float speed_[kParticles];
  Vector3 position_[kParticles];
  float size_[kParticles];
  unsigned color_[kParticles];
  int mode_ = 0;
  float regeneration_ = 0;
  float flash_ = 0;
  float ringAngle_[2] = {};
  CEngTrails rings_[kRings];
};

// Script callbacks that start a meeting point's count-down and set the boss
// shield's mode; the entity must carry that very effect.
bool MeetingPointCountDown(const char* entity, float stepTime, int position);
bool BossShieldSet(const char* entity, int mode);
bool BossShieldDamage();
