#pragma once
#include "game/world/FX/Scenes/SceneFXBase.h"

// Brown vapour rising from the temple pool ("DM_Element_TempleYakuzzi_00")
// for the whole scene, a burst every 0.03 s or more.
class cFXSceneYakuzzi : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneYakuzzi";

  cFXSceneYakuzzi() : cFXSceneBase(-102.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  float clock = 0, previous = 0;
  CEngParticles particles;
  float emission = 0;
  SceneAnchor pool;
  // Bursts of the last update.
  int lastBursts = 0;
};
