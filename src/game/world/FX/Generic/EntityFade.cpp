/*
 * Highlights a linked entity's model, weakens the highlight as frame time adds up, and clears the
 * render effect when the link no longer holds or the pooled object ends.
 */
#include "game/world/FX/Generic/EntityFade.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

void cFXEntityFade::SetEntity(Obj* e) {
  if (e && !e->GetModel()->HasModel()) {
    LogError("ERROR: Entity fade: '%s' has no model\n", e->GetName());
    e = nullptr;
  }
  entity.Set(e);
}

void cFXEntityFade::Update(PoolObject*, float) {
  Obj* e = static_cast<Obj*>(entity.Get());
  if (e && !HeldEntity(entity)) e->SetRenderEffect(0);
  e = HeldObj(entity);
  if (!e) return;
  elapsed += FXFrameTime();
  // A duration of 0 gives 1 at once, so nothing divides by zero; halfway through, the parameter is
  // 0.225.
  const float c = elapsed < duration ? elapsed / duration : 1;
  e->SetRenderEffect(kHighlight);
  e->SetRenderEffectParam(0, 0.45f - 0.45f * c);
}

bool cFXEntityFade::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  if (Obj* e = static_cast<Obj*>(entity.Get())) e->SetRenderEffect(0);
  return false;
}

namespace {
const EffectRegistration g_cFXEntityFadeEffect(51, MakeEffect<cFXEntityFade>);
} // namespace
