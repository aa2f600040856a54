#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Scenes/SceneFXBase.h"

// The Bishops' scan of a Dtritus ("BishopsDtritus"): from 5.2 s to 9.7 s a
// band of twelve glowing ribbons sweeps up through a column of light at its
// torso, shedding green glows and data particles where it cuts the body.
class cFXSceneBishops : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneBishops";
  static constexpr int kRibbons = 12;
  static constexpr int kSamples = 256;
  static constexpr int kPairsPerRibbon = 13;

  cFXSceneBishops() : cFXSceneBase(-101.0f) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  EntityLink dtritus{this};
  CEngParticles dataCodec, glow;
  float clock = 0;
  int masterNode = -1;
  Vector3 torso{0, 0, 0};
  float sampling = 0;
  CEngTrails ribbons[kRibbons];
  // Glow and data pairs shed by the last update.
  int lastPairs = 0;

private:
  void Column(float d, float c);
  void Shed(const Vector3* samples, float cut);
};
