#pragma once
#include "game/engine3d/DebugUtils.h"
#include "game/entities/Entity.h"
#include "game/world/World.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

// A world of its own for each test, with the log captured.
class WorldTest : public ::testing::Test {
protected:
  void SetUp() override { g_World = new World(); }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
  }
  World& world() { return *g_World; }

  LogCapture log;
};

// An entity the queries can meet: a sphere filed in the grid that counts its
// updates.
class Ball : public Entity {
public:
  Ball(const char* name, const Vector3& p, float radius = 100, int mask = CMASK_LIFE)
      : Entity(name, p.x, p.y, p.z), radius(radius) {
    SetCMask(mask);
    g_World->Grid().Insert(this, radius);
  }
  void MoveTo(const Vector3& p) {
    position = p;
    g_World->Grid().Insert(this, radius);
  }
  // Moves without being filed again, as a step may move an entity.
  void Drift(const Vector3& p) { position = p; }
  bool TestLine(const Vector3& from, Vector3& end) override {
    Vector3 d, m;
    d.Sub(end, from);
    m.Sub(from, position);
    const float a = Vector3::Dot(d, d), b = 2 * Vector3::Dot(d, m), c = Vector3::Dot(m, m) - radius * radius;
    const float disc = b * b - 4 * a * c;
    if (a == 0 || disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) return false;
    end.Add(from, d.Scale(d, t));
    return true;
  }
  bool TestSphere(Entity*, const Vector3& centre, float r, const Vector3* end) override {
    Vector3 d;
    const float distSq = end ? PointSegmentDistanceSq(centre, *end, position, nullptr) : d.Sub(centre, position).LengthSq();
    return distSq <= (r + radius) * (r + radius);
  }
  void Update() override { ++updates; }
  void UpdateInactive() override { ++inactiveUpdates; }

  float radius;
  int updates = 0, inactiveUpdates = 0;
};

// The names of the entities a walk returns, in order.
template <class First, class Next>
std::string Walk(First first, Next next) {
  std::string names;
  for (Entity* e = first(); e; e = next()) names += std::string(names.empty() ? "" : " ") + e->GetName();
  return names;
}

// The lines the debug views draw while it lives, taken from the renderer.
class DebugLines {
public:
  struct Line {
    Vector3 from, to;
    D3DCOLOR color;
  };
  DebugLines() {
    All().clear();
    SetDebugLineSink([](const Vector3& a, const Vector3& b, D3DCOLOR c) { All().push_back({a, b, c}); });
  }
  ~DebugLines() { SetDebugLineSink(nullptr); }
  static std::vector<Line>& All() {
    static std::vector<Line> lines;
    return lines;
  }
};
