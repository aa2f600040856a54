#pragma once
#include "platform/device/D3DTypes.h"

// A colour of scenes and level settings: four bytes and an intensity.
struct ColorIntensity {
  unsigned char r = 0, g = 0, b = 0, a = 255;
  float intensity = 1.0f;
  // 0xAARRGGBB: the bytes as they are at intensity 1.0, else each byte scaled
  // by intensity / 255 and made a byte again (nearest, halves to even, 0..255).
  D3DCOLOR ToArgb() const;
};
