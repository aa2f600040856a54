// The effect factory: the type id of a pool names the behaviour class of its
// objects. Each class registers itself here by id; ids without a class make
// objects without effect.
#include "game/world/EffectFactory.h"

#include "game/world/ObjPool.h"

namespace {

constexpr unsigned kMaxEffectId = 107;

EffectMaker* Makers() {
  static EffectMaker makers[kMaxEffectId + 1] = {};
  return makers;
}

} // namespace

EffectRegistration::EffectRegistration(unsigned id, EffectMaker maker) {
  if (id <= kMaxEffectId) Makers()[id] = maker;
}

bool CreateFX(unsigned id, PoolObject* object) {
  if (!object) return false;
  delete object->effect;
  object->effect = nullptr;
  if (id <= kMaxEffectId && Makers()[id]) object->effect = Makers()[id]();
  if (id == 0 || !object->effect) return false;
  object->effect->Attach(object);
  return true;
}
