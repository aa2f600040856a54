#include "game/entities/Entity.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <cstring>

bool IsValidEntityName(const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  return n >= 1 && n <= static_cast<size_t>(Entity::kMaxNameLength);
}

Entity::Entity(const char* requested, float x, float y, float z) : worldNode(nullptr, this), deletionNode(nullptr, this) {
  referrers.InitHead(this);
  if (!IsValidEntityName(requested)) {
    LogError("ERROR: '%s' invalid size name.\n", requested ? requested : "");
    Check(1==0);
  }
  Check(g_World);
  g_World->AdoptEntity(this, requested, name);
  position.Set(x, y, z);
}

Entity::~Entity() {
  referrers.Clear();
  if (deletionNode.IsLinked()) Nto1Link::Unlink(deletionNode);
  if (worldNode.IsLinked()) Nto1Link::Unlink(worldNode);
}

bool Entity::IsType(const char* type) const { return type && std::strcmp(type, "Entity") == 0; }

void Entity::SetModel(const char*, float, float, float, int) {
  LogWarning("WARNING %s::SetModel() not implemented!\n", GetType());
}

void Entity::SetFX(const char*) { LogWarning("WARNING %s::SetFX() not implemented!\n", GetType()); }

bool Entity::Delete() {
  if (deletionNode.IsLinked()) return false;
  Check(g_World);
  Nto1Link::Link(g_World->DeletionQueue(), deletionNode);
  return true;
}

int Entity::DisableCMask() {
  int old = cMask;
  if (cMask != 0) {
    savedCMask = cMask;
    cMask = 0;
  }
  return old;
}

int Entity::EnableCMask() {
  if (cMask == 0) {
    cMask = savedCMask;
    savedCMask = 0;
  }
  return cMask;
}

Entity* Entity::GetNextInSlot() const {
  // The world list runs from its head's next; the head itself has no node.
  const Nto1Link* next = worldNode.next;
  return next->node ? static_cast<Entity*>(next->node) : nullptr;
}

bool Entity::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr || !*attr) return false;
  if (std::strcmp(attr, "ActiveCMask") == 0) {
    if (!set) *value = cMask != 0;
    else if (*value) EnableCMask();
    else DisableCMask();
    return true;
  }
  if (std::strcmp(attr, "Active") == 0) {
    if (!set) *value = active ? 1 : 0;
    else SetActive(*value != 0);
    return true;
  }
  if (std::strcmp(attr, "isLocalLogic") == 0 || std::strcmp(attr, "isAI") == 0) {
    if (!set) *value = std::strcmp(attr, "isAI") == 0 && GetAI() ? 1 : 0;
    return true;
  }
  return false;
}

bool Entity::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr || !*attr) return false;
  if (std::strcmp(attr, "NextInSlot") == 0) {
    Entity* next = GetNextInSlot();
    if (!set) *value = next ? next->GetName() : "";
    return true;
  }
  // Named entity lists are not part of the world yet: no entity is in one,
  // and joining a list fails because none can be found.
  if (std::strcmp(attr, "NextInList") == 0) {
    if (!set) *value = "";
    return true;
  }
  if (std::strcmp(attr, "EntityList") == 0) {
    if (!set) *value = "";
    return !set || !*value || !**value;
  }
  if (std::strcmp(attr, "Name") == 0) {
    if (!set) *value = GetName();
    return true;
  }
  if (std::strcmp(attr, "Type") == 0) {
    if (!set) *value = GetType();
    return true;
  }
  return false;
}

bool Entity::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr || std::strcmp(attr, "Pos") != 0) return false;
  if (set) {
    SetPos(Vector3{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)});
  } else {
    Vector3 p;
    GetPos(p);
    *x = p.x;
    *y = p.y;
    *z = p.z;
  }
  return true;
}
