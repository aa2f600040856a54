#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"
#include "game/entities/EmbeddedFX/EmbeddedFXObjectTrail.h"

// The extra life: two wheels of spokes with glowing tips and a pulsing column.
class EmbeddedFXExtraLife : public EmbeddedFXObjectTrail {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  bool Attach(Obj* owner);
  FXParticles& Glow() { return glow_; }

private:
  int glowIndex_ = -1;
  FXParticles glow_;
  int rootIndex_ = -1;
  int barIndex_ = -1;
  float scale_ = 1.0f;
  float angle_ = 0;
};

// The battery: three electric arcs that flash and wait in turn, and bursts of
// sparks above it.
class EmbeddedFXBattery : public EmbeddedFX {
public:
  static constexpr int kArcs = 3;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(Obj* owner);
  float GetFlash(int arc) const { return flash_[arc]; }
  CEngTrails& Trail(int arc) { return trails_[arc]; }
  FXParticles& Glow() { return glow_; }

private:
  void ResetTrails();
  void Arc(int k, float dt, const Vector3& T, const Vector3& E, bool plain);
  void Sparks(const Vector3& T, const Vector3& E);

  Obj* owner_ = nullptr;
  bool shown_ = false;
  int glowIndex_ = -1;
  FXParticles glow_;
  int rootIndex_ = -1;
  float sparkTimer_ = 0;
  CEngTrails trails_[kArcs];
  Vector3 start_[kArcs] = {};
  Vector3 end_[kArcs] = {};
  float flash_[kArcs] = {};
  float wait_[kArcs] = {};
};

// A treasure: a glow in its kind's colour, a sparkle now and then and rays
// rising from it.
class EmbeddedFXTreasure : public EmbeddedFXObjectTrail {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  bool Attach(Obj* owner);
  void SetScale(float scale) { scale_ = scale; }
  void SetKind(int kind) { kind_ = kind; }
  float GetScale() const { return scale_; }
  int GetKind() const { return kind_; }
  // 0xRRGGBB of its kind: 1 (and any unknown kind) purple, 2 green, 3 blue.
  unsigned KindColor() const;
  FXParticles& Glow() { return glow_; }

private:
  void Sparkle(float dt);
  void Rays();

  int glowIndex_ = -1;
  FXParticles glow_;
  int rootIndex_ = -1;
  float sparkleTimer_ = 0;
  float sparkleDuration_ = 0;
  float sparkleLeft_ = 0;
  Vector3 sparklePos_ = {};
  float sparkleRotation_ = 0;
  float sparkleSpin_ = 0;
  int kind_ = 0;
  float scale_ = 1.0f;
};
