/*
 * Keeps a pooled particle object at the current player's eye and hands out its emitter, and
 * switches a model's dissolve look on and off.
 */
#include "game/world/FX/Chars/CharFXShared.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/World.h"

// Uses g_World untested, so callers check the world first.
const Vector3& CurrentEye() { return g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer()); }

CEngParticles* HolderAtCamera(const char* poolName, float life, bool shared, float sortBias) {
  if (!g_World) return nullptr;
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* object = shared ? pool->GetFirstOrNew() : pool->NewObject();
  object->pos = CurrentEye();
  object->vel = Vector3{0, 0, 0};
  if (object->model.HasModel()) object->model.SetPos(object->pos);
  object->life = life;
  // A reused object that is already the pool's first active one is not activated a second time.
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  auto* holder = EffectAs<cFXParticles>(object, pool);
  if (!holder) return nullptr;
  if (!holder->started) {
    holder->started = true;
    holder->follow = false;
    if (sortBias != 0 && object->model.HasModel()) object->model.SetSortBias(sortBias, 0);
  }
  return &holder->particles;
}

void DissolveModel(CEngModel* model, float bias, float amount) {
  model->SetSortBias(bias, 0);
  model->SetRenderEffect(kRenderDissolve);
  model->SetRenderEffectParam(0, amount);
}

// Undoes both settings of DissolveModel, the render effect and the sort bias.
void RestoreModelLook(CEngModel* model) {
  model->SetRenderEffect(0);
  model->SetSortBias(0, 1.0f);
}
