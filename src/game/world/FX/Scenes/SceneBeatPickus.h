#pragma once
#include "game/world/FX/Scenes/SceneFXBase.h"

// A fight at "DM_Scene_Beating": dust, embers and sparks from 13 s to 34 s,
// then, from 36 s to 47 s, random electric flashes with blue sparks and
// little smoke wisps.
class cFXSceneBeatPickus : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneBeatPickus";

  cFXSceneBeatPickus() : cFXSceneBase(-104.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  float clock = 0, previous = 0;
  SceneAnchor fight;
  CEngParticles dust, embers, sparks;
  float dustClock = 0, emberClock = 0, sparkClock = 0, flashCountdown = 0;
  // What the last update emitted: dust bursts, ember bursts, spark bursts,
  // flashes and smoke wisps.
  int lastDust = 0, lastEmbers = 0, lastSparks = 0, lastFlashes = 0, lastWisps = 0;

private:
  void Dust(const Vector3& d);
  void Embers(const Vector3& d);
  void Sparks(const Vector3& d);
  void Flash(const Vector3& d);
  void Wisps(const Vector3& d);
  // One spray of sparks from `at` about `axis`: their count is drawn before
  // each (at least `least`).
  int SparkBurst(CEngParticles& p, const Vector3& at, const Vector3& axis, int least, int more, float turn,
                 bool blue);
};
