/*
 * Implements the root world object: its life from adoption by the world to deletion, its
 * membership of several rings, and the attributes scripts use. Each ring has its own link node
 * inside the entity, so joining or leaving one does not disturb the others. Attribute calls go
 * first to the AI or local logic when the name has their prefix, then to the entity's own names.
 * EntityLink nodes sit in the target's referrer ring, which the destructor clears so that no link
 * keeps pointing at a dead entity.
 */
#include "game/entities/Entity.h"

#include "game/ai/AI.h"
#include "game/entities/AIUpdateScope.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/TypeName.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/logic/Logic.h"
#include "game/world/EntityFactory.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cstring>
#include <strings.h>

namespace {

// An attribute name meant for the AI object (exact case) or the local logic
// object (any case): the rest of the name, else null.
const char* AIAttribute(const char* attr) { return std::strncmp(attr, "AI_", 3) == 0 ? attr + 3 : nullptr; }
const char* LogicAttribute(const char* attr) { return strncasecmp(attr, "LLogic", 6) == 0 ? attr + 6 : nullptr; }

} // namespace

bool IsValidEntityName(const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  return n >= 1 && n <= static_cast<size_t>(Entity::kMaxNameLength);
}

Entity::Entity(const char* requested, float x, float y, float z)
    : worldNode(nullptr, this), deletionNode(nullptr, this), gridNode(nullptr, this), listNode(nullptr, this) {
  referrers.InitHead(this);
  if (!IsValidEntityName(requested)) {
    LogError("ERROR: '%s' invalid size name.\n", requested ? requested : "");
    Check(1==0);
  }
  // An entity can only be made while a world exists to adopt it.
  Check(g_World);
  g_World->AdoptEntity(this, requested, name);
  position.Set(x, y, z);
}

Entity::~Entity() {
  delete localLogic;
  // Cleared at once, so that nothing called further down can reach the deleted logic.
  localLogic = nullptr;
  DeleteAI();
  referrers.Clear();
  LeaveList();
  if (gridNode.IsLinked()) {
    // While the world exists its grid takes the entity out; without one the node is simply cut
    // from its ring.
    if (g_World) g_World->Grid().Remove(this);
    else Nto1Link::Unlink(gridNode);
  }
  if (deletionNode.IsLinked()) Nto1Link::Unlink(deletionNode);
  if (worldNode.IsLinked()) Nto1Link::Unlink(worldNode);
}

void Entity::SetAI(cAI* object) {
  // An AI whose update runs the script that replaces it ends later.
  if (g_World && IsAIUpdating()) g_World->Retire(ai);
  else delete ai;
  ai = object;
}

void Entity::DeleteAI() {
  // Deleting null does nothing, so a derived destructor may call this before the base destructor
  // calls it again.
  delete ai;
  ai = nullptr;
}

bool Entity::IsType(const char* type) const { return IsTypeName(type, "Entity"); }

// Switching on only sets the flag; it does not file the entity in the grid again.
void Entity::SetActive(bool on) {
  active = on;
  // Filing an inactive entity takes it out of every ring of the grid.
  if (!on && gridNode.IsLinked() && g_World) g_World->Grid().Remove(this);
}

void Entity::SetModel(const char*, float, float, float, int) {
  LogWarning("WARNING %s::SetModel() not implemented!\n", GetType());
}

void Entity::SetFX(const char*) { LogWarning("WARNING %s::SetFX() not implemented!\n", GetType()); }

void Entity::TraceRay(float angleX, float angleY, float& distance, Vector3& point, Entity** hit, int mask) {
  *hit = nullptr;
  Vector3 ray;
  // With both angles at zero the ray points along negative Z.
  rotate_euler(ray, Vector3{0, 0, -distance}, Vector3{angleX, angleY, 0});
  Vector3 end;
  end.Add(position, ray);
  Vector3 from = position;
  WorldLineTest(&from, &end, &point, nullptr);
  // Entities are tested only up to the point where the world stopped the ray, so one behind a wall
  // is not hit. For a ray of 100 with a wall at 40, the entity test covers 40; an entity met at 25
  // brings distance down to 25. This relies on the world test filling point even when it meets
  // nothing.
  end = point;
  if (g_World) g_World->TestLine(this, mask, from, end, point, hit, true);
  Vector3 d;
  d.Sub(point, from);
  distance = d.Length();
}

bool Entity::Delete() {
  // The link itself serves as the queued flag, so an entity cannot enter the queue twice.
  if (deletionNode.IsLinked()) return false;
  Check(g_World);
  Nto1Link::Link(g_World->DeletionQueue(), deletionNode);
  return true;
}

int Entity::DisableCMask() {
  int old = cMask;
  // A second call must not overwrite the saved mask with 0. With mask 9 the first call saves and
  // returns 9; the second returns 0 and still keeps 9 for EnableCMask.
  if (cMask != 0) {
    savedCMask = cMask;
    cMask = 0;
  }
  return old;
}

int Entity::EnableCMask() {
  // Restores only when the mask is 0, so a mask set in the meantime wins over the saved one.
  if (cMask == 0) {
    cMask = savedCMask;
    savedCMask = 0;
  }
  return cMask;
}

Entity* Entity::GetNextInSlot() const {
  // A ring ends at its head, the one node without an object.
  if (!worldNode.IsLinked()) return nullptr;
  // The node stores the owner as an untyped pointer made from an Entity pointer, so it must be
  // cast back to exactly that type.
  return static_cast<Entity*>(worldNode.next->node);
}

Entity* Entity::GetNextInList() const {
  if (!listNode.IsLinked()) return nullptr;
  // As in the world's ring, the head has no object, so the last member gives null.
  return static_cast<Entity*>(listNode.next->node);
}

const char* Entity::GetEntityListName() const {
  // The cast holds only as long as listNode is linked to nothing but the ring of a
  // NamedEntityList.
  return listNode.IsLinked() ? static_cast<NamedEntityList*>(listNode.Root)->GetName() : nullptr;
}

void Entity::LeaveList() {
  if (listNode.IsLinked()) static_cast<NamedEntityList*>(listNode.Root)->RemoveMember(*this, listNode);
}

bool Entity::SetEntityList(const char* listName) {
  // The old list is left before the new name is looked up, so an unknown name returns false with
  // the entity in no list. In that case, as with an empty name, the code below does not replace
  // the local logic.
  LeaveList();
  if (!listName || !*listName) return true;
  NamedEntityList* list = g_World ? g_World->GetEntityList(listName) : nullptr;
  if (!list) return false;
  // The old logic may be the one running now (a callback of its own).
  g_World->Retire(localLogic);
  // Null while the new logic is being created, so code run by that call does not find the retired
  // one.
  localLogic = nullptr;
  localLogic = list->CreateLocalLogic(this);
  list->AddMember(*this, listNode, localLogic);
  return true;
}

// With an AI present, "AI_Speed" is offered to it as "Speed". If the AI or the logic declines, the
// search goes on through the entity's own names, and false means that nobody knew the attribute.
bool Entity::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr || !*attr) return false;
  if (const char* rest = AIAttribute(attr); rest && GetAI() && GetAI()->GetSetInt(rest, value, set)) return true;
  if (const char* rest = LogicAttribute(attr); rest && localLogic && localLogic->GetSetInt(rest, value, set))
    return true;
  if (IsAttribute(attr, "ActiveCMask")) {
    // Reads as 1 for any non-zero mask, not as the mask itself; writing goes through the save and
    // restore pair.
    if (!set) *value = cMask != 0;
    else if (*value) EnableCMask();
    else DisableCMask();
    return true;
  }
  if (IsAttribute(attr, "Active")) {
    if (!set) *value = active ? 1 : 0;
    else SetActive(*value != 0);
    return true;
  }
  if (IsAttribute(attr, "isLocalLogic")) {
    // Read-only: a write is accepted with true but changes nothing. The same goes for isAI below.
    if (!set) *value = localLogic ? 1 : 0;
    return true;
  }
  if (IsAttribute(attr, "isAI")) {
    if (!set) *value = GetAI() ? 1 : 0;
    return true;
  }
  return false;
}

bool Entity::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr || !*attr) return false;
  if (const char* rest = AIAttribute(attr); rest && GetAI() && GetAI()->GetSetFloat(rest, value, set)) return true;
  if (const char* rest = LogicAttribute(attr); rest && localLogic && localLogic->GetSetFloat(rest, value, set))
    return true;
  return false;
}

bool Entity::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr || !*attr) return false;
  if (const char* rest = AIAttribute(attr); rest && GetAI() && GetAI()->GetSetString(rest, value, set)) return true;
  if (const char* rest = LogicAttribute(attr); rest && localLogic && localLogic->GetSetString(rest, value, set))
    return true;
  if (IsAttribute(attr, "NextInSlot")) {
    Entity* next = GetNextInSlot();
    // The text is not copied: value points at the other entity's name and must not be used after
    // that entity is gone.
    if (!set) *value = next ? next->GetName() : "";
    return true;
  }
  if (IsAttribute(attr, "NextInList")) {
    Entity* next = GetNextInList();
    if (!set) *value = next ? next->GetName() : "";
    return true;
  }
  if (IsAttribute(attr, "EntityList")) {
    // The one writable name here; an unknown list makes the whole call return false.
    if (set) return SetEntityList(*value);
    const char* list = GetEntityListName();
    *value = list ? list : "";
    return true;
  }
  if (IsAttribute(attr, "Name")) {
    if (!set) *value = GetName();
    return true;
  }
  if (IsAttribute(attr, "Type")) {
    if (!set) *value = GetType();
    return true;
  }
  return false;
}

bool Entity::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr || !*attr) return false;
  if (const char* rest = AIAttribute(attr); rest && GetAI() && GetAI()->GetSetVector(rest, x, y, z, set)) return true;
  if (const char* rest = LogicAttribute(attr); rest && localLogic && localLogic->GetSetVector(rest, x, y, z, set))
    return true;
  if (!IsAttribute(attr, "Pos")) return false;
  if (set) {
    // Goes through the virtual SetPos, and reading through GetPos, so a derived class that places
    // itself differently is respected. Script doubles are narrowed to float.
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

void EntityLink::Unlink() {
  if (node.IsLinked()) Nto1Link::Unlink(node);
}

void EntityLink::Set(Entity* entity) {
  // A node can sit in one ring at a time, so the old target is left first; a null entity then
  // leaves the link empty.
  Unlink();
  if (entity) Nto1Link::Link(entity->Referrers(), node);
}

void EntityLink::SetByName(const char* entityName) {
  // A null, empty or unknown name empties the link instead of keeping the old target.
  Set(entityName && *entityName && g_World ? g_World->FindEntity(entityName) : nullptr);
}

// Copies the target but not the owner. Get runs before Set unlinks, so assigning a link to itself
// keeps its target.
void EntityLink::Assign(const EntityLink& other) { Set(other.Get()); }

const char* EntityLink::GetName() const { return Get() ? Get()->GetName() : ""; }

namespace {
// Pairs the type name with the function that makes a plain Entity.
const EntityType g_entityType("Entity", MakeEntity<Entity>);
} // namespace
