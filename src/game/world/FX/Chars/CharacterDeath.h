#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;

// A walking character's death (type 61, two seconds): its own clock slows
// to a stop by 0.7 s, sparks crackle over its body, 120 beams of light rise
// from its mesh from 0.55 to 1.6 s, it dissolves from 0.75 s and bursts into
// chips at 1 s, hidden from then on.
class cFXCharacterDeath : public FXBase {
public:
  static constexpr const char* kClassName = "cFXCharacterDeath";
  static constexpr int kBeams = 120, kTrails = 8, kBeamsPerTrail = 15;
  static constexpr float kNeverStarted = 5.0f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // A character without a model is refused (logged).
  void SetCharacter(WalkChar* character);

  EntityLink character{this};
  CEngParticles glows, sparks, chips;
  float elapsed = 0, sparkClock = 0, previous = 0;
  CEngTrails trails[kTrails];
  Vector3 beamPoint[kBeams] = {};
  float beamPhase[kBeams] = {};
  float beamLength[kBeams] = {};
  float beamSpeed[kBeams] = {};
  unsigned beamColor[kBeams] = {};
  // The chip bursts since the start (one at most).
  int bursts = 0;

private:
  struct Frame {
    CEngModel* model;
    Vector3 pos, toEye;
    float radius;
  };
  void Beams(const Frame& f, float dt, bool visible);
  void Burst(const Frame& f);
  void Crackle(const Frame& f);
};
