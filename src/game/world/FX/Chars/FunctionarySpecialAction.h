#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;

// The functionary's own time running fast (type 74): his body glows with
// the speed through its render effect, fourteen sparks sit on fixed
// vertices of his mesh, and while he runs fast fourteen ribbons trail behind
// them, shedding a particle at each new point. For the player's character
// the effect ends 0.4 s after his speed is back to 1; an AI functionary
// keeps it for the object's life.
//
// The fourteen vertices are chosen once for the whole program, on the first
// functionary that starts the effect; the spark colours are drawn anew by
// every start and shared by all running effects.
class cFXFunctionarySpecialAction : public FXBase {
public:
  static constexpr const char* kClassName = "cFXFunctionarySpecialAction";
  static constexpr int kPoints = 14;
  static constexpr float kEndTime = 0.4f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // Null, a non-walking character or one without a model is refused (logged).
  void SetEntity(WalkChar* functionary);

  EntityLink entity{this};
  CEngParticles particles;
  float pointClock = 0;
  CEngTrails ribbons[kPoints];
  Vector3 lastPoint[kPoints] = {};
  float glow = 0;

  static int vertexTable[kPoints];
  static unsigned colorTable[kPoints];
  static bool vertexTableFilled;

private:
  void Points(const Vector3* at, bool running, float speed);
  void ResetLook(WalkChar* functionary);
};
