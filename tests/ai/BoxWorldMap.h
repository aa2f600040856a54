#pragma once
#include "game/ai/Paths/GraphMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// A map of solid boxes standing in for the level's collision while a graph
// is built: its box, its dummies by exact name and player 0's camera are
// plain fields. Sphere sweeps are sampled every half radius, as the map's
// own sweep steps.
class BoxWorldMap : public GraphMap {
public:
  struct Box {
    Vector3 min, max;
  };
  std::vector<Box> solids;
  Vector3 floorMin{0, 0, 0}, floorMax{0, 0, 0};
  std::multimap<std::string, Vector3> dummies;
  bool hasCamera = false;
  Vector3 camera{0, 0, 0};
  int sphereTests = 0;

  void FloorBox(Vector3& min, Vector3& max) override {
    min = floorMin;
    max = floorMax;
  }
  bool FindDummy(const char* name, Vector3& position) override {
    auto it = dummies.find(name);
    if (it == dummies.end()) return false;
    position = it->second;
    return true;
  }
  // Patterns here are a prefix and "*".
  void FindNamedDummies(const char* pattern, std::vector<std::pair<std::string, Vector3>>& found) override {
    const std::string prefix(pattern, std::string(pattern).find('*'));
    for (const auto& [name, p] : dummies)
      if (name.compare(0, prefix.size(), prefix) == 0) found.emplace_back(name, p);
  }
  bool CameraPosition(Vector3& position) override {
    position = camera;
    return hasCamera;
  }
  bool SphereHits(const Vector3& from, const Vector3& to, float radius) override {
    ++sphereTests;
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int steps = std::max(1, int(std::ceil(length / (0.5f * radius))));
    for (int i = 0; i <= steps; ++i) {
      const float t = float(i) / float(steps);
      const Vector3 p{from.x + t * dx, from.y + t * dy, from.z + t * dz};
      for (const Box& b : solids)
        if (DistanceSquared(p, b) < radius * radius) return true;
    }
    return false;
  }
  // The sweep finds its first touching sample, then closes in on the
  // contact by halving.
  bool SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& centre) override {
    ++sphereTests;
    auto touches = [&](const Vector3& p) {
      for (const Box& b : solids)
        if (DistanceSquared(p, b) < radius * radius) return true;
      return false;
    };
    auto at = [&](float t) {
      return Vector3{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z)};
    };
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int steps = std::max(1, int(std::ceil(length / (0.25f * radius))));
    centre = to;
    if (touches(from)) {
      centre = from;
      return true;
    }
    for (int i = 1; i <= steps; ++i) {
      float hi = float(i) / float(steps);
      if (!touches(at(hi))) continue;
      float lo = float(i - 1) / float(steps);
      for (int k = 0; k < 20; ++k) {
        const float mid = 0.5f * (lo + hi);
        (touches(at(mid)) ? hi : lo) = mid;
      }
      centre = at(hi);
      return true;
    }
    return false;
  }
  // The nearest entry of the segment into a box. As the map's faces look
  // outwards, a segment that starts inside a box does not hit it.
  bool LineHit(const Vector3& from, const Vector3& to, Vector3& hit) override {
    float best = 2;
    const float o[3] = {from.x, from.y, from.z}, d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    for (const Box& b : solids) {
      if (from.x > b.min.x && from.x < b.max.x && from.y > b.min.y && from.y < b.max.y && from.z > b.min.z &&
          from.z < b.max.z)
        continue;
      const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
      float t0 = 0, t1 = 1;
      bool miss = false;
      for (int a = 0; a < 3 && !miss; ++a) {
        if (d[a] == 0) {
          miss = o[a] < lo[a] || o[a] > hi[a];
          continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        miss = t0 > t1;
      }
      if (!miss && t0 < best) best = t0;
    }
    hit = best <= 1 ? Vector3{o[0] + best * d[0], o[1] + best * d[1], o[2] + best * d[2]} : to;
    return best <= 1;
  }
  bool BoxHits(const Vector3& c, const Vector3& h) override {
    for (const Box& b : solids)
      if (c.x - h.x < b.max.x && c.x + h.x > b.min.x && c.y - h.y < b.max.y && c.y + h.y > b.min.y &&
          c.z - h.z < b.max.z && c.z + h.z > b.min.z)
        return true;
    return false;
  }

  // A room inside walls `wall` thick around [min, max] (no ceiling when
  // `open`), the map box holding the walls.
  void AddRoom(const Vector3& min, const Vector3& max, float wall, bool open) {
    const float w = wall;
    auto add = [this](float x0, float y0, float z0, float x1, float y1, float z1) {
      solids.push_back(Box{Vector3{x0, y0, z0}, Vector3{x1, y1, z1}});
    };
    add(min.x - w, min.y - w, min.z - w, max.x + w, min.y, max.z + w); // floor
    if (!open) add(min.x - w, max.y, min.z - w, max.x + w, max.y + w, max.z + w);
    add(min.x - w, min.y, min.z - w, min.x, max.y, max.z + w);
    add(max.x, min.y, min.z - w, max.x + w, max.y, max.z + w);
    add(min.x, min.y, min.z - w, max.x, max.y, min.z);
    add(min.x, min.y, max.z, max.x, max.y, max.z + w);
    const Vector3 low{min.x - w, min.y - w, min.z - w}, high{max.x + w, max.y + w, max.z + w};
    if (rooms++ == 0) {
      floorMin = low;
      floorMax = high;
    } else {
      floorMin.Set(std::min(floorMin.x, low.x), std::min(floorMin.y, low.y), std::min(floorMin.z, low.z));
      floorMax.Set(std::max(floorMax.x, high.x), std::max(floorMax.y, high.y), std::max(floorMax.z, high.z));
    }
  }

private:
  int rooms = 0;
  static float DistanceSquared(const Vector3& p, const Box& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return dx * dx + dy * dy + dz * dz;
  }
};
