/*
 * Shared steps of the cut-scene effects. SetEntity fills the scene link; an update then goes
 * through SceneEntity, which ends the pooled object once that link no longer holds, and
 * PlaceAtScene, which moves the pooled model. Anchors are searched ahead of time and asked after
 * placing, because their fallback is the pooled model's position. SceneEmit copies a whole shot
 * into the particle system before it emits, so the values it sets do not carry over from the shot
 * before.
 */
#include "game/world/FX/Scenes/SceneFXBase.h"

#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/NamedEntityList.h"

#include <string>

bool cFXSceneBase::SetEntity(Entity* entity) {
  // Unlinking first means a refused entity leaves the link empty: an earlier scene entity is not
  // kept, and SceneEntity ends the object at its next call.
  scene.Unlink();
  if (!entity || !entity->IsType("WithLife")) {
    LogError("ERROR : Scene effect: '%s' is no life-bearing entity; the scene is not dressed\n",
             entity ? entity->GetName() : "(none)");
    return false;
  }
  if (!static_cast<WithLife*>(entity)->GetModel()->HasModel()) {
    LogError("ERROR : Scene effect: '%s' has no model; the scene is not dressed\n", entity->GetName());
    return false;
  }
  scene.Set(entity);
  return true;
}

bool cFXSceneBase::BindSlots(PoolObject* object, CEngParticles& handle, const char* node, int slots) {
  if (!BindParticles(object, handle, node)) return false;
  if (handle.GetNParticles() >= slots) return true;
  RefuseModel(object, (std::string("has fewer than ") + std::to_string(slots) + " particles at " + node).c_str());
  return false;
}

WithLife* cFXSceneBase::SceneEntity(PoolObject* object) {
  Entity* e = HeldEntity(scene);
  if (!e) object->life = 0;
  // The cast holds because SetEntity links only entities that answer to WithLife.
  return static_cast<WithLife*>(e);
}

void cFXSceneBase::PlaceAtScene(PoolObject* object, WithLife* entity) {
  CEngModel* model = entity->GetModel();
  Vector3 pos, angles;
  model->GetPos(pos);
  model->GetAngles(angles);
  object->model.SetPos(pos);
  object->model.SetAngles(angles);
  object->model.SetSortBias(sortBias_, 0);
}

Obj* cFXSceneBase::FindNamed(EntityLink& link, const char* name) {
  // A held entity costs no lookup; once it is inactive or queued for deletion, the next call
  // searches the name again and relinks.
  if (!HeldEntity(link) && g_World && *name) {
    Entity* e = g_World->FindEntity(name);
    if (e && !e->IsQueuedForDeletion() && e->IsActive() && e->IsType("Obj")) link.Set(e);
  }
  return HeldObj(link);
}

void SceneAnchor::Find(const char* dummy) {
  StartDummySearch(dummy, false);
  char name[128];
  Vector3 angles;
  found = NextDummySearchEuler(name, sizeof name, &point, &angles);
  if (!found && FirstNotice((std::string("anchor:") + dummy).c_str()))
    LogWarning("WARN: Scene effect: no map dummy %s; the scene's own place stands in\n", dummy);
}

Vector3 SceneAnchor::Get(const PoolObject* object) const {
  if (found) return point;
  Vector3 p;
  object->model.GetPos(p);
  return p;
}

void SceneEmit(CEngParticles& p, const SceneShot& shot, const unsigned* ramp, float delay, bool reuse,
               bool tableOnly) {
  p.InitPosMin = p.InitPosMax = shot.pos;
  p.InitVelMin = p.InitVelMax = shot.vel;
  p.InitAccMin = p.InitAccMax = shot.acc;
  p.SizeIni = shot.sizeIni;
  p.SizeEnd = shot.sizeEnd;
  p.SizeLife = shot.sizeLife;
  p.LifeTime = shot.life;
  p.RotIni = p.RotEnd = shot.rot;
  p.RotVar = shot.rotVar;
  p.SpriteIni = static_cast<unsigned char>(shot.spriteIni);
  p.SpriteEnd = static_cast<unsigned char>(shot.spriteEnd);
  p.ApplyParams();
  if (!tableOnly) p.SetColorRamp(true);
  p.SetColorRampTable(ramp);
  const Matrix4& world = element_fx::WorldFrame();
  if (shot.ownFrame) p.EmitStaggered(1, reuse, delay);
  else p.EmitStaggeredAt(1, reuse, delay, world);
}

const unsigned* RampOfPair(const unsigned (*pair)[9]) { return pair[Random15() % 2 == 0 ? 0 : 1]; }

void SceneEmitPuff(CEngParticles& p, SceneShot& s, float spread, const unsigned (*ramps)[9], float maxDelay) {
  s.rot = RandomAngle();
  s.rotVar = Spread(spread);
  s.spriteIni = s.spriteEnd = 17 + Random15() % 2;
  // The ramp is drawn in its own statement because C++ leaves the order of argument evaluation
  // open; inside the call it could swap with the delay draw.
  const unsigned* ramp = RampOfPair(ramps);
  SceneEmit(p, s, ramp, RandomFraction() * maxDelay);
}
