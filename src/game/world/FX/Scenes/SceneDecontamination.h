#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Scenes/SceneFXBase.h"

// The lightning of a decontamination chamber: up to 40 short bolts jump from
// random points of a vertical cylinder in the chamber to the body of a target
// character while it plays a named action within a window of its animation
// time. The range is the cylinder's half height and chooses the window.
class cFXSceneDecontamination : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneDecontamination";
  static constexpr int kBolts = 40;
  static constexpr int kNameSize = 32;

  struct Bolt {
    float life = 0, delay = 0, width = 0;
    unsigned color = 0;
    int vertex = 0;
    Vector3 end{0, 0, 0}, wander[3] = {}, drift[3] = {};
  };

  cFXSceneDecontamination() : cFXSceneBase(-100.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // Names longer than 31 characters are cut (logged).
  void SetTarget(const char* target, const char* action);
  void SetRange(float range) { this->range = range; }
  // The window of the target's channel time in which bolts start.
  void Window(float* from, float* to) const;

  CEngParticles particles;
  EntityLink target{this};
  char targetName[kNameSize] = "";
  char actionName[kNameSize] = "";
  float range = 145.0f;
  Bolt bolts[kBolts];
  CEngTrails trails[kBolts];
  // Bolts started by the last update.
  int lastStarts = 0;

private:
  void Start(Bolt& bolt, CEngModel& target);
  void Draw(Bolt& bolt, int i, CEngModel& target, float dt);
};
