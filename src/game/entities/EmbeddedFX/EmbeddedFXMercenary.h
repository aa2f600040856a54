#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class GVar;

// A mercenary: a glow at "DF_Glow", a shimmering light with rising bubbles
// at "DF_Burbujas" (and at its pipe, "DF_Burbujas_Pipa", on the pipe model)
// and smoke puffs while it does not drink, cheer, relax or talk. It ticks
// every 0.05 s while seen without a render effect.
class EmbeddedFXMercenary : public EmbeddedFX {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(WithLife* owner);

  bool IsActive() const { return active_; }
  bool HasPipe() const { return pipe_; }
  FXParticles& Glow() { return glow_; }
  FXParticles& Bubbles() { return bubbles_; }

private:
  void Tick();
  void Bubble(FXParticles& p, const Vector3& at, float speed, float size, float life);
  void Smoke();

  WithLife* owner_ = nullptr;
  bool active_ = false;
  float tickTimer_ = 0;
  int glowIndex_ = -1;
  FXParticles glow_;
  int bubblesIndex_ = -1;
  FXParticles bubbles_;
  bool pipe_ = false;
  int pipeIndex_ = -1;
  FXParticles pipeBubbles_;
  // The setting that names the smoke's pool, found by name: it belongs to
  // the mercenary kind, and without it there is no smoke.
  GVar* smokePool_ = nullptr;
};
