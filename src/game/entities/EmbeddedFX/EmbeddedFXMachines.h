#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"
#include "game/entities/EmbeddedFX/EmbeddedFXObjectTrail.h"

// The data cube wrapped in light: its glow and flares are placed once, when
// it is bound, and never change.
class EmbeddedFXDataCube : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override;
  void Update(float) override {}
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  FXParticles& Glow() { return glow_; }
  FXParticles& Flares() { return flares_; }

private:
  Obj* owner_ = nullptr;
  int glowIndex_ = -1;
  FXParticles glow_;
  int flaresIndex_ = -1;
  FXParticles flares_;
};

// The amplifier: red flares and four rings of waves going out from its body.
class EmbeddedFXAmplifier : public EmbeddedFXObjectTrail {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  bool Attach(Obj* owner);
  float GetPhase() const { return phase_; }

private:
  int flaresIndex_ = -1;
  FXParticles flares_;
  int bodyIndex_ = -1;
  float phase_ = 0;
};

// The converter's control glow: a pulsing core and nine particles around it.
class EmbeddedFXConversor : public EmbeddedFX {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  FXParticles& Glow() { return glow_; }

private:
  Obj* owner_ = nullptr;
  bool shown_ = false;
  int glowIndex_ = -1;
  FXParticles glow_;
  float phase_ = 0;
};

// The desktop intercom: a glow that blinks while its owner offers a mission,
// and waves while the model plays its calling animation.
class EmbeddedFXDTritusDesktop : public EmbeddedFXObjectTrail {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  bool Attach(Obj* owner);
  FXParticles& Glow() { return glow_; }

private:
  float time_ = 0;
  int glowIndex_ = -1;
  FXParticles glow_;
  int baseIndex_ = -1;
  float phase_ = 0;
};
