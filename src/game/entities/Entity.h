#pragma once
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/global/Nto1Links.h"

#include <cstring>

class cAI;
class cLogic;

// Attribute names from scripts are compared exactly, case included.
inline bool IsAttribute(const char* attr, const char* name) { return std::strcmp(attr, name) == 0; }

// Collision-mask bits: the kinds of entity a world query may meet.
enum CollisionMaskBit { CMASK_VEHICLE = 1, CMASK_WEAPON = 2, CMASK_ITEM = 4, CMASK_LIFE = 8, CMASK_WALKER = 16 };

// The root of every world object: a unique name, a position, an active flag,
// a collision mask, its place in the world's rings, the grid and at most one
// named entity list, optional AI and local logic objects, and the named
// attributes scripts read and write. Every object that refers to an entity
// (links, script entity objects) sits in its referrer ring and is cut loose
// when the entity dies.
class Entity {
public:
  static constexpr int kMaxNameLength = 123;

  Entity(const char* name, float x, float y, float z);
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  virtual void Update() {}
  virtual void UpdateInactive() {}
  virtual const char* GetType() const { return "Entity"; }
  virtual bool IsType(const char* type) const;
  virtual void GetPos(Vector3& out) const { out = position; }
  virtual void SetPos(const Vector3& p) { position = p; }
  // Inactive entities leave the collision grid.
  virtual void SetActive(bool on);
  // Whether the segment from `from` to `end` meets the entity; a hit moves
  // `end` to the hit point.
  virtual bool TestLine(const Vector3& from, Vector3& end) { return false; }
  // Whether a sphere (swept to `end` when given) meets the entity.
  virtual bool TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) { return false; }
  // Called on the asker of a sphere test that hit.
  virtual void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) {}
  virtual void SetModel(const char* file, float sx, float sy, float sz, int flag);
  // Lets the entity correct aim angles towards a target; the root has none.
  virtual void AdjustAim(Vector3& angles, float range, Entity** target) { *target = nullptr; }
  // Casts a ray of length `distance` from the position along the angles;
  // `distance` shrinks to the hit, `point` gets it, `hit` the entity met.
  virtual void TraceRay(float angleX, float angleY, float& distance, Vector3& point, Entity** hit, int mask);
  virtual void SetFX(const char* file);
  virtual bool GetSetInt(const char* name, int* value, bool set);
  virtual bool GetSetFloat(const char* name, double* value, bool set);
  virtual bool GetSetString(const char* name, const char** value, bool set);
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);
  virtual cAI* GetAI() { return ai; }
  // The local player (0..3) who controls it; -1 for none (only ships and
  // walking characters have users).
  virtual int GetUserIndex() const { return -1; }

  // Queues the entity for deletion at the end of the world update; false when
  // it is queued already.
  bool Delete();
  // Called once as the world deletes the queued entity, before it goes: it is
  // still whole and in the world, and the scripts it calls may run (a level's
  // end takes entities apart without it).
  virtual void OnDelete() {}
  bool IsQueuedForDeletion() const { return deletionNode.IsLinked(); }
  int DisableCMask();
  int EnableCMask();
  Entity* GetNextInSlot() const;
  Entity* GetNextInList() const;
  // The name of the entity's named list, or null.
  const char* GetEntityListName() const;
  // Leaves the current list and joins the named one (none for an empty name);
  // false when no list has that name.
  bool SetEntityList(const char* listName);

  const char* GetName() const { return name.Str(); }
  bool IsActive() const { return active; }
  const Vector3& GetPosition() const { return position; }
  int GetCMask() const { return cMask; }
  void SetCMask(int mask) { cMask = mask; }
  cLogic* GetLocalLogic() const { return localLogic; }
  Nto1Link& Referrers() { return referrers; }

  // The world's list of entities; the fields every frame's walks read follow
  // it, so that one entity's walk touches as little memory as it can.
  Nto1Link worldNode;

protected:
  bool active = true;
  int cMask = 0;
  Vector3 position{0, 0, 0};

public:
  // Rings of the deletion queue, the collision grid and the named list.
  Nto1Link deletionNode;
  Nto1Link gridNode;
  Nto1Link listNode;

protected:
  // Gives the entity an AI object (owned; the previous one is deleted, or
  // retired to the world while an AI update runs).
  void SetAI(cAI* object);
  // Deletes the AI object now: for the destructors, when none runs.
  void DeleteAI();
  // Leaves the named list the entity is in, if any.
  void LeaveList();

  HeapString name;
  int savedCMask = 0;
  Nto1Link referrers;
  cLogic* localLogic = nullptr;
  cAI* ai = nullptr;
};

// Whether a name can be an entity's name (1 to 123 characters).
bool IsValidEntityName(const char* name);

// A weak reference to an entity: it empties itself when the entity dies.
class EntityLink {
public:
  explicit EntityLink(void* owner) : node(nullptr, owner) {}
  ~EntityLink() { Unlink(); }
  EntityLink(const EntityLink&) = delete;
  EntityLink& operator=(const EntityLink&) = delete;

  // Links to the entity of that name (exact case); empty when none.
  void SetByName(const char* entityName);
  void Assign(const EntityLink& other);
  void Set(Entity* entity);
  void Unlink();
  Entity* Get() const { return static_cast<Entity*>(node.Root); }
  // The target's name, or the empty text.
  const char* GetName() const;
  void* GetOwner() const { return node.node; }

private:
  Nto1Link node;
};
