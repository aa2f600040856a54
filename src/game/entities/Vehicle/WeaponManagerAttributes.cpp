// The weapon names of a ship's attributes: "Upgrd07", "isWpn02", "WeapA01",
// "Ammo00", "WPosB01" and the rest, with nn two digits and L a mount letter.
#include "game/entities/AttributeAccess.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponManager.h"

#include <cstdlib>
#include <cstring>

namespace {

// The number after `prefix` when the name is the prefix and two digits.
bool Indexed(const char* name, const char* prefix, int* index) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0) return false;
  const char* rest = name + n;
  // The exact length keeps a longer name such as "Ammo001" from passing as an indexed one.
  if (std::strlen(rest) != 2) return false;
  *index = std::atoi(rest);
  return true;
}

// "<prefix>L" + two digits: the mount 0..3 and the index.
bool Mounted(const char* name, const char* prefix, int* mount, int* index) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0) return false;
  const char letter = name[n];
  if (letter < 'A' || letter > 'D') return false;
  *mount = letter - 'A';
  // The empty prefix reuses the two-digit test on what follows the letter: "WeapB03" gives mount 1
  // and index 3.
  return Indexed(name + n + 1, "", index);
}

} // namespace

// Gets or sets one attribute by name. False means an unknown name, a write to a read-only one or,
// where it is tested, an index outside the table. A true result does not say that a setter
// accepted the value.
bool cWeaponManager::GetSetInt(const char* name, int* value, bool set) {
  // The requested weapon can differ from AcWeap while a switch waits for the fire clocks. Names
  // with "Ac" mean the requested one, names with "i" the active one.
  const int requested = ship_->Control().GetAcWeap();
  int i = 0, b = 0;
  if (IsAttribute(name, "WeapSnd")) {
    if (set) PlayWeaponSound(*value);
    else *value = soundSlot_;
  } else if (Indexed(name, "Upgrd", &i)) {
    if (!InWeapons(i)) return false;
    if (set) SetUpgrade(i, *value);
    else *value = GetUpgrade(i);
  } else if (IsAttribute(name, "iWeaponNeed")) {
    if (set) return false;
    *value = GetRandomNeededAmmo();
  } else if (IsAttribute(name, "AcUpgrd") || IsAttribute(name, "iUpgrd")) {
    // Both names share this branch, so the first letter tells them apart.
    const int w = name[0] == 'A' ? requested : AcWeap;
    if (set) SetUpgrade(w, *value);
    else *value = GetUpgrade(w);
  } else if (Indexed(name, "isWpn", &i)) {
    if (!InWeapons(i)) return false;
    if (set) SetWeaponFlags(i, *value);
    else *value = GetWeaponFlags(i);
  } else if (Indexed(name, "nWeap", &i)) {
    // Asked without the warning, so that reading the count does not fit a mount to the laser.
    if (set || !InWeapons(i)) return false;
    *value = GetNumWeaps(i, false);
  } else if (Indexed(name, "nSlot", &i)) {
    if (set || !InAmmo(i)) return false;
    *value = GetNumSlots(i);
  } else if (Mounted(name, "Weap", &b, &i)) {
    // No index test is needed here: the flag functions check both numbers, and a bad one reads as
    // 0 or is ignored.
    if (set) SetWeaponFlag(i, b, *value != 0);
    else *value = TestWeaponFlag(i, b) ? 1 : 0;
  } else if (IsAttribute(name, "AcAmmo") || IsAttribute(name, "iAmmo")) {
    if (set) return false;
    *value = AmmoOf(name[0] == 'A' ? requested : AcWeap);
  } else if (IsAttribute(name, "AcWeap")) {
    // Only places the request; SwitchWeapon makes the change later in Slot.
    if (set) ship_->Control().SetWeapon(*value);
    else *value = requested;
  } else if (IsAttribute(name, "iWeap")) {
    if (set) return false;
    *value = AcWeap;
  } else {
    return false;
  }
  return true;
}

bool cWeaponManager::GetSetFloat(const char* name, double* value, bool set) {
  const int requested = ship_->Control().GetAcWeap();
  int i = 0;
  if (Indexed(name, "UAmmo", &i) || IsAttribute(name, "iUAmmo") || IsAttribute(name, "AcUAmmo")) {
    if (name[0] == 'i') i = AcWeap;
    else if (name[0] == 'A') i = requested;
    // Tested after the index has been replaced, because the requested weapon may lie outside the
    // table too.
    if (!InWeapons(i)) return false;
    if (set) SetUpgradeTime(i, static_cast<float>(*value));
    else *value = GetUpgradeTime(i);
  } else if (Indexed(name, "Ammo", &i) || IsAttribute(name, "Ammoi") || IsAttribute(name, "AmmoAc")) {
    // "AmmoAc" also passes Indexed, having two characters after "Ammo", so the names are compared
    // again and the index from there is replaced.
    if (IsAttribute(name, "Ammoi")) i = AmmoOf(AcWeap);
    else if (IsAttribute(name, "AmmoAc")) i = AmmoOf(requested);
    // Also catches the -1 that AmmoOf gives for a weapon missing from the table.
    if (!InAmmo(i)) return false;
    if (set) SetAmmo(i, static_cast<float>(*value));
    else *value = GetAmmo(i);
  } else if (IsAttribute(name, "FireStamp") || IsAttribute(name, "CMStamp")) {
    float& stamp = name[0] == 'F' ? FireStamp : CMStamp;
    if (set) stamp = static_cast<float>(*value);
    else *value = stamp;
  } else {
    return false;
  }
  return true;
}

bool cWeaponManager::GetSetString(const char* name, const char** value, bool set) {
  if (!IsAttribute(name, "WeapList")) return false;
  if (!set) {
    *value = GetWeapList();
    return true;
  }
  // The result is dropped, so the attribute counts as handled even when the list was refused.
  SetWeapList(*value);
  return true;
}

bool cWeaponManager::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  int b = 0, i = 0;
  if (set || !Mounted(name, "WPos", &b, &i) || !InWeapons(i)) return false;
  // The index names a weapon but mounts are kept by ammo type: "WPosB01" is mount 1 of the type
  // that weapon 1 uses.
  const int node = Mount(AmmoOf(i), b);
  if (node == -1) return false;
  Matrix4 m;
  ship_->GetModel()->GetNodeMatrix(m, node, true, nullptr, 0);
  *x = m.m[3][0];
  *y = m.m[3][1];
  *z = m.m[3][2];
  return true;
}
