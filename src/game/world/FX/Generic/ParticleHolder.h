#pragma once
#include "game/world/FX/Frame/FXBase.h"

// The generic particle holder: it only binds the particle system of its
// pooled model so that starters can emit into it. While `follow` is set the
// model moves with the pooled object; starters that place the model
// themselves clear it.
class cFXParticles : public FXBase {
public:
  static constexpr const char* kClassName = "cFXParticles";

  cFXParticles() = default;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Attach(PoolObject* object) override { BindParticles(object, particles, node_); }
  void Release(PoolObject*) override {}

  CEngParticles particles;
  bool follow = true;

protected:
  explicit cFXParticles(const char* node) : node_(node) {}

private:
  const char* node_ = "Dummy01";
};

// The same holder for a system drawn in the distortion pass.
class cFXParticlesDuDv : public cFXParticles {
public:
  static constexpr const char* kClassName = "cFXParticlesDuDv";
  cFXParticlesDuDv() : cFXParticles("Dummy01 (+dudv_pass)") {}
};
