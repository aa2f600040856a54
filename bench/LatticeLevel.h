#pragma once
// An outdoor level for the ship benchmarks: a square lattice path graph,
// each point linked to its neighbours, over an open map whose line tests
// may be counted.
#include "game/ai/GraphMap.h"
#include "game/ai/PathGraphFile.h"

#include <filesystem>
#include <vector>

struct LatticeLevel {
  int side;
  float spacing;
  float height;

  Vector3 Point(int i, int j) const { return Vector3{float(i) * spacing, height, float(j) * spacing}; }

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

// The open map around a lattice: nothing is hit; line tests are counted in
// `lineTests` when given.
class OpenLatticeMap : public GraphMap {
public:
  OpenLatticeMap(const LatticeLevel& level, long* lineTests) : level_(level), lineTests_(lineTests) {}
  void FloorBox(Vector3& min, Vector3& max) override {
    const float far = float(level_.side) * level_.spacing + 10000;
    min = Vector3{-10000, -5000, -10000};
    max = Vector3{far, 5000, far};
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
  LatticeLevel level_;
  long* lineTests_;
};
