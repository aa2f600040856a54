#pragma once
#include "ai/NamedDummyMap.h"
#include "ai/VehicleAIFixture.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/entities/Camera/Cam.h"
#include "game/global/Random.h"
#include "game/world/WorldGVars.h"

#include <set>

// A ship agent whose periodic checks the tests run one by one, and whose
// view of the camera's sectors they set.
class TrafficAgent : public NotingAgent {
public:
  using NotingAgent::NotingAgent;
  using cAIVehicle::AmmoFighting;
  using cAIVehicle::CheckReposStateTraffic;
  using cAIVehicle::CheckReposTrafficInDoor;
  using cAIVehicle::FrameRace;
  using cAIVehicle::ItemsFighting;
  using cAIVehicle::TickFighting;
  using cAIVehicle::TickFightingHook;
  bool InViewSector() override { return inView; }
  void Wait(float seconds) { waitingTime += seconds; }
  void AddHookTime(float seconds) { hookTimer += seconds; }
  // The step the per-frame work sees when the test calls it directly.
  void SetStep(float seconds) { dt = seconds; }
  void SetLifeReference(int life) { lifeReference = life; }
  // The gunner owns the hook.
  void OwnLaser() {
    struct Owning : cAIVehicleShootControl {
      using cAIVehicleShootControl::cAIVehicleShootControl;
      void Own() { weapons[kLaser].owned = true; }
    };
    auto gunner = std::make_unique<Owning>(ship, this, nullptr);
    gunner->Own();
    shoot = std::move(gunner);
  }
  bool inView = true;
};

// The sectors of a test map: a sector per 10000 along x from 0; the
// visible ones and those seen from the camera are sets the test fills.
class StripSectors : public TrafficSectorView {
public:
  int SectorOf(const Vector3& p) override { return p.x < 0 ? -1 : int(p.x / 10000); }
  bool IsVisible(int sector) override { return visible.count(sector) > 0; }
  bool InCameraSectors(const Vector3& p) override { return camera.count(SectorOf(p)) > 0; }
  std::set<int> visible, camera;
};

// The ship AI fixture with traffic tracks from named dummies, player 0's
// camera and a fixed seed.
class TrafficAITest : public VehicleAITest {
protected:
  void SetUp() override {
    VehicleAITest::SetUp();
    TrafficDummySource::Use(&tracks);
    TrafficSectorView::Use(&sectors);
    tracks.Add("DM_MapTop", Vector3{0, 9000, 0});
    Entity* cam = g_World->CreateEntity("Camera0", 0, 0, 0, "Cam");
    camera = static_cast<Cam*>(cam);
    g_World->SetCam(0, "Camera0");
    SeedRandom(64);
    savedReposPace = gvMinTimeReposAI.value;
    gvMinTimeReposAI = 0; // every check may place a ship
  }
  void TearDown() override {
    agents.clear();
    DropGlobal(NodesTraffic);
    DropGlobal(NodesTrafficInDoor);
    TrafficSectorView::Use(nullptr);
    TrafficDummySource::Use(nullptr);
    gvMinTimeReposAI = savedReposPace;
    VehicleAITest::TearDown();
  }
  // A straight track along +z from `start`, a point every 10000.
  void AddTrack(int t, const char* type, const Vector3& start, int points, float radius = 2000,
                const char* density = "high") {
    TrafficDummyInfo info = FakeTrackMap::Props(type, density, false);
    info.hasRadius = true;
    info.radius = radius;
    for (int i = 0; i < points; ++i)
      tracks.Add("DM_Track" + std::to_string(t) + "_" + std::to_string(i),
                 Vector3{start.x, start.y, start.z + 10000.0f * float(i)}, info);
  }
  cNodesTraffic* OutdoorTraffic() {
    gvIsMapOutDoor = 1;
    auto* traffic = new cNodesTraffic;
    NodesTraffic = traffic;
    traffic->InitTraffic();
    return traffic;
  }
  cNodesTrafficInDoor* IndoorTraffic() {
    gvIsMapOutDoor = 0;
    auto* traffic = new cNodesTrafficInDoor;
    NodesTrafficInDoor = traffic;
    traffic->InitTraffic();
    return traffic;
  }
  TrafficAgent* Agent(const char* name, int weight, const Vector3& p = Vector3{0, 0, 0}) {
    Car* ship = MakeShip(name, p);
    ship->Traffic().Type = weight;
    agents.push_back(std::make_unique<TrafficAgent>(ship, nullptr, nullptr, nullptr));
    return agents.back().get();
  }

  FakeTrackMap tracks;
  StripSectors sectors;
  Cam* camera = nullptr;
  float savedReposPace = 0;
  std::vector<std::unique_ptr<TrafficAgent>> agents;
};
