/*
 * Drives a model's dissolve from its age, then clears the render effect when its life ends.
 */
#include "game/world/FX/Generic/ModelFade.h"

#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

void cFXModelFade::Update(PoolObject* object, float t) {
  if (!object->model.HasModel()) return;
  elapsed += FXFrameTime();
  float shown;
  // A zero fadeIn never enters this branch, so nothing is divided by zero.
  if (elapsed < fadeIn) {
    shown = elapsed / fadeIn;
  } else {
    const float left = object->life - t;
    // With life 2, fadeOut 0.5 and t 1.75, left is 0.25 and shown 0.5, giving a dissolve parameter
    // of 0.5.
    shown = left <= 0 ? 0 : left < fadeOut ? left / fadeOut : 1;
  }
  object->model.SetRenderEffect(kRenderDissolve);
  object->model.SetRenderEffectParam(0, 1 - shown);
  object->Move(t);
}

bool cFXModelFade::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  if (object->model.HasModel()) object->model.SetRenderEffect(0);
  return false;
}

namespace {
const EffectRegistration g_cFXModelFadeEffect(5, MakeEffect<cFXModelFade>);
} // namespace
