/*
 * Draws the extras' bound and scatters a point around the band, half as far in height as sideways.
 */
#include "game/world/FX/BandSweep.h"

#include "game/world/FX/ShipFXShared.h"

int BandExtraBound() { return FXDraw() % 8 + 8; }

Vector3 BandExtraPoint(const Vector3& base, float bandY, float radius) {
  const float u = FXRand(-0.05f, 0.05f);
  const float v = FXRand(-0.1f, 0.1f);
  const float w = FXRand(-0.1f, 0.1f);
  return Vector3{base.x + v * radius, bandY + u * radius, base.z + w * radius};
}
