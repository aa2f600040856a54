#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class GVarFloat;
class GVarString;
extern GVarString gvFXRustyChispasSound;     // "FXRustyChispasSound"
extern GVarFloat gvFXRustyChispasSoundVol;   // "FXRustyChispasSoundVol"

// The mechanic: two glowing chest plates, a ponytail that throws bursts of
// sparks with a sound, and four arcs jumping between three nodes of its body.
// All of it runs only while the model is seen without a render effect.
class EmbeddedFXRusty : public EmbeddedFX {
public:
  static constexpr int kArcs = 4;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(WithLife* owner);
  void ResetArcs();

  float GetArcLife(int arc) const { return life_[arc]; }
  float GetSparkTimer() const { return sparkTimer_; }
  CEngTrails& Trail(int arc) { return trails_[arc]; }
  FXParticles& FrontGlow() { return frontGlow_; }
  FXParticles& Sparks() { return sparks_; }
  FXParticles& ArcGlow() { return arcGlow_; }

private:
  void Burst();
  void DrawArc(int arc, CEngModel* model);

  WithLife* owner_ = nullptr;
  bool wasVisible_ = false;
  int frontGlowIndex_ = -1;
  FXParticles frontGlow_;
  int backGlowIndex_ = -1;
  FXParticles backGlow_;
  int sparksIndex_ = -1;
  FXParticles sparks_;
  float sparkTimer_ = 0;
  int lightingNode_[3] = {-1, -1, -1};
  int arcGlowIndex_ = -1;
  FXParticles arcGlow_;
  float life_[kArcs] = {};
  float delay_[kArcs] = {};
  CEngTrails trails_[kArcs];
};
