#pragma once
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/global/Nto1Links.h"

class cAI;

// The root of every world object: a unique name, a position, an active flag,
// a collision mask, its place in the world's rings, and the named attributes
// scripts read and write. Every object that refers to an entity (script
// entity objects among them) sits in its referrer ring and is cut loose when
// the entity dies.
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
  virtual void SetActive(bool on) { active = on; }
  virtual void SetModel(const char* file, float sx, float sy, float sz, int flag);
  // Lets the entity correct aim angles towards a target; the root has none.
  virtual void AdjustAim(Vector3& angles, float range, Entity** target) { *target = nullptr; }
  virtual void SetFX(const char* file);
  virtual bool GetSetInt(const char* name, int* value, bool set);
  virtual bool GetSetFloat(const char* name, double* value, bool set) { return false; }
  virtual bool GetSetString(const char* name, const char** value, bool set);
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);
  virtual cAI* GetAI() { return nullptr; }

  // Queues the entity for deletion at the end of the world update; false when
  // it is queued already.
  bool Delete();
  int DisableCMask();
  int EnableCMask();
  Entity* GetNextInSlot() const;

  const char* GetName() const { return name.Str(); }
  bool IsActive() const { return active; }
  int GetCMask() const { return cMask; }
  Nto1Link& Referrers() { return referrers; }

  // Rings of the world (entity list, deletion queue).
  Nto1Link worldNode;
  Nto1Link deletionNode;

protected:
  HeapString name;
  Vector3 position{0, 0, 0};
  int savedCMask = 0;
  int cMask = 0;
  bool active = true;
  Nto1Link referrers;
};

// Whether a name can be an entity's name (1 to 123 characters).
bool IsValidEntityName(const char* name);
