#pragma once
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Camera/Cam.h"
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

class Obj;

extern GVarFloat gvVehicleCamDist;     // "VehicleCamDist"
extern GVarFloat gvVehicleCamDist2;    // "VehicleCamDist2"
extern GVarInt gvFreeCameraCollide;    // "FreeCameraCollide"
extern GVarFloat gvVehicleCamNear;     // "VehicleCamNear"
extern GVarFloat gvVehicleCamFar;      // "VehicleCamFar"
extern GVarFloat gvWalkCamNear;        // "WalkCamNear"
// 0 none, else the time the walk camera takes back to the standard view.
extern GVarFloat gvWalkCameraCenter;   // "WalkCameraCenter"
// 0 none, else the time the walk camera takes back to the standard view.
extern GVarFloat gvWalkCameraCenter;   // "WalkCameraCenter"
extern GVarFloat gvWalkCamFar;         // "WalkCamFar"
extern GVarFloat gvOutWalkCamNear;     // "OutWalkCamNear"
extern GVarFloat gvOutWalkCamFar;      // "OutWalkCamFar"
extern GVarInt gvFullCameraTest;       // "FullCameraTest"

// The player camera: it orbits behind a followed object at a set distance,
// smooths its turning, keeps out of the map (and, behind a walking
// character, out of other entities), shakes on demand and, in free-camera
// mode, flies under the player's controls or hops from entity to entity.
// The followed object drives it: Turn once per fixed step, Follow once per
// frame, Quake alone while the object is inactive.
class FCam : public Cam {
public:
  // The farthest CamDist a script may set.
  static constexpr double kMaxCamDist = 1e6;

  FCam(const char* name, float x, float y, float z);
  ~FCam() override;

  // Free-camera mode only: hops between entities, or flies.
  void Update() override;
  const char* GetType() const override { return "FCam"; }
  bool IsType(const char* type) const override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  void Follow(float fraction) override;
  void Turn(float step) override;
  bool SetEntityLink(const char* entityName) override;
  void Quake(float step) override { ApplyQuake(step); }
  // The shown orbit: pitch and yaw around the followed object.
  virtual void GetOrbitAng(float& pitch, float& yaw) const;
  virtual void SetOrbitAng(float pitch, float yaw);

  // Follows the object (none: nothing); the object it follows points back
  // here. Runs OnSwitch when the target changes.
  void SetTarget(Obj* target);
  Obj* GetTarget() const;
  // The orbit jumps behind the target.
  void ResetOrbit();
  // The orbit jumps to these angles and the view follows at once (the
  // target's angles were set directly); ignored in free-camera mode.
  void SnapOrbit(float pitch, float yaw);
  void SetFreeCam(bool on);
  bool IsFreeCam() const { return freeCam; }
  // The distance now used, at most CamDist.
  float GetDistance() const { return distance; }
  // While above 0 each Turn snaps instead of smoothing; a ship's network
  // correction sets it.
  void SetCatchUp(int frames) { catchUp = frames; }
  int GetCatchUp() const { return catchUp; }
  // The side look a followed walking character asks for.
  void SetSideLookGoal(float goal) { sideLookGoal = goal; }

  float CamDist;
  float CamAng;  // radians
  float CamRot = 0;
  float AddTurn = 0;
  float AddTurnSpeed = 0;
  float QuakeTime = 0;
  float QuakeFactor = 0;
  // A pitch offset its followed object sets each frame (a boosting ship's
  // tremble), radians.
  float Shake = 0;
  float HSpeed = 5;
  float VSpeed = 5;
  float RetSpd = 1000;
  cPy_Function OnSwitch;

private:
  struct Orbit {
    float pitch, yaw;
  };

  void ApplyQuake(float step);
  void SetClipDistances(bool vehicle);
  // The next entity after the target worth following in free-camera mode.
  Obj* NextToFollow() const;
  void FreeFlight();
  // Places the camera at `wanted`, or where a sphere swept there from the
  // pivot first touches the map (the distance shrinks to that).
  void PlaceOutOfMap(const Vector3& pivot, const Vector3& wanted);

  EntityLink target{this};
  bool targetIsWalker = false;  // the target is a walking character
  bool freeCam = false;
  bool badPlaceLogged = false;
  char MainTarget[kLinkNameSize] = "";
  float hSpeedGoal = 5, vSpeedGoal = 5;
  float hSpeedRate = 2, vSpeedRate = 2;
  Orbit previous{0, 0}, current{0, 0}, shown{0, 0};
  float distance;
  int catchUp = 0;
  float sideLookGoal = 0, sideLook = 0;
  // A box around the last pivot and camera known free of the map: while both
  // stay inside it, nothing can be in the way.
  SphereCollisionCache freeBox{};
};
