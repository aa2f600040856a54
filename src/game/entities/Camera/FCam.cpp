/*
 * Manages what the follow camera follows, its clip distances, its orbit angles and its script
 * attributes. SetTarget is the centre: it keeps camera and object paired one to one through target
 * and followCam, picks clip distances for the kind of object, resets the orbit and then runs
 * OnSwitch. SetFreeCam works through it too, dropping the target or taking back the one named in
 * MainTarget. Defaults come from the game variables, which are read when a camera is built or its
 * target changes.
 */
#include "game/entities/Camera/FCam.h"

#include "game/entities/Obj.h"
#include "game/entities/ScriptNumbers.h"
#include "game/global/StrUtil.h"
#include "game/input/ActionSet.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstring>

GVarFloat gvVehicleCamDist("VehicleCamDist", 2, 1000.0f, "Default camera distance for vehicles in cm");
GVarFloat gvVehicleCamDist2("VehicleCamDist2", 2, 1000.0f, "Default camera distance for vehicles in cm");
GVarInt gvFreeCameraCollide("FreeCameraCollide", 0, 1, "If the camera can collide with the world.");
GVarFloat gvVehicleCamNear("VehicleCamNear", 0, 50.0f, "default clip near distance for vehicles");
GVarFloat gvVehicleCamFar("VehicleCamFar", 0, 500000.0f, "default clip far  distance for vehicles");
GVarFloat gvWalkCamNear("WalkCamNear", 0, 10.0f, "default clip near distance for characters (indoor)");
GVarFloat gvWalkCamFar("WalkCamFar", 0, 100000.0f, "default clip far  distance for characters (indoor)");
GVarFloat gvOutWalkCamNear("OutWalkCamNear", 0, 20.0f, "default clip near distance for characters (outdoor)");
GVarFloat gvOutWalkCamFar("OutWalkCamFar", 0, 400000.0f, "default clip far  distance for characters (outdoor)");
GVarInt gvFullCameraTest("FullCameraTest", 0, 0, "Activates/deactivates de camera test.");

namespace {

// The float attributes kept as they are or in radians.
struct FloatAttribute {
  const char* name;
  float FCam::*field;
  double scale;  // script units per stored unit
};
// Each row ties a script name to a member, so GetSetFloat serves them in one loop and another
// plain float needs only a row. Rows with kRadToDeg are degrees to scripts and radians in the
// field.
const FloatAttribute kFollowFloats[] = {
    {"QuakeFactor", &FCam::QuakeFactor, kRadToDeg}, {"QuakeTime", &FCam::QuakeTime, 1},
    {"HSpeed", &FCam::HSpeed, 1},                   {"VSpeed", &FCam::VSpeed, 1},
    {"RetSpd", &FCam::RetSpd, 1},                   {"CamAng", &FCam::CamAng, kRadToDeg},
    {"CamRot", &FCam::CamRot, kRadToDeg},           {"AddTurn", &FCam::AddTurn, kRadToDeg},
    {"AddTurnSpeed", &FCam::AddTurnSpeed, kRadToDeg},
};

} // namespace

FCam::FCam(const char* name, float x, float y, float z)
    : Cam(name, x, y, z), CamDist(gvVehicleCamDist.value), CamAng(static_cast<float>(-15 * kDegToRad)),
      distance(gvVehicleCamDist.value) {
  camera.fov = static_cast<float>(65 * kDegToRad);
}

FCam::~FCam() {
  // Going away is no switch the scripts are told of.
  OnSwitch.Clear();
  // The followed object points back here through followCam; this clears that pointer before the
  // camera is gone.
  SetTarget(nullptr);
}

bool FCam::IsType(const char* type) const { return (type && std::strcmp(type, "FCam") == 0) || Cam::IsType(type); }

Obj* FCam::GetTarget() const { return static_cast<Obj*>(target.Get()); }

void FCam::SetTarget(Obj* object) {
  Obj* old = GetTarget();
  // Setting the same target again changes nothing: the orbit is not reset and OnSwitch does not
  // run.
  if (object == old) return;
  // The old pair is undone before the new one is made. A camera that already follows the new
  // object lets go through its own SetTarget, so its clip distances and its OnSwitch are dealt
  // with before this switch is complete.
  if (old && old->followCam == this) old->followCam = nullptr;
  // An object has one follow camera: a second one takes it from the first.
  if (object && object->followCam) object->followCam->SetTarget(nullptr);
  target.Set(object);
  targetIsWalker = object && object->IsType("WalkChar");
  if (object) {
    SetPlayerCamPos(0, object->GetPosition());
    object->followCam = this;
    SetClipDistances(object->IsType("Car"));
    ResetOrbit();
  } else {
    // With no object to judge by, the action set decides: racer controls get the vehicle
    // distances.
    SetClipDistances(GetCurrentActionSet() == SET_RACER);
  }
  // A switch made by the callback itself is not told to it again.
  if (OnSwitch.IsSet() && !OnSwitch.IsRunning()) {
    // The callback receives the camera's name first, then the player number, which is -1 when the
    // camera is nobody's view.
    OnSwitch.AddParamString(GetName());
    OnSwitch.AddParamInt(UsrControl);
    OnSwitch.Execute(false);
  }
}

void FCam::SetClipDistances(bool vehicle) {
  // Vehicles are tested first, so the outdoor setting matters only for the other targets.
  if (vehicle) {
    camera.nearClip = gvVehicleCamNear.value;
    camera.farClip = gvVehicleCamFar.value;
  } else if (gvIsMapOutDoor.value) {
    camera.nearClip = gvOutWalkCamNear.value;
    camera.farClip = gvOutWalkCamFar.value;
  } else {
    camera.nearClip = gvWalkCamNear.value;
    camera.farClip = gvWalkCamFar.value;
  }
}

void FCam::ResetOrbit() {
  Obj* t = GetTarget();
  if (!t) return;
  Vector3 a;
  t->GetModelAng(a);
  // The three orbits are set alike so that no smoothing carries over from the old angles. AddTurn
  // shifts the yaw: a model at 30 degrees with an AddTurn of 90 starts at 120.
  previous = current = shown = Orbit{a.x, a.y + AddTurn};
}

void FCam::SnapOrbit(float pitch, float yaw) {
  if (freeCam) return;
  previous = current = shown = Orbit{pitch, yaw};
  // One short Turn and a Follow at fraction 1 bring the view up to date here, without waiting for
  // the followed object to drive it.
  Turn(0.05f);
  Follow(1);
}

void FCam::GetOrbitAng(float& pitch, float& yaw) const {
  pitch = shown.pitch;
  yaw = shown.yaw;
}

// Only the shown orbit changes; previous and current keep their angles.
void FCam::SetOrbitAng(float pitch, float yaw) { shown = Orbit{pitch, yaw}; }

bool FCam::SetEntityLink(const char* entityName) {
  const bool linked = Cam::SetEntityLink(entityName);
  // The base class has already detached the camera on failure, so the orbit starts again from the
  // target's angles, if there is a target.
  if (!linked) ResetOrbit();
  return linked;
}

void FCam::SetFreeCam(bool on) {
  // The name is looked up only when free mode is being left. If it finds no Obj, the code falls
  // through and the camera is free, so writing 0 to FreeCam can still read back as 1.
  Entity* e = !on && g_World ? g_World->FindEntity(MainTarget) : nullptr;
  if (e && e->IsType("Obj")) {
    // OnSwitch is executed inside this call, before freeCam is cleared.
    SetTarget(static_cast<Obj*>(e));
    freeCam = false;
    return;
  }
  SetTarget(nullptr);
  freeCam = true;
}

bool FCam::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "FreeCam")) {
    if (set) SetFreeCam(*value != 0);
    else *value = freeCam ? 1 : 0;
    return true;
  }
  return Cam::GetSetInt(attr, value, set);
}

bool FCam::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  // This one stays out of the table because a write is checked against kMaxCamDist and sets two
  // fields.
  if (IsAttribute(attr, "CamDist")) {
    // Written, it is the distance now used as well.
    if (!set) *value = CamDist;
    else if (AcceptNumberWithin(this, attr, *value, kMaxCamDist)) CamDist = distance = static_cast<float>(*value);
    return true;
  }
  for (const FloatAttribute& f : kFollowFloats) {
    if (IsAttribute(attr, f.name)) {
      AccessFloat(attr, this->*f.field, value, set, f.scale);
      return true;
    }
  }
  return Cam::GetSetFloat(attr, value, set);
}

bool FCam::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "OnSwitch")) {
    // Reading gives a fixed text, not the name of the bound function.
    if (set) OnSwitch.SetFunc(*value);
    else *value = "<OnSwtich func>";
    return true;
  }
  if (IsAttribute(attr, "MainTarget")) {
    // Only the name is stored; the camera turns to that object when FreeCam is next set to 0.
    if (set) StrCopy(MainTarget, *value ? *value : "", sizeof MainTarget);
    else *value = MainTarget;
    return true;
  }
  if (IsAttribute(attr, "Target")) {
    if (!set) {
      *value = target.GetName();
      return true;
    }
    // An empty or unknown name, or an entity that is no Obj, clears the target, and the write
    // still counts as handled.
    Entity* e = *value && g_World ? g_World->FindEntity(*value) : nullptr;
    SetTarget(e && e->IsType("Obj") ? static_cast<Obj*>(e) : nullptr);
    return true;
  }
  return Cam::GetSetString(attr, value, set);
}

namespace {
const EntityType g_fCamType("FCam", MakeEntity<FCam>);
} // namespace
