#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;

// Sparkles behind the sputnik a character carries on its bone "Bip Spootnick
// MASTER" (type 60): a burst each 0.02 s (at most one a frame) for the active
// time; with an active time of 0 the object never runs out by itself and the
// bursts show only while the bone moves at least the minimum distance.
class cFXCharacterSputnik : public FXBase {
public:
  static constexpr const char* kClassName = "cFXCharacterSputnik";
  static constexpr float kBurstPeriod = 0.02f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // A character without a model is refused (logged).
  void SetCharacter(WalkChar* character);
  void SetActiveTime(float seconds) { activeTime = seconds; }
  void SetMinMoveDistance(float distance) { minMove = distance; }

  EntityLink character{this};
  CEngParticles particles;
  float clock = 0, elapsed = 0, activeTime = 0;
  int bone = -1;
  float minMove = 0;
  Vector3 lastBone{0, 0, 0};
  float motion = 0;
  // The bursts emitted since the start.
  int bursts = 0;

private:
  void Burst(const Vector3& at);
};
