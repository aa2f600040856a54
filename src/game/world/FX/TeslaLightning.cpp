/*
 * Draws lightning bolts from a ship's Tesla mounts to its last hit point. SetEmitter binds the
 * ship and notes its mounts, Step decides whether the effect goes on, and Update advances the
 * clock and redraws the bolts. Step and Update share clock and stopTime, which Release resets for
 * the next use; SetEmitter leaves both alone.
 */
#include "game/world/FX/TeslaLightning.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Tesla.h"
#include "game/entities/Vehicle/WeaponShots.h"
#include "game/world/FX/FXShared.h"

#include <algorithm>

namespace {

constexpr unsigned kTeslaBoltColor = 0x00A3A3FF;
constexpr float kTeslaBoltWidth = 60;

} // namespace

void cFXTesla::Attach(PoolObject*) {
  for (CEngTrails& bolt : bolts) {
    bolt.SetSegments(3);
    bolt.SetTexture(0);
    bolt.SetDrawMode(2);
  }
}

void cFXTesla::Release(PoolObject*) {
  clock = 0;
  stopTime = -1;
  firing = false;
  mountCount = 0;
  for (int m = 0; m < kMounts; ++m) {
    mounts[m] = false;
    bolts[m].Reset();
  }
}

void cFXTesla::SetEmitter(Car* ship) {
  emitter.Set(ship);
  firing = true;
  mountCount = 0;
  for (int m = 0; m < kMounts; ++m) {
    // A null ship gives no mounts, and so no bolts.
    mounts[m] = ship && ship->Weapons().TestWeaponFlag(gvTeslaIDWeap.value, m);
    mountCount += mounts[m];
  }
}

bool cFXTesla::Step(PoolObject*, ObjPool*) {
  Entity* e = emitter.Get();
  if (!e) return false;
  Car* ship = static_cast<Car*>(e);
  cWeaponManager& weapons = ship->Weapons();
  // firing works as a latch: once one of these conditions fails it stays false until the next
  // SetEmitter, so pressing the trigger again does not revive a fading effect.
  const bool held = firing && weapons.IsTeslaActive() && ship->Control().trigger1 &&
                    weapons.GetAcWeap() == gvTeslaIDWeap.value && weapons.GetAmmo(gvTeslaIDAmmo.value) > 0;
  if (!held) {
    firing = false;
    if (stopTime < 0) stopTime = clock;
  }
  return stopTime < 0 || clock - stopTime <= gvFXTeslaFadeOutTime.value;
}

void cFXTesla::Update(PoolObject* object, float) {
  Entity* e = emitter.Get();
  // The beam is switched off before the unlink, while the ship can still be reached. With the link
  // gone, the next Step ends the effect without a fade.
  if (e && (e->IsQueuedForDeletion() || !e->IsActive())) {
    static_cast<Car*>(e)->Weapons().SetTeslaActive(false);
    emitter.Unlink();
    e = nullptr;
  }
  if (!e) return;
  Car* ship = static_cast<Car*>(e);
  clock += FXFrameTime();
  if (!ship->Weapons().IsTeslaActive()) firing = false;
  object->model.SetPos(weapon_shots::PlayerEye());
  const float fadeOut = gvFXTeslaFadeOutTime.value;
  int fade = 0;
  // No fade time: gone the moment firing ends.
  if (stopTime >= 0) fade = fadeOut > 0 ? std::clamp(static_cast<int>((clock - stopTime) / fadeOut * 255), 0, 255) : 255;
  const Vector3& end = ship->HitQueue().GetHitPos();
  for (int m = 0; m < kMounts; ++m) {
    if (!mounts[m]) continue;
    Vector3 from;
    weapon_shots::MountPosition(ship, gvTeslaIDAmmo.value, m, from);
    bolts[m].Clear();
    bolts[m].SetTransparency(fade);
    bolts[m].AddPointFull(from, kTeslaBoltWidth, kTeslaBoltColor);
    bolts[m].AddPointFull(end, kTeslaBoltWidth, kTeslaBoltColor);
  }
}
