#pragma once

// The ease used by the camera's zoom and the node-angle blends: the smooth
// step x²(3 − 2x) applied twice, so that a blend from 0 to 1 starts and ends
// at rest.
inline float EaseInOut(float x) {
  const float c = x * x * (3 - 2 * x);
  return c * c * (3 - 2 * c);
}
