/*
 * Wraps one engine camera in an entity: script attributes read and write the camera's fields, with
 * units converted on the way, and names not handled here go on to Entity. Linking to another
 * object attaches the camera to that object's model. The ridden link and the object's
 * ridingCameras count must change together, so each new link and the destructor go through GetOff
 * first.
 */
#include "game/entities/Camera/Cam.h"
#include "game/global/Maths3D.h"

#include "game/engine3d/frame/Motor.h"
#include "game/entities/Obj.h"
#include "game/entities/ScriptNumbers.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstring>

// Scripts see the field times scale: with kRadToDeg a stored 1.5708 reads as about 90, and writing
// 90 stores 1.5708 again. A refused number leaves the field unchanged.
void Cam::AccessFloat(const char* attr, float& field, double* value, bool set, double scale) const {
  if (!set) *value = field * scale;
  else if (AcceptNumber(this, attr, *value)) field = static_cast<float>(*value / scale);
}

void Cam::AccessVector(const char* attr, Vector3& field, double* x, double* y, double* z, bool set,
                       double scale) const {
  if (!set) {
    *x = field.x * scale;
    *y = field.y * scale;
    *z = field.z * scale;
  } else if (AcceptNumbers(this, attr, *x, *y, *z)) {
    // One check covers the three components, so they are stored together or not at all.
    field.Set(static_cast<float>(*x / scale), static_cast<float>(*y / scale), static_cast<float>(*z / scale));
  }
}

Cam::Cam(const char* name, float x, float y, float z) : Entity(name, x, y, z) {
  camera.position.Set(x, y, z);
  camera.nearClip = 100.0f;
  camera.farClip = 400000.0f;
}

Cam::~Cam() {
  // The player's slot is emptied only while it still names this camera, since another camera may
  // have taken that view in the meantime.
  if (UsrControl >= 0 && g_World && std::strcmp(g_World->GetCamName(UsrControl), GetName()) == 0)
    g_World->SetCam(UsrControl, "");
  // In split screen the world makes each player's camera the engine's in
  // turn: the engine must not be left with this one.
  if (GetActiveCamera() == &camera) SetActiveCamera(nullptr);
  GetOff();
  camera.AttachToNode(nullptr, -1);
}

void Cam::GetOff() {
  // The link is set only in SetEntityLink, after the entity has passed IsType("Obj"), which is
  // what makes this cast valid.
  if (Entity* e = ridden.Get()) --static_cast<Obj*>(e)->ridingCameras;
  ridden.Unlink();
}

bool Cam::IsType(const char* type) const { return (type && std::strcmp(type, "Cam") == 0) || Entity::IsType(type); }

bool Cam::SetEntityLink(const char* entityName) {
  // The old ride ends before the new name is even looked up. Linking to the same object again
  // takes its count from 1 to 0 and back to 1, and a failed link leaves the camera riding nothing.
  GetOff();
  Entity* e = entityName && *entityName && g_World ? g_World->FindEntity(entityName) : nullptr;
  CEngModel* model = e && e->IsType("Obj") ? static_cast<Obj*>(e)->GetModel() : nullptr;
  if (model && model->HasModel()) {
    // Either node name is enough. The search only decides whether the ride is allowed; the
    // attachment gets the model and -1, not the index found.
    if (model->FindNode("D_Cam-Composite") >= 0 || model->FindNode("Camera_01") >= 0) {
      camera.AttachToNode(model, -1);
      StrCopy(entityLink, entityName, sizeof entityLink);
      // The object frees its riders before its model goes.
      ridden.Set(e);
      ++static_cast<Obj*>(e)->ridingCameras;
      return true;
    }
    LogFault("ERROR : '%s'->EntityLink : the model of '%s' has no camera node\n", GetName(), entityName);
  }
  *entityLink = 0;
  camera.AttachToNode(nullptr, -1);
  camera.SetTargetMode(false);
  return false;
}

void Cam::SetPlayerCamPos(int player, const Vector3& p) {
  if (g_World && std::strcmp(g_World->GetCamName(player), GetName()) == 0) g_World->SetPlayerCamPos(player, p);
}

bool Cam::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  // Only reading is answered here; a write goes on to Entity.
  if (IsAttribute(attr, "UsrControl") && !set) {
    *value = UsrControl;
    return true;
  }
  return Entity::GetSetInt(attr, value, set);
}

bool Cam::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "Fov")) {
    AccessFloat(attr, camera.fov, value, set, kRadToDeg);
    return true;
  }
  if (IsAttribute(attr, "clipNear") || IsAttribute(attr, "clipFar")) {
    AccessFloat(attr, IsAttribute(attr, "clipNear") ? camera.nearClip : camera.farClip, value, set, 1.0);
    return true;
  }
  return Entity::GetSetFloat(attr, value, set);
}

bool Cam::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "EntityLink")) {
    // The result is not passed on, so a script learns of a failed link by reading back an empty
    // name. The call is virtual: on an FCam a failure also resets the orbit.
    if (set) SetEntityLink(*value);
    else *value = entityLink;
    return true;
  }
  return Entity::GetSetString(attr, value, set);
}

bool Cam::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "camPos")) {
    AccessVector(attr, camera.position, x, y, z, set, 1.0);
    return true;
  }
  if (IsAttribute(attr, "camAng")) {
    AccessVector(attr, camera.angles, x, y, z, set, kRadToDeg);
    return true;
  }
  return Entity::GetSetVector(attr, x, y, z, set);
}

namespace {
const EntityType g_camType("Cam", MakeEntity<Cam>);
} // namespace
