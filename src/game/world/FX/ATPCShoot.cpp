/*
 * Shows one shot as a two-point ribbon. `Start` stores the ends and a size taken from the ship's
 * mounts; `Update` then redraws the ribbon from the elapsed time until the trail time has passed.
 */
#include "game/world/FX/ATPCShoot.h"

#include "game/entities/Vehicle/ATPC.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/FX/FXShared.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kATPCCoreColor = 0x00FF5F00;

} // namespace

void cFXATPCShoot::Attach(PoolObject*) {
  core.SetSegments(5);
  core.SetDrawMode(3);
  core.SetTexture(0);
}

void cFXATPCShoot::Release(PoolObject*) {
  elapsed = 0;
  emitter.Set(nullptr);
  core.Reset();
}

void cFXATPCShoot::Start(Car* ship, const char*, const Vector3& to, const Vector3& from) {
  emitter.Set(ship);
  impact = to;
  origin = from;
  elapsed = 0;
  mounts = 0;
  for (int i = 0; ship && i < cWeaponManager::kMounts; ++i) mounts += ship->Weapons().TestWeaponFlag(gvATPCIDWeap.value, i);
  // One counted mount gives 1.0 times the size variable, three give 1.4.
  shotSize = (0.8f + 0.2f * static_cast<float>(mounts)) * gvATPCShootSize.value;
}

void cFXATPCShoot::Update(PoolObject*, float) {
  HeldEntity(emitter);
  elapsed += FXFrameTime();
  const float time = gvATPCTrailTime.value;
  // This test comes before the division below, so a zero trail time never reaches it.
  if (!started || !(time > 0) || elapsed > time) {
    core.Reset();
    return;
  }
  const float u = elapsed / time;
  const float s = (3 - 2 * u) * u * u;
  // The floor of 0.2 keeps the young ribbon from having no width.
  const float r = std::sin(std::max(s, 0.2f)) * shotSize;
  core.Clear();
  core.SetTransparency(std::clamp(static_cast<int>(s * 255), 0, 255));
  core.AddPointFull(origin, 0.75f * r, kATPCCoreColor);
  core.AddPointFull(impact, 0.75f * r, kATPCCoreColor);
}
