#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/world/FX/Scenes/SceneFXBase.h"

class EmbeddedFXMoto;

// The last ride: it runs the engine of the motorbike ("TheEndBMoto")
// through the scene and flashes a lens flare at its engine.
class cFXSceneTheEndB : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneTheEndB";

  cFXSceneTheEndB() : cFXSceneBase(-107.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The engine's power and second intensity at scene time T; false outside
  // every window (the engine is not touched then).
  static bool Engine(float t, float* power, float* second);
  // The flare's intensity at scene time T; false outside its window.
  static bool FlareIntensity(float t, float* intensity);

  float clock = 0, previous = 0;
  EntityLink moto{this};
  CEngParticles particles;
  CEngLensFlare flare;
};
