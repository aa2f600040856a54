#pragma once
#include "game/global/HeapString.h"
#include "game/pyinterface/PyFunction.h"

#include <memory>

// One weapon the level's scripts define: its name, the callbacks that fire
// it, its place in the priority chain, its ammo type, the upgrade levels it
// has and the ammo it needs to fire.
struct WeaponDesc {
  static constexpr int kUpgrades = 16;

  // Names compare without regard to case; each answers whether it knew the name.
  bool GetString(const char* name, const char** out) const;
  bool SetString(const char* name, const char* text);
  bool GetNumber(const char* name, float* out) const;
  bool SetNumber(const char* name, float value);

  HeapString Name;
  cPy_Function OnPress, OnRelease, OnFire, OnHit, OnStart, OnEnd, SetFx;
  int iNext = 0, iPrev = 0, iAmmo = 0;
  unsigned char Upgrd[kUpgrades] = {};
  float MinAmmo = 0;
};

// One ammo type: capacity, recharge per second and its callbacks.
struct AmmoDesc {
  bool GetString(const char* name, const char** out) const;
  bool SetString(const char* name, const char* text);
  bool GetNumber(const char* name, float* out) const;
  bool SetNumber(const char* name, float value);

  HeapString Name;
  float Max = 0;
  float Charger = 0;
  cPy_Function OnPress, OnRelease, OnFire, OnHit;
};

// The level's weapon and ammo tables, indexed from 0, each made once per
// level, and the weapon priority chain.
class WeaponTables {
public:
  // A level defines a dozen or so; a script's count beyond this is refused.
  static constexpr int kMaxEntries = 256;

  // Makes the table of n entries; false (with a logged error for a second
  // table or more than kMaxEntries) when n is not positive or the table
  // exists.
  bool InitWeap(int n);
  bool InitAmmo(int n);
  int NumWeap() const { return numWeap_; }
  int NumAmmo() const { return numAmmo_; }
  // The entry, or null outside the table.
  WeaponDesc* Weap(int i) const { return i >= 0 && i < numWeap_ ? &weap_[i] : nullptr; }
  AmmoDesc* Ammo(int i) const { return i >= 0 && i < numAmmo_ ? &ammo_[i] : nullptr; }
  // The index of the weapon of that name (exact case or not), or -1.
  int FindWeapon(const char* name, bool exactCase) const;
  // Links iNext and iPrev in the order of the GVar PriorityWeapon; an order
  // that does not reach every weapon is logged and the default order used.
  void FillWeaponPriority();
  int FirstWeapon() const { return firstWeapon_; }
  void Clear();

private:
  // Builds the chain from the text; whether it reaches every weapon.
  bool LinkChain(const char* order);

  std::unique_ptr<WeaponDesc[]> weap_;
  std::unique_ptr<AmmoDesc[]> ammo_;
  int numWeap_ = 0;
  int numAmmo_ = 0;
  int firstWeapon_ = 0;
};
