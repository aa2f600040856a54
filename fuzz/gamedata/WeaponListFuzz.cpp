// The weapon list text that ships send and receive over the network: any
// bytes set as a ship's list, which must be taken or refused whole, then the
// list read back.

#include "FuzzTarget.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

#include <cstring>
#include <string>

namespace {

Car* Ship() {
  static Car* ship = [] {
    g_World = new World();
    WeaponTables& tables = g_World->Weapons();
    tables.InitWeap(7);
    tables.InitAmmo(2);
    for (int i = 0; i < 7; ++i) tables.Weap(i)->iAmmo = i % 2;
    return static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, 0, "Car"));
  }();
  return ship;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cWeaponManager& weapons = Ship()->Weapons();
  weapons.SetWeapList(text.c_str());
  const char* list = weapons.GetWeapList();
  if (std::strlen(list) >= cWeaponManager::kWeapListSize) __builtin_trap();
  return 0;
}
