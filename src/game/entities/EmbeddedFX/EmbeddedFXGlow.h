#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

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

  // What a frame reads sits in the first line with the object's table
  // pointer: the model handles, scale, colour, shown flag and a pick-up's
  // phase; the bound system and particle count lie at the particle handle's
  // end, which is the object's end.
  //
  // The owner's model handle, which lives as long as the owner: read every
  // frame without going through the owner.
  CEngModel* model_ = nullptr;
  // The engine model the glow particles are bound in, the handle's own while
  // they stay bound: a model that goes unbinds the particles of its nodes
  // first. Read every frame without going through the handle.
  const CModelo* boundModel_ = nullptr;
  float scale_ = 1.0f;
  unsigned color_ = 0;
  bool shown_ = false;
  // The pulse's phase 0..511, a pick-up's only.
  int phase_ = 0;
  int nodeIndex_ = -1;
  Obj* owner_ = nullptr;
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
};
