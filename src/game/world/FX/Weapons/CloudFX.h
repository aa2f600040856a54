#pragma once
#include "game/world/FX/Generic/FollowEntityFX.h"

class Missile;

// The debris cloud of a cloud missile (effect type 42): 72 particles on a
// slowly breathing shell around the missile, set directly every update,
// and two short-lived puffs every 0.07 s. It grows over its first 0.9 s
// and shrinks a little in the missile's last second.
class cFXCloud : public cFXFollowEntity {
public:
  static constexpr const char* kClassName = "cFXCloud";
  static constexpr int kShell = 72;

  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  int node = -1;
  CEngParticles particles;
  float clock = 0, age = 0;
  float phases[kShell] = {};

private:
  void DrawPhases();
  void Shell(float radius, float g, float dt);
  void Puffs(float radius);
};

// The missile an effect of the missile's own family rides, while it is
// active and not queued for deletion; otherwise null, the link emptied and
// the object moved on bare by t until its life ends.
Missile* HeldMissileOrDrift(EntityLink& link, PoolObject* object, float t);
