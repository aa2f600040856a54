#pragma once
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/global/Hook.h"
#include "game/global/Maths3D.h"
#include "game/pyinterface/PyFunction.h"

#include <memory>

class Car;
struct WeaponDesc;

extern GVarCallback gvRestoreUpgradeFunc; // "RestoreUpgradeFunc"
extern GVarCallback gvHookPlugFunc;       // "HookPlugFunc"
extern GVarInt gvLaserIDWeap;             // "LaserIDWeap"
extern GVarInt gvVulcanIDWeap, gvDevastatorIDWeap, gvATPCIDWeap, gvTeslaIDWeap, gvSwarmIDWeap, gvInfernoIDWeap;
// The ammo types of the weapons.
extern GVarInt gvATPCIDAmmo;         // "ATPCIDAmmo"
extern GVarInt gvCloudIDAmmo;        // "CloudIDAmmo"
extern GVarInt gvDevastatorIDAmmo;   // "DevastatorIDAmmo"
extern GVarInt gvEMIIDAmmo;          // "EMIIDAmmo"
extern GVarInt gvInfernoIDAmmo;      // "InfernoIDAmmo"
extern GVarInt gvLaserIDAmmo;        // "LaserIDAmmo"
extern GVarInt gvSonicIDAmmo;        // "SonicIDAmmo"
extern GVarInt gvSwarmIDAmmo;        // "SwarmIDAmmo"
extern GVarInt gvTeslaIDAmmo;        // "TeslaIDAmmo"
extern GVarInt gvVulcanIDAmmo;       // "VulcanIDAmmo"
extern GVarFloat gvHookRange;           // "HookRange"
// The laser stops its hook's loop sound when the hook is let go; it registers
// this when the program starts.
extern Hook<void(Car* ship)> StopHookLoopSound;

// What a ship has of the level's weapons and ammunition: the fitted mounts,
// upgrades, ammo amounts, the two fire clocks, the active weapon and the
// grappling hook's hold. Each fixed step of its ship it turns the control's
// triggers into the scripts' weapon callbacks, recharges ammunition and
// performs weapon switches once both clocks allow.
class cWeaponManager {
public:
  static constexpr int kMounts = 4;
  static constexpr int kMaxUpgrade = 15;
  static constexpr float kMaxUpgradeTime = 200;
  static constexpr int kWeapListSize = 512;
  static constexpr int kWeapListField = 64;
  static constexpr int kHookLoopSlot = 24;
  static constexpr int kChangeSoundSlot = 20;

  struct WeaponState {
    int flags = 0;  // bits 0..3: mounts A..D fitted; nonzero: owned
    int upgrade = 0;
    float upgradeTime = 0;
  };

  // Binds the ship and sizes the state to the world's tables; the first
  // weapon of the priority chain is active.
  explicit cWeaponManager(Car* ship);
  cWeaponManager(const cWeaponManager&) = delete;
  cWeaponManager& operator=(const cWeaponManager&) = delete;

  // One fixed step of the ship: trigger edges, fire, recharge, the cannon,
  // the hit replay, weapon switch and the hook's notice.
  void Slot(float dt);
  // Finds the mounts "DC_<ammo>_01".."_04" of every ammo type in the model,
  // then clears weapons and ammo.
  void FindMounts();
  void ClearWeapons();
  void ClearAmmo();
  // The model node of mount n (0..3) of an ammo type, or -1.
  int Mount(int ammo, int n) const;

  int GetAcWeap() const { return AcWeap; }
  int GetPrevAcWeap() const { return PrevAcWeap; }
  int NumWeapons() const { return nWeapons_; }
  int NumAmmo() const { return nAmmo_; }

  bool HasAmmoFor(int i) const;
  // HasAmmoFor of the first `count` weapons, a bit each (bit i: weapon i).
  unsigned AmmoBits(int count) const;
  // The upgrade level of every weapon as a bit (bit level - 1; none for 0).
  unsigned UpgradeBits() const;
  // Received ammo bits of the first `count` weapons: a weapon with its bit
  // gets at least one over its minimum, one without at most one under.
  void TakeAmmoBits(unsigned bits, int count);
  // Received upgrade bits: each weapon takes the highest sent level it can
  // hold (as SetUpgrade allows), else none.
  void TakeUpgradeBits(unsigned bits);
  float GetWeaponAmmo(int i) const;
  float GetAmmo(int a) const;
  void SetAmmo(int a, float value);
  int GetWeaponFlags(int i) const;
  bool TestWeaponFlag(int i, int b) const;
  bool SetWeaponFlag(int i, int b, bool on);
  int SetWeaponFlags(int i, int value);
  // Mounts fitted; with `warn` a laser without any gets mount A (still 0).
  int GetNumWeaps(int i, bool warn);
  int GetNumSlots(int a) const;
  int GetUpgrade(int i) const;
  bool SetUpgrade(int i, int level);
  float GetUpgradeTime(int i) const;
  bool SetUpgradeTime(int i, float t);
  void AddFireDelay(float d);
  void AddCMDelay(float d);
  // The next (previous) owned weapon with ammo along the chain, or i.
  int NextWeapon(int i) const;
  int PrevWeapon(int i) const;
  // The flags of every weapon as "f0,f1,...".
  const char* GetWeapList();
  // Refuses (logged) a list with a field over 63 characters or longer than
  // the list buffer; the laser always keeps mount A.
  bool SetWeapList(const char* text);
  void SetTargetEntity(const char* name);
  void SetTargetPoint(const Vector3* point);
  const char* GetTargetName() const;
  const Vector3* GetTargetPoint() const;
  void SetTeslaActive(bool on) { teslaOn_ = on; }
  bool IsTeslaActive() const { return teslaOn_; }
  int GetWeaponSoundSlot() const { return soundSlot_; }
  void PlayWeaponSound(int n);
  void UpdateWeaponSound();
  void PlayWeaponChangeSound();
  int GetRandomNeededAmmo() const;
  int GetFixedWeapon(int i) const;
  // The active weapon the server sends: on a change the old weapon's OnEnd
  // and the new one's OnStart run. False for an index outside the table.
  bool TakeNetWeapon(int i);

  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);

  // Primary and secondary fire are allowed while these are >= 0.
  float FireStamp = 0;
  float CMStamp = 0;

private:
  bool InWeapons(int i) const { return i >= 0 && i < nWeapons_; }
  bool InAmmo(int a) const { return a >= 0 && a < nAmmo_; }
  int AmmoOf(int i) const;
  // Nonzero upgrades count only for owned weapons in split-screen or
  // network games.
  bool UpgradeRefused(int i) const;
  void Run(cPy_Function& callback);
  void RunWeapon(int i, cPy_Function WeaponDesc::*slot);
  void SwitchWeapon(bool switched, bool ready);
  void StartSlot(int n);
  int Walk(int i, bool forward) const;

  Car* ship_;
  int PrevAcWeap = 0;
  int AcWeap = 0;
  int nWeapons_ = 0;
  int nAmmo_ = 0;
  std::unique_ptr<WeaponState[]> weapons_;
  std::unique_ptr<int[]> mounts_;
  std::unique_ptr<float[]> ammo_;
  int soundSlot_ = -1;
  EntityLink hookEntity_{this};
  Vector3 hookPoint_{0, 0, 0};
  bool hookOnEntity_ = false;
  bool hookSet_ = false;
  bool lastHookSet_ = false;
  bool teslaOn_ = false;
  char list_[kWeapListSize] = {};
};

// Whether the game is single-view and off-line (upgrades never run out).
bool IsSingleOfflineGame();
