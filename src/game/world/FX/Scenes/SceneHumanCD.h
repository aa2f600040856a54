#pragma once
#include "game/world/FX/Scenes/SceneFXBase.h"

// The overload of the mental controller network: it raises the activity
// factor of the level's main controller element, walks its selected
// controller down the chain and ends with a burst of white glare above and
// around it.
class cFXSceneHumanCD : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneHumanCD";

  cFXSceneHumanCD() : cFXSceneBase(-102.0f) {}
  // Also needs the level's main element; without one the scene is refused
  // (logged) and nothing is driven.
  bool SetEntity(Entity* entity) override;
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The factor and selection at scene time T (from `selected`, kept outside
  // the windows).
  static void Overload(float t, float* factor, int* selected);

  float clock = 0, previous = 0;
  CEngParticles first, glare;
  SceneAnchor controllerPoint;
  float emission = 0;
  // Glare pairs of the last update.
  int lastGlares = 0;

private:
  void Glare(const Vector3& m);
};
