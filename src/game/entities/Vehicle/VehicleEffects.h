#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class Car;

extern GVarFloat gvFXVehicleSpeedTrailDist;         // "FXVehicleSpeedTrailDist"
extern GVarFloat gvFXVehicleSpeedTrailSize;         // "FXVehicleSpeedTrailSize"
extern GVarFloat gvFXVehicleSpeedTrailFadeOutH;     // "FXVehicleSpeedTrailFadeOutH"
extern GVarInt gvFXSetOnFireLifePercent;            // "FXSetOnFireLifePercent"
extern GVarString gvFXVehicleDamageFile;            // "FXVehicleDamageFile"
extern GVarString gvFXVehicleEMIFile;               // "FXVehicleEMIFile"
extern GVarString gvFXVehicleSputnikFile;           // "FXVehicleSputnikFile"
extern GVarString gvFXVehicleFireFile;              // "FXVehicleFireFile"
extern GVarString gvWindFxSmokeFile;                // "WindFxSmokeFile"
extern GVarInt gvWindFxSmoke;                       // "WindFxSmoke"
extern GVarFloat gvWindFXSmokeTimeStep;             // "WindFXSmokeTimeStep"
extern GVarFloat gvWindFXSmokeMinVel;               // "WindFXSmokeMinVel"
extern GVarFloat gvWindFXSmokeMaxDist;              // "WindFXSmokeMaxDist"
extern GVarFloat gvWindFXSmokeSizeDiv;              // "WindFXSmokeSizeDiv"
extern GVarFloat gvFXVulcanFireScale, gvFXVulcanFireTime, gvFXDevastatorFireScale, gvFXDevastatorFireTime;

// Four speed trails from the model's "DF_SpeedTrail_01".."_04" dummies,
// drawn while the ship flies well above its top speed (boosting).
class VehicleSpeedTrails {
public:
  static constexpr int kTrails = 4;
  explicit VehicleSpeedTrails(Car* owner) : owner_(owner) {}
  void Init();
  void Reset();
  void Update(float dt);
  int Count() const { return count_; }
  float Level() const { return level_; }
  CEngTrails& Trail(int i) { return trails_[i]; }

private:
  Car* owner_;
  int count_ = 0;
  float level_ = 0;
  CEngTrails trails_[kTrails];
  int dummies_[kTrails] = {-1, -1, -1, -1};
  float lastGap_ = 0;
  Vector3 lastPoint_{0, 0, 0};
  float shrinkTimer_ = 0;
  unsigned colour_ = 0xFFFFFF;
  float spacing_ = 0;
  Vector3 root_{0, 0, 0};
};

// The smoke of a life boat's escape tubes ("DF_EscapeTube_01", "_02").
class VehicleEscapeTubes {
public:
  static constexpr int kTubes = 2;
  explicit VehicleEscapeTubes(Car* owner) : owner_(owner) {}
  void Init();
  void Reset();
  void Update(float dt);
  int Count() const { return count_; }
  CEngParticles& Tube(int i) { return particles_[i]; }

private:
  Car* owner_;
  int count_ = 0;
  float timer_ = 0;
  int dummies_[kTubes] = {-1, -1};
  CEngParticles particles_[kTubes];
};

// What shows a ship's condition and motion: damage, EMI and fire effects,
// speed trails, wind smoke stirred from the floor, escape-tube smoke and
// the muzzle flashes its weapons ask for.
class VehicleEffects {
public:
  VehicleEffects() = default;
  ~VehicleEffects();
  VehicleEffects(const VehicleEffects&) = delete;
  VehicleEffects& operator=(const VehicleEffects&) = delete;

  void Init(Car* ship);
  // After a model change.
  void SetUp();
  // Before a model change.
  void Reset();
  void OnSetActive(bool active);
  void ResetDamageFX() { damageOn_ = false, damageDelay_ = 0; }
  void ResetEMIFX() { emiOn_ = false, emiDelay_ = 0; }
  void ResetFireFX() { fireOn_ = false, fireDelay_ = 0; }
  void Update(float dt);
  void UpdateVisuals(float dt);
  void StartEffect(const char* name);
  // The muzzle flash of a weapon (by its index) at one of its mounts.
  void ShotFlash(int weapon, int mount);
  void AddWindSmoke(const Vector3& point);

  bool DamageOn() const { return damageOn_; }
  bool EMIOn() const { return emiOn_; }
  bool FireOn() const { return fireOn_; }
  VehicleSpeedTrails* SpeedTrails() const { return trails_; }
  VehicleEscapeTubes* EscapeTubes() const { return tubes_; }

private:
  void UpdateStates(float dt);
  void UpdateWindSmoke();

  Car* owner_ = nullptr;
  bool damageOn_ = false;
  float damageDelay_ = 0;
  bool emiOn_ = false;
  float emiDelay_ = 0;
  bool fireOn_ = false;
  float fireDelay_ = 0;
  VehicleSpeedTrails* trails_ = nullptr;
  VehicleEscapeTubes* tubes_ = nullptr;
};

// The world time of the last wind-smoke test, shared by all ships.
float& WindSmokeLastTest();
