#pragma once
#include <vector>

class Car;

// The ship's weapons as far as its flight needs them: the primary fire clock,
// the model's weapon mounts, and each step's aim and trigger edges. Firing
// comes with the weapons themselves.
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
  int GetActiveWeapon() const;
  // The next weapon of the priority chain after `weapon` (or before it).
  int NextWeapon(int weapon, bool forward) const;

  // Below 0 while the primary weapon fires.
  float FireStamp = 0;

private:
  Car* ship_;
  std::vector<int> mounts_;
};
