#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Generic/FollowEntityFX.h"

class Entity;

extern GVarString gvFXGearMissileFile; // "FXGearMissileFile"

// The gear's electric ball (effect type 71): a glowing blue core with a tail
// rides the missile, throwing up to ten lightning bolts at the map and at
// the bodies within the blast radius, each with a thunder clap; in the last
// half second of its life, which starts at once when the missile is gone,
// it fades with a flash and a shower of sparks.
class cFXGearMissile : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXGearMissile";
  static constexpr int kBolts = 10;
  static constexpr int kControls = 6;
  static constexpr int kCoreSlots = 12;
  static constexpr int kSparkSlots = 3 * kBolts;
  static constexpr float kFadeTime = 0.5f;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  void Release(PoolObject* object) override;

  // Slots 3i..3i+2 of the spark system are bolt i's end glows.
  CEngParticles particles, sparks;
  float emitClock = 0, clock = 0, tailClock = 0;
  Vector3 lastMissilePos{0, 0, 0};
  CEngTrails tail;
  float boltTime[kBolts];
  CEngTrails bolts[kBolts];
  Vector3 control[kBolts][kControls] = {};
  float widthScale[kBolts];
  // The shooter, kept when the missile goes so that a fading ball still
  // spares him during its first moments.
  char shooter[128] = "";

protected:
  void Following(Entity* followed) override;

private:
  void UpdateBolt(int i, const Vector3& pos, float dt);
  void TryBolt(int i, Entity* missile, const Vector3& pos, float life, float t);
  void Tail(const Vector3& pos, float life, float dt);
  void Core(int a);
  void Bursts(const Vector3& pos);
  void Flash(float life, float t);
  void ExplosionSparks(float life, float t);
};
