/*
 * Lays smoke behind a held entity while its model is visible. Update hands LaySmokeTrail the
 * current position along with the trail state in smoke, and Step shortens the object's life once
 * the entity is gone. The flag following tells whether smoke.last belongs to the present unbroken
 * stretch of trail.
 */
#include "game/world/FX/Weapons/FiredEntitySmoke.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

GVarString gvFXDumbMotorFile("FXDumbMotorFile", 0, "Models/GFX/DumbMotor.M3D", "Default Model for Dumb Motor Effect");
GVarFloat gvFXFiredEntitySmokeStep("FXFiredEntitySmokeStep", 0, 1000.0f, "Fired Entity Smoke Effect Step");

namespace {

// The smoke spacing; one of 0 or less would lay puffs without end.
float FiredSmokeStep() {
  const float step = gvFXFiredEntitySmokeStep.value;
  // Testing for above 0 sends a NaN to the default as well.
  if (step > 0) return step;
  if (FirstNotice("FXFiredEntitySmokeStep"))
    LogWarning("WARN: FXFiredEntitySmokeStep %g is not above 0; %g is used\n", step, gvFXFiredEntitySmokeStep.def);
  return gvFXFiredEntitySmokeStep.def;
}

} // namespace

void cFXFiredEntitySmoke::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  smoke = SmokeTrailState{};
  following = false;
}

void cFXFiredEntitySmoke::Release(PoolObject*) {
  entity.Unlink();
  smoke = SmokeTrailState{};
  following = false;
}

bool cFXFiredEntitySmoke::Step(PoolObject* object, ObjPool* pool) {
  const bool alive = object->DefaultStep(pool);
  // Taking the smaller value keeps a life already below 1.5 s, so repeated steps do not renew the
  // limit.
  if (alive && !HeldEntity(entity)) object->life = std::min(object->life, 1.5f);
  return alive;
}

void cFXFiredEntitySmoke::Update(PoolObject* object, float) {
  Obj* missile = HeldObj(entity);
  CEngModel* model = missile ? missile->GetModel() : nullptr;
  const float dt = FXFrameTime();
  if (!model || !model->HasModel() || !model->IsVisible()) {
    following = false;
    return;
  }
  Vector3 pos, angles;
  model->GetPos(pos);
  model->GetAngles(angles);
  object->model.SetPos(pos);
  object->model.SetAngles(angles);
  object->model.SetSortBias(-1024, 1);
  const float r = FXRand(1.2f, 1.8f) * model->GetRadius();
  float g = FXRand(0.7f, 0.8f);
  // The extra starts from zero at a radius of 350, so there is no jump; r = 800 adds 0.5.
  if (r > 350) g += (r - 350) / 900;
  // After a gap the trail restarts at the current position; otherwise 5000 unseen units at the
  // default step of 1000 would be filled with about five groups.
  if (!following) smoke.last = pos;
  following = true;
  const SmokeTrailSpec spec{FiredSmokeStep(), r, g, true, 150, 200, 0.25f, 0.45f, g};
  LaySmokeTrail(particles, smoke, spec, pos, angles, dt);
}

namespace {
const EffectRegistration g_cFXFiredEntitySmokeEffect(30, MakeEffect<cFXFiredEntitySmoke>);
} // namespace
