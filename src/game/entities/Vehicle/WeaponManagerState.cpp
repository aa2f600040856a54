// What a ship owns of each weapon and ammo type: mounts, upgrades, amounts,
// the weapon list text, the weapon walks and the hook's hold.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponManager.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const WeaponTables* WeaponTable() { return g_World ? &g_World->Weapons() : nullptr; }

} // namespace

// A weapon outside the table (a script's index, or a table made after the
// ship) has no ammo.
bool cWeaponManager::HasAmmoFor(int i) const {
  const WeaponDesc* weapon = InWeapons(i) && WeaponTable() ? WeaponTable()->Weap(i) : nullptr;
  // The amount must be above the minimum; exactly MinAmmo counts as none.
  return weapon && GetAmmo(AmmoOf(i)) > weapon->MinAmmo;
}

// One table lookup for the whole network record instead of one per weapon.
unsigned cWeaponManager::AmmoBits(int count) const {
  const WeaponTables* t = WeaponTable();
  unsigned bits = 0;
  // A bit for each weapon in one unsigned, so count must not go beyond its 32 bits.
  for (int i = 0; t && i < count && i < nWeapons_; ++i) {
    const WeaponDesc* weapon = t->Weap(i);
    if (weapon && GetAmmo(weapon->iAmmo) > weapon->MinAmmo) bits |= 1u << i;
  }
  return bits;
}

unsigned cWeaponManager::UpgradeBits() const {
  const bool offline = IsSingleOfflineGame();
  unsigned bits = 0;
  for (int i = 0; i < nWeapons_; ++i) {
    const int level = weapons_[i].flags == 0 && !offline ? 0 : weapons_[i].upgrade;
    // Level 3 sets bit 2. The bits do not say which weapon has the level, and two weapons on the
    // same level share one bit.
    if (level >= 1 && level <= kMaxUpgrade) bits |= 1u << (level - 1);
  }
  return bits;
}

// A bit tells only whether a weapon is over its minimum, so an amount that already agrees is kept.
// With MinAmmo 5, a set bit raises 3 to 6 and leaves 9 alone, while a clear bit lowers 7 to 4.
void cWeaponManager::TakeAmmoBits(unsigned bits, int count) {
  const WeaponTables* t = WeaponTable();
  for (int i = 0; t && i < count && i < nWeapons_; ++i) {
    const WeaponDesc* weapon = t->Weap(i);
    if (!weapon) break;
    const float least = weapon->MinAmmo, have = GetAmmo(weapon->iAmmo);
    if ((bits >> i) & 1) {
      if (have < least + 1) SetAmmo(weapon->iAmmo, least + 1);
    } else if (have >= least - 1) {
      // A minimum below 1 would give a negative amount, so it ends at 0.
      SetAmmo(weapon->iAmmo, least < 1 ? 0 : least - 1);
    }
  }
}

void cWeaponManager::TakeUpgradeBits(unsigned bits) {
  const WeaponTables* t = WeaponTable();
  const bool offline = IsSingleOfflineGame();
  for (int i = 0; i < nWeapons_; ++i) {
    const WeaponDesc* weapon = t ? t->Weap(i) : nullptr;
    int level = 0;
    if (weapon && (weapons_[i].flags != 0 || offline)) {
      // Searches down from the top for a level that was sent and that the weapon has. With levels
      // 1 and 3 sent, a weapon without level 3 takes 1, and one with neither ends at 0.
      level = kMaxUpgrade;
      while (level > 0 && !(((bits >> (level - 1)) & 1) && weapon->Upgrd[level])) --level;
    }
    weapons_[i].upgrade = level;
  }
}

float cWeaponManager::GetWeaponAmmo(int i) const { return InWeapons(i) ? GetAmmo(AmmoOf(i)) : 0; }

float cWeaponManager::GetAmmo(int a) const { return InAmmo(a) ? ammo_[a] : 0; }

// Stores the value unclamped; the cap at Max is applied by the recharge in Slot.
void cWeaponManager::SetAmmo(int a, float value) {
  if (InAmmo(a)) ammo_[a] = value;
}

int cWeaponManager::GetWeaponFlags(int i) const { return InWeapons(i) ? weapons_[i].flags : 0; }

bool cWeaponManager::TestWeaponFlag(int i, int b) const {
  return b >= 0 && b < 5 && InWeapons(i) && (weapons_[i].flags >> b & 1) != 0;
}

bool cWeaponManager::SetWeaponFlag(int i, int b, bool on) {
  // Bit 4 passes the range test, but Mount answers -1 for it, so a flag is changed only where the
  // model has a mount.
  if (b < 0 || b > 4 || !InWeapons(i) || Mount(AmmoOf(i), b) == -1) return false;
  if (on) weapons_[i].flags |= 1 << b;
  else weapons_[i].flags &= ~(1 << b);
  return true;
}

int cWeaponManager::SetWeaponFlags(int i, int value) {
  if (!InWeapons(i)) return 0;
  // Stops at the first mount the model lacks and leaves the later bits as they were. With mounts A
  // and B only, a value of 15 on an empty weapon gives 3.
  for (int b = 0; b < kMounts; ++b)
    if (!SetWeaponFlag(i, b, (value >> b & 1) != 0)) break;
  return weapons_[i].flags;
}

int cWeaponManager::GetNumWeaps(int i, bool warn) {
  const int flags = GetWeaponFlags(i);
  int count = 0;
  for (int b = 0; b < kMounts; ++b) count += flags >> b & 1;
  if (!warn || count != 0) return count;
  if (i == gvLaserIDWeap.value) {
    LogWarning("WARNING:GetNumWeaps Laser = No Slot\n Set to default.\n");
    // Written directly, past the mount test. This call still answers 0, and the next one counts 1.
    if (InWeapons(i)) weapons_[i].flags = 1;
  } else {
    LogError("ERROR:GetNumWeaps Weapon %i = No Slot\n", i);
  }
  return 0;
}

int cWeaponManager::GetNumSlots(int a) const {
  int count = 0;
  for (int n = 0; n < kMounts; ++n) count += Mount(a, n) != -1;
  return count;
}

// Indexes without a range test, so callers must check InWeapons first, as the && and || chains
// below do.
bool cWeaponManager::UpgradeRefused(int i) const { return weapons_[i].flags == 0 && !IsSingleOfflineGame(); }

int cWeaponManager::GetUpgrade(int i) const {
  return InWeapons(i) && !UpgradeRefused(i) ? weapons_[i].upgrade : 0;
}

bool cWeaponManager::SetUpgrade(int i, int level) {
  if (!InWeapons(i)) return false;
  // Level 0 skips the tests, so an upgrade can be taken off even a weapon the ship does not own.
  if (level != 0) {
    const WeaponDesc* w = WeaponTable()->Weap(i);
    // The range is tested before Upgrd is indexed, so the order of these conditions matters.
    if (UpgradeRefused(i) || level < 0 || level > kMaxUpgrade || !w->Upgrd[level]) return false;
  }
  weapons_[i].upgrade = level;
  return true;
}

float cWeaponManager::GetUpgradeTime(int i) const {
  // The stored time survives while the weapon is not owned; it only reads as 0.
  return InWeapons(i) && !UpgradeRefused(i) ? weapons_[i].upgradeTime : 0;
}

bool cWeaponManager::SetUpgradeTime(int i, float t) {
  if (!InWeapons(i) || UpgradeRefused(i)) return false;
  // Held between 0 and kMaxUpgradeTime: -3 becomes 0 and 500 becomes 200.
  weapons_[i].upgradeTime = t <= 0 ? 0 : t >= kMaxUpgradeTime ? kMaxUpgradeTime : t;
  return true;
}

// With d = 0.5 a clock at 0.1 goes to -0.4, so a small overrun shortens the next wait. A clock at
// 3 goes to -0.5, so a long idle time is not saved up for a burst.
void cWeaponManager::AddFireDelay(float d) { FireStamp = FireStamp > d ? -d : FireStamp - d; }

void cWeaponManager::AddCMDelay(float d) { CMStamp = CMStamp > d ? -d : CMStamp - d; }

int cWeaponManager::Walk(int i, bool forward) const {
  const WeaponTables* t = WeaponTable();
  if (!t || !InWeapons(i)) return i;
  // A chain that never comes back to i ends after the table's length.
  int at = i;
  for (int steps = 0; steps < nWeapons_; ++steps) {
    const WeaponDesc* w = t->Weap(at);
    at = forward ? w->iNext : w->iPrev;
    // A full round or a link out of the table answers the starting weapon, which callers read as
    // no other choice.
    if (at == i || !InWeapons(at)) return i;
    if (weapons_[at].flags != 0 && HasAmmoFor(at)) return at;
  }
  return i;
}

int cWeaponManager::NextWeapon(int i) const { return Walk(i, true); }

int cWeaponManager::PrevWeapon(int i) const { return Walk(i, false); }

const char* cWeaponManager::GetWeapList() {
  int pos = 0;
  // A ship without weapons answers an empty text.
  list_[0] = 0;
  for (int i = 0; i < nWeapons_; ++i) {
    char field[kWeapListField];
    const int n = std::snprintf(field, sizeof field, "%d,", weapons_[i].flags);
    // A level with more weapons than the text holds: the list ends after the
    // last whole field, and a reader takes the rest as none.
    if (pos + n >= kWeapListSize - 1) {
      LogError("ERROR: '%s' : the weapon list holds the first %d of %d weapons\n", ship_->GetName(), i, nWeapons_);
      break;
    }
    // The terminator is copied too and then overwritten by the next field, so the text is complete
    // after each pass.
    std::memcpy(list_ + pos, field, static_cast<size_t>(n) + 1);
    pos += n;
  }
  // Drops the last comma: flags 3 and 1 are built as "3,1," and returned as "3,1". The buffer
  // belongs to the ship's manager and the next call overwrites it.
  if (pos > 0) list_[pos - 1] = 0;
  return list_;
}

bool cWeaponManager::SetWeapList(const char* text) {
  if (!text) return false;
  // The list comes from peers too: a field or a list that does not fit the
  // buffers is refused whole.
  if (std::strlen(text) >= kWeapListSize) {
    LogError("ERROR: '%s' : weapon list of %zu characters refused\n", ship_->GetName(), std::strlen(text));
    return false;
  }
  // The first pass only measures, so a refused list has changed no weapon.
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, ',');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length >= kWeapListField) {
      LogError("ERROR: '%s' : weapon list field of %zu characters refused\n", ship_->GetName(), length);
      return false;
    }
    if (!end) break;
    p = end + 1;
  }
  const char* p = text;
  // Fields beyond the table are ignored, and weapons beyond the end of the list keep their flags.
  for (int i = 0; i < nWeapons_ && *p; ++i) {
    char field[kWeapListField];
    const char* end = std::strchr(p, ',');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    // Fits with its terminator because the first pass refused fields of kWeapListField characters
    // or more.
    std::memcpy(field, p, length);
    field[length] = 0;
    SetWeaponFlags(i, std::atoi(field));
    p = end ? end + 1 : p + length;
  }
  // Runs last and overrides the laser's own field: mount A is set and the other mounts are
  // cleared, provided the model has mount A.
  SetWeaponFlags(gvLaserIDWeap.value, 1);
  return true;
}

void cWeaponManager::SetTargetEntity(const char* name) {
  if (!name) {
    // Letting go clears only this flag; the old target stays stored, and the getters hide it by
    // testing the flag. Slot notices the change on its next step and tells the script.
    hookSet_ = false;
    return;
  }
  hookEntity_.SetByName(name);
  hookOnEntity_ = true;
  hookSet_ = true;
}

void cWeaponManager::SetTargetPoint(const Vector3* point) {
  if (!point) {
    hookSet_ = false;
    return;
  }
  CheckText(hookEntity_.GetOwner() != nullptr, "Node");
  // The link is dropped before the point is stored, so a fixed point no longer refers to the
  // entity held before.
  hookEntity_.Unlink();
  hookOnEntity_ = false;
  hookPoint_ = *point;
  hookSet_ = true;
}

// A held entity that has gone answers the empty name, never its old point.
const char* cWeaponManager::GetTargetName() const { return hookSet_ && hookOnEntity_ ? hookEntity_.GetName() : nullptr; }

// Points into the manager, so a later SetTargetPoint changes what the caller sees.
const Vector3* cWeaponManager::GetTargetPoint() const { return hookSet_ && !hookOnEntity_ ? &hookPoint_ : nullptr; }

int cWeaponManager::GetRandomNeededAmmo() const {
  // The rows are the same ring of weapon indices entered at 0, 1 or 2, so the random pick moves
  // the starting place and keeps the neighbours.
  static constexpr int kOrders[3][6] = {{0, 3, 1, 5, 2, 4}, {1, 5, 2, 4, 0, 3}, {2, 4, 0, 3, 1, 5}};
  if (nWeapons_ < 7) return 0;
  const WeaponTables* t = WeaponTable();
  for (int i : kOrders[Random15() % 3]) {
    const int a = AmmoOf(i);
    // Answers an ammo type, not a weapon. InAmmo has to come before the table lookup, since AmmoOf
    // may give -1.
    if (weapons_[i].flags != 0 && InAmmo(a) && GetAmmo(a) < t->Ammo(a)->Max) return a;
  }
  // When nothing is needed the answer is 0 as well, the same as for ammo type 0.
  return 0;
}
