#pragma once
// An outdoor level for the ship benchmarks: a square lattice path graph,
// each point linked to its neighbours, over an open map whose line tests
// may be counted, and the world of AI ships over it.
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

struct LatticeLevel {
  int side;
  float spacing;
  float height;

  Vector3 Point(int i, int j) const { return Vector3{float(i) * spacing, height, float(j) * spacing}; }
  // The far corner's x and z of the map around the lattice.
  float Far() const { return float(side) * spacing + 10000; }

  // Writes the graph as Level/AI/PathAI.pth under the working folder.
  void Write() const {
    std::vector<PathGraphRecord> records;
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        PathGraphRecord r{Point(i, j), {}};
        if (i > 0) r.links.push_back(Point(i - 1, j));
        if (i + 1 < side) r.links.push_back(Point(i + 1, j));
        if (j > 0) r.links.push_back(Point(i, j - 1));
        if (j + 1 < side) r.links.push_back(Point(i, j + 1));
        records.push_back(r);
      }
    std::filesystem::create_directories("Level/AI");
    WriteFileReplacing("Level/AI/PathAI.pth", EncodePathGraphFile(records));
  }
};

// An open map over a box: nothing is hit; line tests are counted in
// `lineTests` when given.
class OpenMap : public GraphMap {
public:
  OpenMap(const Vector3& min, const Vector3& max, long* lineTests = nullptr)
      : min_(min), max_(max), lineTests_(lineTests) {}
  void FloorBox(Vector3& min, Vector3& max) override {
    min = min_;
    max = max_;
  }
  // The map's top (the only dummy an outdoor graph asks for).
  bool FindDummy(const char*, Vector3& position) override {
    position = Vector3{0, 4000, 0};
    return true;
  }
  bool LineHit(const Vector3&, const Vector3& to, Vector3& hit) override {
    if (lineTests_) ++*lineTests_;
    hit = to;
    return false;
  }
  bool SphereHits(const Vector3&, const Vector3&, float) override { return false; }
  bool SphereContact(const Vector3&, const Vector3& to, float, Vector3& centre) override {
    centre = to;
    return false;
  }

private:
  Vector3 min_, max_;
  long* lineTests_;
};

// The open map around a lattice.
class OpenLatticeMap : public OpenMap {
public:
  OpenLatticeMap(const LatticeLevel& level, long* lineTests)
      : OpenMap(Vector3{-10000, -5000, -10000}, Vector3{level.Far(), 5000, level.Far()}, lineTests) {}
};

// The lattice written in a fresh temporary folder (`pattern` as mkdtemp
// takes it) made the working folder, the level outdoor, the open map around
// the lattice in use (counting line tests in `lineTests` when given) and the
// path graph's line test replaced by `lineTest`. The destructor puts all
// back and removes the folder.
class LatticeSetting {
public:
  LatticeSetting(const LatticeLevel& level, const char* pattern, long* lineTests, CNodesWorld::LineTestFn lineTest)
      : previousFolder_(std::filesystem::current_path()), map_(level, lineTests) {
    std::snprintf(folder_, sizeof folder_, "%s", pattern);
    ready_ = mkdtemp(folder_) && chdir(folder_) == 0;
    if (!ready_) return;
    level.Write();
    outdoor_ = gvIsMapOutDoor.value;
    gvIsMapOutDoor = 1;
    previousMap_ = GraphMap::Use(&map_);
    previousTest_ = CNodesWorld::SetLineTest(lineTest);
  }
  ~LatticeSetting() {
    if (!ready_) return;
    CNodesWorld::SetLineTest(previousTest_);
    GraphMap::Use(previousMap_);
    gvIsMapOutDoor = outdoor_;
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(folder_);
  }
  LatticeSetting(const LatticeSetting&) = delete;
  LatticeSetting& operator=(const LatticeSetting&) = delete;
  // False when no temporary folder could be made and entered.
  bool Ready() const { return ready_; }

private:
  std::filesystem::path previousFolder_;
  char folder_[64];
  bool ready_ = false;
  int outdoor_ = 0;
  OpenLatticeMap map_;
  GraphMap* previousMap_ = nullptr;
  CNodesWorld::LineTestFn previousTest_ = nullptr;
};

// The world of a ship benchmark on the lattice written before: its grid
// over the open map's box, the path graph read back, the path search and
// the ship group.
inline void MakeLatticeWorld(const LatticeLevel& level) {
  g_World = new World();
  g_World->Grid().Init(Vector3{-10000, -5000, -10000}, Vector3{level.Far(), 5000, level.Far()},
                       Vector3{4000, 4000, 4000});
  auto* graph = new CNodesWorld;
  NodesWorld = graph;
  graph->IniNodesWorld(-1, "Level", Vector3{0, 0, 0});
  AStar = new cAStar(graph);
  VehicleGroup = new cAIVehicleGroup;
}

inline void DropLatticeWorld() {
  delete g_World;
  g_World = nullptr;
  for (AIOwnedObject** owned : {&VehicleGroup, &AStar, &NodesWorld}) {
    delete *owned;
    *owned = nullptr;
  }
}

// The ship's AI on, roaming the lattice as a level's bots do.
inline void StartRoaming(Car* ship) {
  ship->EnableAI(true, nullptr, nullptr, nullptr);
  VehicleRequest roam;
  roam.repos = false;
  roam.gain = 5;
  roam.step = 2;
  VehicleAI(ship)->ForceState(IN_ROUTE, roam);
}
