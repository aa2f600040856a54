#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// The glow of a coin: four flickering particles at a named node of its
// model, in the effect's colour and scale.
//
// A thousand glows may run a frame each, and each frame's reads are mostly
// cache misses: what a frame reads besides the particle handle's system
// pointer (which placing a particle reads anyway) sits in the object's first
// cache line with its table pointer, and a frame writes nothing of its own.
class alignas(64) EmbeddedFXGlow : public EmbeddedFX {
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
  // effect.
  bool Showing() const;
  // Particle `index` (below kPlaced) at (x, 0, 0) with sprite `sprite`
  // (below kSprites): straight into the system when it lies in it, else
  // through the handle, which reports it. `fits` is fits_, which the coin
  // reads once for its frame: a particle call could change it as far as the
  // compiler knows, and a known count lets it drop the tests of the
  // particles that fit.
  void Place(int fits, int index, float x, float size, unsigned color, int sprite, float rotation = 0) {
    if (index < fits) glow_.SetParticle(index, x, 0, 0, size, color, sprites_[sprite], rotation);
    else glow_.Place(index, x, 0, 0, size, color, sprite, rotation);
  }

  // The most particles and the sprites a glow places.
  static constexpr int kPlaced = 4, kSprites = 6;

  // The owner's model handle, which lives as long as the owner: read every
  // frame without going through the owner.
  CEngModel* model_ = nullptr;
  // The engine model the glow particles are bound in, the handle's own while
  // they stay bound: a model that goes unbinds the particles of its nodes
  // first. Read every frame without going through the handle.
  const CModelo* boundModel_ = nullptr;
  float scale_ = 1.0f;
  unsigned color_ = 0;
  // The pulse's phase 0..511, a pick-up's only.
  int phase_ = 0;
  // Of the first kPlaced particles, how many lie in the bound system, and
  // the sprite each sprite number draws in it: the handle keeps both at its
  // far end.
  int fits_ = 0;
  unsigned char sprites_[kSprites] = {};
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
