#pragma once
#include "game/ai/Vehicle/NodesTraffic.h"

#include <map>
#include <string>

// A source of traffic dummies held by exact name with their "info"
// sections, every passage open; the map's box and scenery contacts are the
// deriving map's.
class NamedDummyMap : public TrafficDummySource {
public:
  struct Dummy {
    Vector3 position;
    TrafficDummyInfo info;
  };
  std::map<std::string, Dummy> dummies;

  bool FindDummy(const char* name, Vector3& position, TrafficDummyInfo* info) override {
    auto it = dummies.find(name);
    if (it == dummies.end()) return false;
    position = it->second.position;
    if (info) *info = it->second.info;
    return true;
  }
  bool AnyDummy(const char* pattern) override {
    const std::string prefix(pattern, std::string(pattern).find('*'));
    for (const auto& [name, d] : dummies)
      if (name.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
  bool CanGo(const Vector3&, const Vector3&, float) override { return true; }
};

// Dummies by exact name with their "info" sections, a fixed box and an
// optional scenery contact for the report.
class FakeTrackMap : public NamedDummyMap {
public:
  Vector3 boxMin{-100000, -10000, -100000}, boxMax{100000, 10000, 100000};
  bool contact = false;
  Vector3 contactAt{0, 0, 0};

  static TrafficDummyInfo Props(const char* type = "heavy", const char* density = "high", bool loop = false) {
    TrafficDummyInfo i;
    i.hasProps = true;
    i.type = type;
    i.density = density;
    i.loop = loop;
    return i;
  }
  void Add(const std::string& name, const Vector3& p) { dummies[name] = Dummy{p, Props()}; }
  void Add(const std::string& name, const Vector3& p, const TrafficDummyInfo& info) { dummies[name] = Dummy{p, info}; }
  bool MapBox(Vector3& min, Vector3& max) override {
    min = boxMin;
    max = boxMax;
    return true;
  }
  bool SphereContact(const Vector3&, const Vector3& to, float, Vector3& at) override {
    at = contact ? contactAt : to;
    return contact;
  }
};
