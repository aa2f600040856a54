/*
 * Works directly on the ship, missile or body it is handed, so callers must already have turned
 * names into live objects. Sound slots, mounts, upgrades and ammo are reached through the ship's
 * own managers. Most helpers are a single read or write, but spending upgrade time can end in a
 * script call.
 */
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"

#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Frame/FXBase.h"

#include <cmath>

namespace missile_weapons {

void StartShipSlot(Car* ship, int slot) { StartShipSlotAs(ship, slot, slot); }

void StartShipSlotAs(Car* ship, int slot, int settings) {
  SndInterface& sounds = ship->GetSndInterface();
  EntitySound* s = sounds.GetSound(slot);
  EntitySound* from = sounds.GetSound(settings);
  if (!s || !from) return;
  s->volume = from->vols[0];
  s->pitch = from->pitches[0];
  s->PlayAt(ship);
}

bool MountWorldPosition(Car* ship, int ammo, int n, Vector3& out) {
  const int node = ship->Weapons().Mount(ammo, n);
  if (node < 0 || !ship->GetModel()->HasModel()) {
    ship->GetCenterPos(out);
    return false;
  }
  Matrix4 m;
  ship->GetModel()->GetNodeMatrix(m, node, true, nullptr, 0);
  // Row 3 of the node matrix holds its translation, which is the mount's position.
  out.Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  return true;
}

void SpendUpgradeTime(Car* ship, int weapon, float amount) {
  cWeaponManager& weapons = ship->Weapons();
  const int level = weapons.GetUpgrade(weapon);
  if (level == 0) return;
  const float t = weapons.GetUpgradeTime(weapon) - amount;
  weapons.SetUpgradeTime(weapon, t);
  if (t > 0) return;
  // The level is cleared before the script runs, so the script sees the upgrade already gone and
  // gets the old level as its parameter. With 10 left, spending 14 gives -4, which is stored as 0.
  weapons.SetUpgrade(weapon, 0);
  weapons.SetUpgradeTime(weapon, 0);
  gvRestoreUpgradeFunc.value.AddParamInt(level);
  gvRestoreUpgradeFunc.value.Execute();
}

int Divisor(int value, const char* name) {
  if (value > 0) return value;
  if (FirstNotice(name)) LogError("ERROR: %s is %d; it counts as 1\n", name, value);
  return 1;
}

void SetMissileLife(WithLife* missile, int life) {
  if (missile->Invulnerable) return;
  missile->Life = missile->PrevLife = life;
}

void Push(Obj* body, const Vector3& d, float k) {
  Vector3 v, dv;
  body->GetVel(v);
  body->SetVel(v.AddTo(dv.Scale(d, k)));
}

int WholeAmmo(Car* ship, int ammo) {
  const float a = ship->Weapons().GetAmmo(ammo);
  // Converting NaN or infinity to int is undefined, so those count as 0; 3.9 gives 3.
  return std::isfinite(a) ? static_cast<int>(a) : 0;
}

} // namespace missile_weapons
