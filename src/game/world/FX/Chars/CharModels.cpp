/*
 * Checks that an entity has a loaded model and copies that model's placement to a pooled one.
 */
#include "game/world/FX/Chars/CharModels.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/ObjPool.h"

bool ModelledOrLogged(Obj* entity, const char* setter) {
  if (entity && entity->GetModel()->HasModel()) return true;
  LogError("ERROR: %s: '%s' has no model; the effect leaves it out\n", setter, entity ? entity->GetName() : "");
  return false;
}

// Tests nothing itself, so `entity` must not be null.
void FollowModel(PoolObject* object, Obj* entity) {
  Vector3 p, a;
  entity->GetModel()->GetPos(p);
  entity->GetModel()->GetAngles(a);
  object->model.SetPos(p);
  object->model.SetAngles(a);
}
