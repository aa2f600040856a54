/*
 * Turns an effect's phase and elapsed time into a band's glow and height, and supplies the random
 * scatter for its extra sparkles.
 */
#include "game/world/FX/Chars/BandSweep.h"

#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>

float BandFade(int phase, float e, float total, float a, float b) {
  float k = 0;
  if (phase == 1) k = e < a ? e / a : 1;
  else if (phase == 2) k = e <= total - b ? 1 : (b - (e - (total - b))) / b;
  return std::clamp(k, 0.0f, 1.0f);
}

float BandPlace(int phase, float e, float total, float a, float b) {
  // With a total of 3 s and fades of 0.5 s, e = 1.5 gives 0, the middle; during the fades the
  // clamp holds the band at an end.
  const float s = std::clamp((e - a) * 2 / (total - a - b) - 1, -1.0f, 1.0f);
  return phase == 2 ? -s : s;
}

int BandExtraBound() { return FXDraw() % 8 + 8; }

Vector3 BandExtraPoint(const Vector3& base, float bandY, float radius) {
  const float u = FXRand(-0.05f, 0.05f);
  const float v = FXRand(-0.1f, 0.1f);
  const float w = FXRand(-0.1f, 0.1f);
  return Vector3{base.x + v * radius, bandY + u * radius, base.z + w * radius};
}
