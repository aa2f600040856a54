#include "game/entities/Vehicle/WeaponManager.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

#include <cstdio>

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

int cWeaponManager::GetActiveWeapon() const { return ship_->Control().GetAcWeap(); }

int cWeaponManager::NextWeapon(int weapon, bool forward) const {
  const WeaponDesc* desc = g_World ? g_World->Weapons().Weap(weapon) : nullptr;
  if (!desc) return weapon;
  return forward ? desc->iNext : desc->iPrev;
}
