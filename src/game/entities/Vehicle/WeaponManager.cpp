#include "game/entities/Vehicle/WeaponManager.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

#include <cstdio>

GVarInt gvLaserIDWeap("LaserIDWeap", 0, 1, "Weapon index of the laser");
GVarInt gvVulcanIDWeap("VulcanIDWeap", 0, 2, "Weapon index of the Vulcan");
GVarInt gvDevastatorIDWeap("DevastatorIDWeap", 0, 3, "Weapon index of the Devastator");
GVarInt gvATPCIDWeap("ATPCIDWeap", 0, 4, "Weapon index of the ATPC");
GVarInt gvTeslaIDWeap("TeslaIDWeap", 0, 5, "Weapon index of the Tesla");
GVarInt gvSwarmIDWeap("SwarmIDWeap", 0, 6, "Weapon index of the Swarm");
GVarInt gvInfernoIDWeap("InfernoIDWeap", 0, 7, "Weapon index of the Inferno");

namespace {

const WeaponDesc* Weapon(int i) { return g_World ? g_World->Weapons().Weap(i) : nullptr; }

} // namespace

void cWeaponManager::Step(float dt) {
  VehicleControl& control = ship_->Control();
  ship_->Cannon().Update(*ship_, dt);
  control.prevTrigger1 = control.trigger1;
  control.prevTrigger2 = control.trigger2;
}

void cWeaponManager::FindMounts() {
  mounts_.clear();
  if (!g_World) return;
  const WeaponTables& tables = g_World->Weapons();
  CEngModel* model = ship_->GetModel();
  for (int w = 0; w < tables.NumWeap(); ++w)
    for (int n = 1; n <= kMountsPerWeapon; ++n) {
      char node[64];
      std::snprintf(node, sizeof node, "DC_%s_%02d", tables.Weap(w)->Name.Str(), n);
      mounts_.push_back(model->HasModel() ? model->FindNode(node) : -1);
    }
}

int cWeaponManager::Mount(int weapon, int n) const {
  const size_t i = static_cast<size_t>(weapon) * kMountsPerWeapon + n;
  return weapon >= 0 && n >= 0 && n < kMountsPerWeapon && i < mounts_.size() ? mounts_[i] : -1;
}

int cWeaponManager::GetAcWeap() const { return ship_->Control().GetAcWeap(); }

int cWeaponManager::NumWeapons() const { return g_World ? g_World->Weapons().NumWeap() : 0; }

bool cWeaponManager::HasAmmoFor(int i) const {
  const WeaponDesc* w = Weapon(i);
  return w && GetWeaponAmmo(i) > w->MinAmmo;
}

float cWeaponManager::GetWeaponAmmo(int i) const {
  const WeaponDesc* w = Weapon(i);
  const AmmoDesc* a = w ? g_World->Weapons().Ammo(w->iAmmo) : nullptr;
  return a ? a->Max : 0;
}

int cWeaponManager::GetWeaponFlags(int i) const { return Weapon(i) ? 1 : 0; }

int cWeaponManager::NextWeapon(int i) const {
  const WeaponDesc* w = Weapon(i);
  return w ? w->iNext : i;
}

int cWeaponManager::PrevWeapon(int i) const {
  const WeaponDesc* w = Weapon(i);
  return w ? w->iPrev : i;
}
