#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// The glow of the crystal in Berto's lower torso (effect type 81): amber
// sparks over the crystal fade in over 0.6 s and stay while he plays his
// attack ("Action" or "ActionInit"); then the glow fades over its last
// second and the object dies.
class cFXBertoAttack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBertoAttack";
  static constexpr int kSparkles = 32, kSlots = kSparkles + 2;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // Berto without a model or without the crystal node is refused (logged).
  void SetBerto(Obj* berto);

  EntityLink berto{this};
  CEngParticles particles;
  float clock = 0;
  int crystal = -1;
};
