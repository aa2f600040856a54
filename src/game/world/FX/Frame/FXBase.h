#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/entities/Entity.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

class Obj;

// What every pooled effect class shares: the started flag its starters set,
// the binding of particle handles to nodes of the pooled model, the rule on
// held entities and the guarded particle writes.
class FXBase : public FXController {
public:
  bool Attached() const override { return attached_; }

  // Set by a starter before it configures the effect; nothing clears it.
  bool started = false;

protected:
  // Binds the handle to the particle system of the pooled model's node. A
  // model without the node or without a system there is reported once per
  // model; the effect is then dropped and its objects fly bare.
  bool BindParticles(PoolObject* object, CEngParticles& handle, const char* node);
  // The same for a system the effect can do without: a missing one is
  // reported once per model and the effect works on without particles.
  bool BindOptionalParticles(PoolObject* object, CEngParticles& handle, const char* node);
  // A bound system with fewer particles than the effect places by slot is
  // reported once per model; the slots beyond it are skipped.
  void NoteShortSystem(PoolObject* object, CEngParticles& handle, const char* node, int slots);
  // The bound system must hold at least `slots` particles for the effect's
  // fixed slots; a smaller one is refused like a missing node.
  bool NeedSlots(PoolObject* object, const CEngParticles& handle, int slots);
  // Marks the attach as failed, reported once per model and reason.
  void RefuseModel(PoolObject* object, const char* reason);

  bool attached_ = true;
};

// The entity a weak link holds while it is active and not queued for
// deletion; otherwise the link is emptied and the answer is null.
Entity* HeldEntity(EntityLink& link);
Obj* HeldObj(EntityLink& link);

// Places particle `slot` unless the slot lies outside the system or the
// sprite outside its atlas; such writes are skipped with one warning.
void SetParticleChecked(CEngParticles& handle, int slot, const Vector3& at, float size, unsigned color, int sprite,
                        float rotation);

// Logs a line once per key for the program's life.
bool FirstNotice(const char* key);

// The effect of a pooled object as the class a starter drives (each class
// names itself in kClassName), or null. An object of another class is
// treated as bare, logged once per pool.
void NoteForeignEffect(ObjPool* pool, const char* wanted);
template <class T>
T* EffectAs(PoolObject* object, ObjPool* pool) {
  if (!object->effect) return nullptr;
  if (T* fx = dynamic_cast<T*>(object->effect)) return fx;
  NoteForeignEffect(pool, T::kClassName);
  return nullptr;
}

// The steps every starter shares: a new object of the pool named `poolName`,
// given `life`, placed by the caller's `place`, activated; then the effect,
// when it is of class T, is marked started and returned.
template <class T, class Place>
T* StartPooled(const char* poolName, float life, Place place, PoolObject** taken = nullptr) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* object = pool->NewObject();
  object->life = life;
  place(*object);
  pool->Activate(object);
  if (taken) *taken = object;
  T* fx = EffectAs<T>(object, pool);
  if (fx) fx->started = true;
  return fx;
}
