/*
 * Packs a colour into one ARGB value, with intensity applied to alpha as well: a byte of 200
 * becomes 100 at intensity 0.5 and stops at 255 at 2.0.
 */
#include "game/engine3d/util/ColorIntensity.h"

#include <algorithm>
#include <cmath>

namespace {
unsigned ScaledByte(unsigned char value, float intensity) {
  float f = std::nearbyint(value * intensity / 255.0f * 255.0f);
  return unsigned(std::clamp(f, 0.0f, 255.0f));
}
} // namespace

D3DCOLOR ColorIntensity::ToArgb() const {
  if (intensity == 1.0f) return D3DCOLOR_ARGB(a, r, g, b);
  return D3DCOLOR_ARGB(ScaledByte(a, intensity), ScaledByte(r, intensity), ScaledByte(g, intensity),
                       ScaledByte(b, intensity));
}
