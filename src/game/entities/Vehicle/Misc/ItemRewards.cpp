// The rewards of the pick-up items, bound by the levels as an item's OnTake
// ("!TakeLife" and the like): a ship that can use the reward gets it and the
// item hides for the respawn time of its kind; otherwise the item stays and
// is offered again at its next step. Walking characters get nothing.
#include "game/entities/Game/Item.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Misc/ItemRewards.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/Log.h"
#include "game/world/World.h"

GVarInt gvItemLifeAdds("ItemLifeAdds", 0, 50, "Default Increment to the Item -> Life");
GVarFloat gvItemLifeRespawnTime("ItemLifeRespawnTime", 0, 20.0f, "Time to respawn the Item -> Life");
GVarCallback gvOnLifeItemTaken("OnLifeItemTaken", 0, "", "Function to be called when an item is taken");
GVarInt gvItemPartAdds("ItemPartAdds", 0, 250, "Default Increment to the Item -> Particle Ammo");
GVarFloat gvItemPartRespawnTime("ItemPartRespawnTime", 0, 20.0f, "Time to respawn the Item -> Particle Ammo");
GVarInt gvItemEnerAdds("ItemEnerAdds", 0, 375, "Default Increment to the Item -> Energy Ammo");
GVarFloat gvItemEnerRespawnTime("ItemEnerRespawnTime", 0, 20.0f, "Time to respawn the Item -> Energy Ammo");
GVarInt gvItemMissAdds("ItemMissAdds", 0, 200, "Default Increment to the Item -> Missile Ammo");
GVarFloat gvItemMissRespawnTime("ItemMissRespawnTime", 0, 20.0f, "Time to respawn the Item -> Missile Ammo");

namespace {

using weapon_callbacks::kNameSize;

struct Taking {
  char itemName[kNameSize];
  char taker[kNameSize];
  Car* ship;
  item* pickup;
};

// Reads the item and taker names; true with the ship that takes and the
// item, false when the taker is none or no ship, or (logged) when the item
// is gone: then nothing is given.
bool ReadTaking(const char* callback, cAbstractFile* params, Taking& t) {
  weapon_callbacks::CallbackReader in(params, callback);
  in.Name(t.itemName);
  in.Name(t.taker);
  if (!in.Complete()) return false;
  t.ship = t.taker[0] ? weapon_callbacks::ShipOrNull(t.taker) : nullptr;
  if (!t.ship) return false;
  Entity* e = g_World->FindEntity(t.itemName);
  t.pickup = e && e->IsType("item") ? static_cast<item*>(e) : nullptr;
  if (!t.pickup) LogError("ERROR : %s : the item '%s' is gone; nothing is given\n", callback, t.itemName);
  return t.pickup != nullptr;
}

struct AmmoReward {
  const char* callback;
  int ammo;
  int weapons[2];
  GVarInt* adds;
  GVarFloat* respawn;
};

void TakeAmmo(cAbstractFile* params, const AmmoReward& r) {
  Taking t;
  if (!ReadTaking(r.callback, params, t)) return;
  cWeaponManager& w = t.ship->Weapons();
  if (w.GetWeaponFlags(r.weapons[0]) == 0 && w.GetWeaponFlags(r.weapons[1]) == 0) return;
  const AmmoDesc* desc = g_World->Weapons().Ammo(r.ammo);
  if (!desc || r.ammo >= w.NumAmmo()) {
    LogError("ERROR : %s : the level has no ammo type %d\n", r.callback, r.ammo);
    return;
  }
  const float amount = w.GetAmmo(r.ammo);
  if (amount >= desc->Max) return;
  // Not cut to the maximum here: the next recharge step cuts it.
  w.SetAmmo(r.ammo, amount + static_cast<float>(r.adds->value));
  t.pickup->SetRespawnTime(r.respawn->value);
}

void RewardLife(cAbstractFile* params) {
  Taking t;
  if (!ReadTaking("TakeLife", params, t)) return;
  Car& ship = *t.ship;
  if (ship.Life >= ship.MaxLife) return;
  if (!ship.Invulnerable) {
    ship.Life += gvItemLifeAdds.value;
    if (ship.Life > ship.MaxLife) ship.Life = ship.MaxLife;
  }
  if (gvOnLifeItemTaken.value.IsSet()) {
    gvOnLifeItemTaken.value.AddParamString(t.taker);
    gvOnLifeItemTaken.value.Execute(false);
    // The script may have made away with the item meanwhile.
    Entity* e = g_World ? g_World->FindEntity(t.itemName) : nullptr;
    t.pickup = e && e->IsType("item") ? static_cast<item*>(e) : nullptr;
    if (!t.pickup) return;
  }
  t.pickup->SetRespawnTime(gvItemLifeRespawnTime.value);
}

void RewardPart(cAbstractFile* params) {
  TakeAmmo(params, {"TakePart", 0, {0, 3}, &gvItemPartAdds, &gvItemPartRespawnTime});
}
void RewardMiss(cAbstractFile* params) {
  TakeAmmo(params, {"TakeMiss", 1, {1, 5}, &gvItemMissAdds, &gvItemMissRespawnTime});
}
void RewardEner(cAbstractFile* params) {
  TakeAmmo(params, {"TakeEner", 2, {2, 4}, &gvItemEnerAdds, &gvItemEnerRespawnTime});
}

NativeCallback g_takeLife("TakeLife", RewardLife);
NativeCallback g_takePart("TakePart", RewardPart);
NativeCallback g_takeMiss("TakeMiss", RewardMiss);
NativeCallback g_takeEner("TakeEner", RewardEner);

} // namespace
