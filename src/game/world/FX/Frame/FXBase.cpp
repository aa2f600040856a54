/*
 * Ties effects to the particle systems of their pooled models and guards what they do afterwards.
 * A required system that is missing or too small goes through RefuseModel, which makes CreateFX
 * drop the effect; an optional one only costs the particles. Messages pass through FirstNotice, or
 * a flag on the pool, because many objects share one model and would repeat them.
 */
#include "game/world/FX/Frame/FXBase.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"

#include <set>
#include <string>

bool FirstNotice(const char* key) {
  // insert reports true only for a key not yet in the set, and keys are never removed.
  static std::set<std::string> noted;
  return noted.insert(key).second;
}

void FXBase::RefuseModel(PoolObject* object, const char* reason) {
  // Set for every object, even when the message below was already logged for its model.
  attached_ = false;
  const char* model = object->model.HasModel() ? object->model.GetName() : "(no model)";
  const std::string key = std::string("attach:") + model + ":" + reason;
  if (FirstNotice(key.c_str()))
    LogError("ERROR: Effect model '%s' %s; its objects are shown without their effect\n", model, reason);
}

bool FXBase::BindParticles(PoolObject* object, CEngParticles& handle, const char* node) {
  if (!object->model.HasModel()) {
    RefuseModel(object, "did not load");
    return false;
  }
  const int index = object->model.FindNode(node);
  if (index < 0) {
    RefuseModel(object, (std::string("has no node ") + node).c_str());
    return false;
  }
  if (!handle.Attach(&object->model, index)) {
    RefuseModel(object, (std::string("has no particle system at ") + node).c_str());
    return false;
  }
  return true;
}

// Call this after the handle is bound. Placing fixed slots in a smaller system would go past its
// end.
bool FXBase::NeedSlots(PoolObject* object, const CEngParticles& handle, int slots) {
  if (handle.GetNParticles() >= slots) return true;
  RefuseModel(object, ("holds fewer than " + std::to_string(slots) + " particles").c_str());
  return false;
}

bool FXBase::BindOptionalParticles(PoolObject* object, CEngParticles& handle, const char* node) {
  const int index = object->model.HasModel() ? object->model.FindNode(node) : -1;
  if (index >= 0 && handle.Attach(&object->model, index)) return true;
  const char* model = object->model.HasModel() ? object->model.GetName() : "(no model)";
  const std::string key = std::string("optional:") + model + ":" + node;
  if (FirstNotice(key.c_str()))
    LogError("ERROR: Effect model '%s' has no particle system at %s; shown without particles\n", model, node);
  return false;
}

void FXBase::NoteShortSystem(PoolObject* object, CEngParticles& handle, const char* node, int slots) {
  // An unattached handle stays silent here, as BindOptionalParticles has reported it already.
  if (!handle.IsAttached() || handle.GetNParticles() >= slots) return;
  const std::string key = std::string("slots:") + object->model.GetName() + ":" + node;
  if (FirstNotice(key.c_str()))
    LogError("ERROR: Effect model '%s' holds %d particles at %s where %d are placed; the others are skipped\n",
             object->model.GetName(), handle.GetNParticles(), node, slots);
}

Entity* HeldEntity(EntityLink& link) {
  Entity* e = link.Get();
  if (e && (e->IsQueuedForDeletion() || !e->IsActive())) {
    // Emptying the link makes the loss final: an entity that becomes active again is not picked up
    // by this link.
    link.Unlink();
    return nullptr;
  }
  return e;
}

// The cast is unchecked, so the link must hold an Obj.
Obj* HeldObj(EntityLink& link) { return static_cast<Obj*>(HeldEntity(link)); }

void SetParticleChecked(CEngParticles& handle, int slot, const Vector3& at, float size, unsigned color, int sprite,
                        float rotation) {
  if (handle.SetParticleIfFits(slot, at, size, color, sprite, rotation)) return;
  // One key serves the whole program, so only the first bad write is logged, whatever its model or
  // slot.
  if (FirstNotice("particle-slot"))
    LogWarning("WARN: Effect particle %d (sprite %d) lies outside its system of %d (atlas %d); skipped\n", slot, sprite,
               handle.GetNParticles(), handle.GetSpriteCount());
}

void NoteForeignEffect(ObjPool* pool, const char* wanted) {
  // The flag belongs to the pool, so a second wanted class on the same pool gets no message.
  if (pool->foreignEffectNoted) return;
  pool->foreignEffectNoted = true;
  LogWarning("WARN: ObjPool '%s': its objects carry another effect than %s; they are shown bare\n", pool->GetName(),
             wanted);
}
