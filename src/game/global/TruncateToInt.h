#pragma once

#include <climits>

// A number from outside (a script, a file) as an int, truncated toward zero:
// beyond an int's range it becomes the nearest end of the range and NaN
// becomes 0, where a plain conversion is undefined.
inline int TruncateToInt(double d) {
  if (d >= 2147483647.0) return INT_MAX;
  if (d <= -2147483648.0) return INT_MIN;
  return d == d ? static_cast<int>(d) : 0;
}
