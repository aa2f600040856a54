#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// A glow at "DF_Glow" lit only while the camera sees its owner from a
// suitable direction and height (the bank director's and bank master's).
class EmbeddedFXCameraGlow : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(WithLife* owner);
  bool IsGlowOn() const { return glowOn_; }
  FXParticles& Glow() { return glow_; }

protected:
  // The three glow particles at view factor q (0 .. 1).
  virtual void Light(float q) = 0;
  // Every update in which the model is seen.
  virtual void Seen() {}

  WithLife* owner_ = nullptr;
  int glowIndex_ = -1;
  FXParticles glow_;
  bool glowOn_ = false;
};

class EmbeddedFXBankDirector : public EmbeddedFXCameraGlow {
protected:
  void Light(float q) override;
};

// The bank master adds a flickering row of glows along its staff.
class EmbeddedFXBankMaster : public EmbeddedFXCameraGlow {
public:
  void Stop() override;
  bool Attach(WithLife* owner);
  FXParticles& Baston() { return baston_; }

protected:
  void Light(float q) override;
  void Seen() override { baston_.SetAlpha(0.85f + 0.15f * FXU()); }

private:
  int bastonIndex_ = -1;
  FXParticles baston_;
};

// The maintenance worker's light at "DF_Light": four orange flashes 0.2 s
// into every 1.2-s cycle.
class EmbeddedFXMaintenance : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override { light_.Unbind(); }
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool) override {}
  bool Attach(WithLife* owner);
  float GetPhase() const { return phase_; }
  FXParticles& Light() { return light_; }

private:
  WithLife* owner_ = nullptr;
  FXParticles light_;
  float phase_ = 0;
  float prevPhase_ = 0;
};

// The view factor of the camera glows: 0 .. 1 by how squarely and how level
// the camera looks at the model.
float CameraGlowFactor(const Vector3& modelPos, const Vector3& modelAngles, const Vector3& camera);
