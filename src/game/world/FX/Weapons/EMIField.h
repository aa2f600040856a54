#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Generic/FollowEntityFX.h"

extern GVarFloat gvEMILowRadiusFactor, gvFXEMIFollowTime, gvFXEMIStepTime, gvFXEMIRandRadius, gvEMIThunderSoundVol,
    gvEMIThunderSoundAttIni, gvEMIThunderSoundAttEnd;
extern GVarString gvEMIThunder1Sound, gvEMIThunder2Sound;
extern GVarFloat gvEMILowRadiusFactor;
extern GVarString gvEMIThunder1Sound;
extern GVarString gvEMIThunder2Sound;
extern GVarFloat gvEMIThunderSoundAttEnd;
extern GVarFloat gvEMIThunderSoundAttIni;
extern GVarFloat gvEMIThunderSoundVol;
extern GVarFloat gvFXEMIFollowTime;
extern GVarFloat gvFXEMIRandRadius;
extern GVarFloat gvFXEMIStepTime;

class Missile;

// The lightning storm of an EMI missile (effect type 35): up to eight bolts
// that jump from the missile to walls and to ships within its radius, each
// a 16-segment Bezier trail re-shaped several times a second, and a pulsing
// glow core. A bolt that reaches an entity holds it by a weak link, so two
// bolts never end on one entity and a deleted one frees its bolt.
class cFXEMI : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXEMI";
  static constexpr int kBolts = 8;
  static constexpr int K = 6;

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  struct Bolt {
    float timer = -1;
    Vector3 c[K] = {}, a[K] = {}, b[K] = {};
    float stepTimer = 0;
    float width = 0.5f;
  };
  int node = -1;
  CEngParticles particles;
  float hiddenClock = 0, age = 0, burstClock = 0;
  Bolt bolts[kBolts];
  CEngTrails trails[kBolts];
  EntityLink links[kBolts] = {EntityLink{this}, EntityLink{this}, EntityLink{this}, EntityLink{this},
                              EntityLink{this}, EntityLink{this}, EntityLink{this}, EntityLink{this}};
  // Whether a live bolt holds that entity.
  bool Holds(const Entity* e) const;

private:
  void LiveBolt(int i, const Vector3& p, float dt, float rt);
  void EndBolt(int i);
  void SpawnBolt(int i, Missile* missile, const Vector3& p, float rt);
  void CoreBurst(const Vector3& p, float left, float rt, float rr);
};
