#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// The mercenary's drink (effect type 91): from 0.5 s to 1.3 s of its life
// green liquid spills from the spout of the jug "OB_JarraMercurio_MercA",
// drops falling and splashes below, every 0.03 s.
class cFXMercenaryDrink : public FXBase {
public:
  static constexpr const char* kClassName = "cFXMercenaryDrink";
  static constexpr int kDrops = 18, kSplashes = 6;
  // The one model whose jug hangs lower and whose drops last longer.
  static constexpr const char* kLongModel = "MercenaryC.M3D";

  void Attach(PoolObject* object) override { BindParticles(object, particles, "Dummy01"); }
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // A mercenary without a model is refused (logged); without the jug node
  // the spout comes from vertices of his whole mesh.
  void SetMercenary(Obj* mercenary);
  void SetOffset(float x, float y, float z) { spout = Vector3{x, y, z}; }
  // How much longer the drops live and how much lower the splashes start
  // for a mercenary model of that name (exact, case included).
  static float DropScale(const char* modelName);

  EntityLink mercenary{this};
  CEngParticles particles;
  float emission = 0, age = 0;
  Vector3 spout{0, 0, 0};
  int jugNode = -1;

private:
  void Spill(const Vector3& at, const Vector3& jug, float k);
};
