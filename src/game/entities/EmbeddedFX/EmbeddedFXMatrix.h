#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// The matrix: three flickering beams between two glows and twinkling flares.
// The model "Matrix.m3d" shows it only while its "Matrix_Visible"
// animation plays.
class EmbeddedFXMatrix : public EmbeddedFX {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(Obj* owner);
  void SetSize(float size) { size_ = size; }
  void SetAnimVisibility() { animDriven_ = true; }
  float GetSize() const { return size_; }
  bool IsAnimDriven() const { return animDriven_; }

private:
  static constexpr int kBeams = 3;
  bool IsOn(CEngModel* model);

  Obj* owner_ = nullptr;
  bool shown_ = false;
  bool animDriven_ = false;
  int glowIndex_ = -1;
  FXParticles glow_;
  int flaresIndex_ = -1;
  FXParticles flares_;
  int rootIndex_ = -1;
  float remaining_[kBeams] = {};
  float period_[kBeams] = {};
  Vector3 offset_[kBeams] = {};
  CEngTrails trail_;
  float size_ = 1.0f;
};
