#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Ships/VehicleBoundFX.h"

#include <bitset>

// A ship disabled by an EMI hit: render effect 6 while the ship's
// EMICounter runs and, on a viewed ship, 16 electric arcs crawling from
// vertex to vertex over its hull (bolts 0..8) and motors (9..15), each
// drawn as a jittered curve through its last points with a glow at its head.
class cFXVehicleEMI : public cFXVehicleBound {
public:
  static constexpr const char* kClassName = "cFXVehicleEMI";
  static constexpr int kBolts = 16;
  static constexpr float kPointOffset = 22.0f;
  static constexpr int kVertexSet = 4096;
  static constexpr int kRing = 64;
  static constexpr float kCrawlPeriod = 0.02f;

  struct Bolt {
    int motorPair = -1;
    float life = 0;
    Vector3 points[kRing] = {};
    int vertices[kRing] = {};
    int tail = 0, head = 0, count = 0;
    std::bitset<kVertexSet> visited;
    CEngTrails trail;
  };

  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Attach(PoolObject* object) override;
  void Release(PoolObject* object) override;
  void SetVehicle(Car* vehicle) override;
  // One crawl step of bolt i over `model` (placed at `pos` with `angles`).
  void Crawl(Bolt& bolt, CEngModel& model, const Vector3& pos, const Vector3& angles);

  CEngParticles particles;
  float emissionClock = 0, age = 0;
  MotorModelList motors;
  Bolt bolts[kBolts];

private:
  void ClearArcs();
  void Restart(Bolt& bolt, int index, Car* ship, float objectLife);
  void Draw(Bolt& bolt, int index, const Vector3& pos, const Vector3& angles);
  // The model bolt crawls on: the ship's or its motor's.
  CEngModel* Reference(const Bolt& bolt, Car* ship) const;
};
