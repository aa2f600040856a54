#pragma once

// Easing of a fraction a in [0, 1], shared by the path camera and the timed
// move: 0 linear; 1 eases in, a²(2 - a); 2 eases out, 1 - (1 - a)²(1 + a);
// 3 both, a²(3 - 2a). Any other mode is linear.
inline float EaseFraction(float a, int mode) {
  switch (mode) {
  case 1: return a * a * (2 - a);
  case 2: return 1 - (1 - a) * (1 - a) * (1 + a);
  case 3: return a * a * (3 - 2 * a);
  default: return a;
  }
}
