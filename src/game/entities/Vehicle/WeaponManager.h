#pragma once
#include "game/global/GVar.h"

#include <vector>

class Car;

extern GVarInt gvLaserIDWeap;             // "LaserIDWeap"
extern GVarInt gvVulcanIDWeap, gvDevastatorIDWeap, gvATPCIDWeap, gvTeslaIDWeap, gvSwarmIDWeap, gvInfernoIDWeap;

// The ship's weapons as far as its flight needs them: the primary fire clock,
// the model's weapon mounts, and each step's aim and trigger edges. Firing
// comes with the weapons themselves; until then no ammunition is counted:
// every weapon of the level's table is fitted with its first mount and holds
// its ammo type's capacity.
class cWeaponManager {
public:
  static constexpr int kMountsPerWeapon = 4;

  explicit cWeaponManager(Car* ship) : ship_(ship) {}
  // One step: the cannon aims and the triggers become the previous ones.
  void Step(float dt);
  // Finds the mounts "DC_<weapon>_01".."_04" of every weapon in the model.
  void FindMounts();
  // The mount node of the weapon's n-th gun (0..3), or -1.
  int Mount(int weapon, int n) const;
  // The active weapon: the one the control asks for.
  int GetAcWeap() const;
  int NumWeapons() const;
  // Whether weapon i's ammo is above its minimum; i must be in the table.
  bool HasAmmoFor(int i) const;
  float GetWeaponAmmo(int i) const;
  // The fitted mounts of weapon i (bit n: mount n); 0 outside the table.
  int GetWeaponFlags(int i) const;
  // The next (previous) weapon of the priority chain after i, or i.
  int NextWeapon(int i) const;
  int PrevWeapon(int i) const;

  // Below 0 while the primary weapon fires.
  float FireStamp = 0;

private:
  Car* ship_;
  std::vector<int> mounts_;
};
