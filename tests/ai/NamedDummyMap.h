#pragma once
#include "game/ai/NodesTraffic.h"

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
