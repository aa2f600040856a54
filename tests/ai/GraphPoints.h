#pragma once
#include "game/ai/PathGraphFile.h"

#include <vector>

inline Vector3 V(float x, float y, float z) { return Vector3{x, y, z}; }

// A(0,0,0) - B(1000,0,0) - C(1000,0,1000), each link stored both ways.
inline std::vector<PathGraphRecord> Chain() {
  return {{V(0, 0, 0), {V(1000, 0, 0)}},
          {V(1000, 0, 0), {V(0, 0, 0), V(1000, 0, 1000)}},
          {V(1000, 0, 1000), {V(1000, 0, 0)}}};
}
