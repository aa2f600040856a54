#pragma once
#include "game/ai/Vehicle/AIVehicleTypes.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"

class Car;
class cAIVehicle;
class Entity;
class EntityLink;
class VehicleControl;

extern GVarString gvShowVehWeapAI;       // "ShowVehWeapAI"
extern GVarFloat gvOffsetAngShootAI;     // "OffsetAngShootAI"
extern GVarFloat gvMinDistCMAI;          // "MinDistCMAI"
extern GVarFloat gvShortDistShootAI;     // "ShortDistShootAI"
extern GVarFloat gvTimeShootAI;          // "TimeShootAI"
extern GVarFloat gvTimeShootCMAI;        // "TimeShootCMAI"
extern GVarFloat gvTimeChangeWeapAI;     // "TimeChangeWeapAI"
extern GVarFloat gvTimeChangeWeapCMAI;   // "TimeChangeWeapCMAI"

// The gunner of an AI ship: chooses among the ship's seven weapons by range
// and ammunition, selects one in the ship's control record and presses or
// releases its two triggers (attack fire and countermeasures) while the
// target lies in a cone round the ship's nose. The weapon manager turns the
// triggers into shots as it does for a human pilot.
class cAIVehicleShootControl {
public:
  enum ShootMode { SHOOT_NONE = 0, SHOOT_TARGET = 1 };
  enum CMMode { CM_NONE = 0, WITH_SHOOT_CM = 1, WITH_SHOOT_CM_HOOK = 2 };
  enum Row { kLaser, kVulcan, kDevastator, kATPC, kTesla, kSwarm, kInferno, kAttack, kCountermeasure, kRows };
  struct WeaponEntry {
    int32_t weaponClass = 0;
    int32_t unused[2] = {};
    int32_t index = -1;
    int32_t level = 0;
    uint8_t unusedByte = 0;
    bool owned = false;
  };

  cAIVehicleShootControl(Car* ship, cAIVehicle* agent, const VehicleShootBehaviour* behaviour);
  virtual ~cAIVehicleShootControl() = default;

  VehicleShootBehaviour* GetShootBehav() { return &shootBehav; }
  VehicleShootBehaviour* GetDefaultShootBehav() { return &shootBehavDefault; }
  void DebugPrint();
  void UpdateShoot(float dt);
  void UpdateShootCM(float dt);
  bool SetShootState(int shoot, int cm, bool hook);
  void GetShootState(int& shoot, int& cm, bool& hook) const;
  void BuildWeaponTable();
  bool RefreshWeapons();
  float GetWeaponAmmo(int weaponIndex) const;
  void GetWeaponName(int weaponIndex, char* buffer, int size) const;
  bool HasAmmoFraction(float f);
  bool ChooseWeapon(bool select);
  void ChooseCMWeapon();
  const WeaponEntry* GetWeaponTable() const { return weapons; }
  bool WeaponInRange(int weaponIndex);
  // Whether an owned weapon of the ammunition group (0 bullets, 1 missiles,
  // 2 energy) suits the distance.
  bool WeaponGroupInRange(int group, float distance) const;
  // The ammunition (current or the level's maxima) of the groups whose owned
  // weapons suit the distance, and of every group with an owned weapon.
  float GetAmmoInRange(float distance) const;
  float GetMaxAmmoInRange(float distance) const;
  float GetAmmoTotal() const;
  float GetMaxAmmoTotal() const;

protected:
  bool CheckIntensiveShoot();
  bool CheckIntensiveShootCM();
  void FireControl();
  void DecideFire();
  void FireControlCM();
  void HookControl();
  void ReconsiderWeapon();
  void ReconsiderCMWeapon();
  bool IsInfernoUsable(float distance);
  int RowOf(int weaponIndex) const;
  float Ammo(int type) const;
  float MaxAmmo(int type) const;
  bool GroupOwned(int group) const;
  // `amount` (current or maximum ammunition) summed over the groups `counts`.
  template <class Counts> float SumGroups(float (cAIVehicleShootControl::*amount)(int) const, Counts counts) const;
  float TargetDistance() const;
  bool InFireCone() const;
  void Select(int row, int copyTo);
  Entity* TargetEntity() const;

  int attackMultiplier = 1;
  int cmMultiplier = 2;
  cAIVehicle* agent;
  cCountdown aimTick{0.2f};
  cCountdown cmTick{0.2f};
  cCountdown changeTick{0.5f};
  float dt = 0;
  Car* entity;
  VehicleControl* control;
  WeaponEntry weapons[kRows];
  int shootMode = SHOOT_NONE;
  int cmMode = CM_NONE;
  VehicleShootBehaviour shootBehav;
  VehicleShootBehaviour shootBehavDefault;
  float shootTime = 0;
  float cmTime = 0;
  float changeTime = 0;
  float cmChangeTime = 0;
  EntityLink* target = nullptr;
  bool hookFlag = false;
  int lifeSnapshot;
  bool hitFlag = false;
};
