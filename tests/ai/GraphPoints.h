#pragma once
#include "game/ai/Paths/PathGraphFile.h"

#include <vector>

inline Vector3 V(float x, float y, float z) { return Vector3{x, y, z}; }

// A(0,0,0) - B(1000,0,0) - C(1000,0,1000), each link stored both ways.
inline std::vector<PathGraphRecord> Chain() {
  return {{V(0, 0, 0), {V(1000, 0, 0)}},
          {V(1000, 0, 0), {V(0, 0, 0), V(1000, 0, 1000)}},
          {V(1000, 0, 1000), {V(1000, 0, 0)}}};
}

// Five points 2000 apart along x at the height, from x = 0 to 8000, each
// linked to its neighbours both ways.
inline std::vector<PathGraphRecord> LineAlongX(float height) {
  std::vector<PathGraphRecord> line;
  for (int i = 0; i <= 4; ++i) {
    PathGraphRecord r{V(2000.0f * float(i), height, 0), {}};
    if (i > 0) r.links.push_back(V(2000.0f * float(i - 1), height, 0));
    if (i < 4) r.links.push_back(V(2000.0f * float(i + 1), height, 0));
    line.push_back(r);
  }
  return line;
}
