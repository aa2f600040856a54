#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// A capture-the-flag flag: three glows around its foot and a pulse at its top
// and foot twice a second, in the colours of its team.
class EmbeddedFXFlag : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(Obj* owner);
  // "Yellow", "Green", "Red" or "YellowS" (small), case ignored; the scale
  // is 1 again first and other names keep the colours.
  void SetColor(const char* name);
  float GetScale() const { return scale_; }
  unsigned GetFirstColor() const { return first_; }

private:
  Obj* owner_ = nullptr;
  bool shown_ = false;
  int nodeIndex_ = -1;
  FXParticles particles_;
  float phase_ = 0;
  float scale_ = 1.0f;
  unsigned first_ = 0;
  unsigned second_ = 0;
};
