// The effect factory: the type id of a pool names the behaviour class of its
// objects. Each class files itself under its id when the program starts (an
// `EffectRegistration` in its own source); ids without a class make objects
// without effect.
#include "game/world/EffectFactory.h"

#include "game/world/ObjPool.h"

namespace {

constexpr unsigned kMaxEffectId = 107;

EffectMaker* EffectMakers() {
  static EffectMaker makers[kMaxEffectId + 1] = {};
  return makers;
}

} // namespace

EffectRegistration::EffectRegistration(unsigned id, EffectMaker maker) {
  if (id <= kMaxEffectId) EffectMakers()[id] = maker;
}

bool CreateFX(unsigned id, PoolObject* object) {
  if (!object) return false;
  delete object->effect;
  object->effect = nullptr;
  if (id == 0 || id > kMaxEffectId) return false;
  EffectMaker make = EffectMakers()[id];
  if (!make) return false;
  object->effect = make();
  object->effect->Attach(object);
  if (object->effect->Attached()) return true;
  // A model unfit for the class: the object flies bare.
  delete object->effect;
  object->effect = nullptr;
  return false;
}
