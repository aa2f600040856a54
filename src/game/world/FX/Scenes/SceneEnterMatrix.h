#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Scenes/SceneFXBase.h"

// The lightning of entering the matrix, in fixed world coordinates: from
// 15 s to 20 s sixteen bolts jump from the matrix entity ("EnterMatrixMatrix")
// to two fixed points, stopped by the map; from 20 s to 33.2 s huge bolts
// crawl up the four faces of a tower and then fan out from its apex, where
// a lens flare flares.
class cFXSceneEnterMatrix : public cFXSceneBase {
public:
  static constexpr const char* kClassName = "cFXSceneEnterMatrix";
  static constexpr int kBolts = 16;
  static constexpr int kQuads = 8;

  struct Bolt {
    float life = -1, delay = 0, width = 0, phase = 0;
    Vector3 control[5] = {};
    int quad = 0;
    float progress = 0, rate = 0, offset = 0;
  };

  cFXSceneEnterMatrix() : cFXSceneBase(0) {}
  void Update(PoolObject* object, float t) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;

  // The tower's quads (P0, P1 at the foot or apex, P2, P3 at the top or far).
  static const Vector3 kTower[kQuads][4];

  float clock = 0, previous = 0;
  CEngParticles particles;
  // Until the matrix entity is seen, the first end point's column stands in.
  Vector3 matrix{72629.7f, 37218.5f, -9327.0f};
  Bolt bolts[kBolts];
  CEngTrails trails[kBolts];
  int lastQuad = -1;
  CEngLensFlare flare;
  // Bolts started by the last update.
  int lastStarts = 0;

private:
  void RunBolts(bool second, float dt);
  void StartFirst(Bolt& bolt);
  void StartSecond(Bolt& bolt);
  void Draw(Bolt& bolt, int i, bool second, float dt);
  void QuadControls(Bolt& bolt, float dt);
};
