#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

#include <cstdint>

class Car;
class WalkChar;

extern GVarString gvFXMaintenanceWorkFile;     // "FXMaintenanceWorkFile"
extern GVarString gvMaintenanceWorkSound;      // "MaintenanceWorkSound"
extern GVarFloat gvMaintenanceWorkSoundVol;    // "MaintenanceWorkSoundVol"
extern GVarFloat gvMaintenanceWorkSoundAttIni; // "MaintenanceWorkSoundAttIni"
extern GVarFloat gvMaintenanceWorkSoundAttEnd; // "MaintenanceWorkSoundAttEnd"

// A maintenance robot's laser on a ship (type 75): a beam of two trails from
// the robot's node "DF_Laser" to one vertex of the ship, six glows at the two
// ends, a burst of puff, glow and sparks at the ship each 0.04 s, and a
// looping work sound at the ship. The laser fades out over 0.1 s when the
// robot stops playing "Work", goes off at once when the door
// "DM_Door_EditShip_00" plays "Change" (or there is no such door), and
// never comes back.
class cFXMaintenanceWork : public FXBase {
public:
  static constexpr const char* kClassName = "cFXMaintenanceWork";
  static constexpr int kGlowSlots = 6;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // A robot without a model or without "DF_Laser", and a ship without a
  // model, are refused (logged once per model).
  void SetMaintenance(WalkChar* robot);
  void SetShip(Car* ship);
  // The work time (the object's life), the ship vertex nearest the laser
  // and the work sound there.
  void Start(PoolObject* object);

  EntityLink robot{this};
  EntityLink ship{this};
  CEngParticles particles;
  float clock = 0, workTime = 0;
  CEngTrails beam, glow;
  int shipVertex = 0;
  int laserNode = -1;
  int32_t channel = 0;

private:
  Vector3 LaserPoint(CEngModel* robotModel) const;
  void StopSound();
  void Burst(const Vector3& laser, const Vector3& hit, float life);
};

// The kind's starter: an object of the laser's pool at the robot for `time`
// seconds, set on the robot and the ship and started.
void StartMaintenanceWork(WalkChar* robot, Car* ship, float time);
