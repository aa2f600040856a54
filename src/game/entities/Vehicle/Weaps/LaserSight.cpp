// The laser's sight: its colour fades with the laser ammunition and blinks
// once the ammunition is down to two shots.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdlib>

using namespace weapon_shots;

namespace {

// Red is packed unmasked: its bits 8 to 15 reach the alpha byte.
unsigned LaserSightColor(int red, int green, int blue) {
  const auto r = static_cast<unsigned>(red);
  return (0xBFu | (r >> 8 & 0xFF)) << 24 | (r & 0xFF) << 16 | (static_cast<unsigned>(green) & 0xFF) << 8 |
         (static_cast<unsigned>(blue) & 0xFF);
}

void LaserFX(cAbstractFile* params) {
  const SightCall sight = ReadSight("LaserFX", params);
  if (!sight.marks) return;
  const AmmoDesc* desc = g_World->Weapons().Ammo(gvLaserIDAmmo.value);
  if (!desc) {
    LogError("ERROR: LaserFX: LaserIDAmmo %d is not an ammo type\n", gvLaserIDAmmo.value);
    return;
  }
  CrosshairMarks& marks = *sight.marks;
  marks.rotation = 0;
  marks.width = marks.height = 20;
  const CannonRgb base = CannonColorGVars();
  const float ammo = sight.ship->Weapons().GetAmmo(gvLaserIDAmmo.value);
  if (ammo > 2 * gvLaserAmmoCost.value) {
    // The share of the maximum, kept within 0..255: ammo above its maximum
    // (or without one) shows as full.
    const int f = desc->Max > 0 ? static_cast<int>(std::clamp(255 / desc->Max * ammo, 0.0f, 255.0f)) : 255;
    const int k = 255 - f;
    marks.color = LaserSightColor(base.red, std::max(0, base.green - static_cast<int>(0.8f * k)),
                                  std::max(0, base.blue - static_cast<int>(0.55f * k)));
    return;
  }
  // A triangle wave of half a second.
  const int v = std::abs(static_cast<int>(static_cast<long long>(sight.clock * 1024) % 512) - 255);
  marks.color = LaserSightColor(base.red, v, v);
}

NativeCallback g_laserSight{"LaserFX", LaserFX};

} // namespace
