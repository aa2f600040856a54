#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/world/FX/Scenes/SceneFXBase.h"

class EmbeddedFXCapsule;

// The arrival of a capsule ("BillArrives_ACapsule"): it drives the flames of
// the capsule's three motors, flashes a lens flare and puffs smoke at the
// landing, raises a dust ring at one marked point and two puffs at another,
// and kicks up a spray of smoke.
class cFXSceneBillArrives_A : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneBillArrives_A";

  cFXSceneBillArrives_A() : cFXSceneBase(-102.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  float clock = 0, previous = 0;
  EntityLink capsule{this};
  CEngLensFlare flare;
  float motorClock = 0;
  CEngParticles particles;
  float groundClock = 0;
  SceneAnchor pointA, pointB;
  // Dust puffs at B by the last update.
  int lastPuffs = 0;

private:
  void Motors(EmbeddedFXCapsule* fx, float dt);
  void Landing(const Vector3& at, float dt);
  bool DustRing(const Vector3& at, float dt);
  bool Spray(const Vector3& at, float dt);
  void Puffs(const Vector3& base);
};
