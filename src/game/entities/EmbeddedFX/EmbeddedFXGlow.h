#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFX/EmbeddedFXKit.h"

// The glow of a coin: four flickering particles at a named node of its
// model, in the effect's colour and scale.
class EmbeddedFXGlow : public EmbeddedFX {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner, const char* nodeName);
  void SetScale(float scale) { scale_ = scale; }
  void SetColor(unsigned rgb) { color_ = rgb & 0xFFFFFFu; }

  float GetScale() const { return scale_; }
  unsigned GetColor() const { return color_; }
  int GetNodeIndex() const { return nodeIndex_; }
  FXParticles& Particles() { return glow_; }

protected:
  // The owner's model passed the last visibility test and runs no render
  // effect; clears the shown flag otherwise.
  bool Showing();

  Obj* owner_ = nullptr;
  // The owner's model handle, which lives as long as the owner: read every
  // frame without going through the owner.
  CEngModel* model_ = nullptr;
  // What a frame reads sits together: the model handle and these fields at
  // the front; the particle handle last, as its bound system lies at its end
  // beside a pick-up's phase.
  float scale_ = 1.0f;
  unsigned color_ = 0;
  bool shown_ = false;
  int nodeIndex_ = -1;
  FXParticles glow_;
};

// A pick-up's pulse: two large particles whose size and strength follow a
// triangle wave of the world clock, each pick-up at its own phase.
class EmbeddedFXPickUpGlow : public EmbeddedFXGlow {
public:
  bool Start() override;
  void Update(float dt) override;
  int GetPhase() const { return phase_; }
  void SetPhase(int phase) { phase_ = phase; }

private:
  int phase_ = 0;
};
